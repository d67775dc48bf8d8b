/*
 * Lays out the invoice report in the constructor and feeds it from four linked tables. The row
 * source walks orders and their lines as one flat list, while customer and article follow through
 * the master links, so it does no lookups of its own. The group on OrderNummer then gives that
 * list its header band per order. The constructor only configures the tables, so Open has to be
 * called before the report can read them.
 */
#include "import/facturenrapport.h"

#include "core/bedrijven.h"
#include "core/printerkeuze.h"

namespace {

const QFont kVet(QStringLiteral("Arial"), 10, QFont::Bold);

// The columns of the two rows (left edge and width in mm; figures align right).
struct Kolom {
    const char* kop;
    double links;
    double breedte;
    bool rechts;
};
// The band loops in the constructor pair these rows by index with six field names each, so a
// column added or moved here must be added or moved there too. Both rows end at 190 mm (162 + 28
// for Omzet), the width of the title.
const Kolom kOrderKolommen[] = {{"Ordernr.", 0, 20, false}, {"Bonnr.", 22, 16, false}, {"Schaal", 40, 14, false},
                                {"Klantnr.", 56, 18, true},  {"Naam", 78, 80, false},  {"Datum", 160, 30, false}};
const Kolom kRegelKolommen[] = {{"Regel", 8, 12, false},    {"Plu", 22, 16, false},   {"Omschrijving", 40, 70, false},
                                {"Gewicht", 112, 24, true}, {"Aantal", 138, 22, true}, {"Omzet", 162, 28, true}};

QRectF vak(const Kolom& k, double boven) {
    return {k.links, boven, k.breedte, 5};
}

bool isRegelVeld(const QString& veld) {
    for (const char* v : {"RegelNummer", "ArtikelKode", "Gewicht", "Aantal", "Omzet"})
        if (veld.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The master link has already narrowed the line table to the current order, so eof right after
// first() means that the order has no lines.
void FactuurRijen::regelsVanOrder() {
    regels_.first();
    opRegel_ = !regels_.eof();
}

void FactuurRijen::first() {
    orders_.first();
    if (!orders_.eof())
        regelsVanOrder();
}

// Steps through the lines and after the last one to the next order. If order 1 has two lines and
// order 2 none, the rows are 1/first, 1/second, 2/empty, then eof. Without a line in hand the line
// table is not stepped at all.
void FactuurRijen::next() {
    if (orders_.eof())
        return;
    if (opRegel_) {
        regels_.next();
        if (!regels_.eof())
            return;
    }
    orders_.next();
    if (!orders_.eof())
        regelsVanOrder();
}

// The order of the tests decides which table answers. OrderNummer is in the line table too, but is
// read from the order, so the group also has it when there are no lines. A name the order table
// does not know gives an empty value instead of an error.
QVariant FactuurRijen::value(const QString& veld) const {
    if (veld.compare(QLatin1String("DebiteurNaam"), Qt::CaseInsensitive) == 0)
        return debiteuren_.eof() ? QVariant() : debiteuren_.fieldByName(veld).value();
    if (veld.compare(QLatin1String("Omschrijving"), Qt::CaseInsensitive) == 0)
        return !opRegel_ || artikelen_.eof() ? QVariant() : artikelen_.fieldByName(veld).value();
    if (isRegelVeld(veld))
        return opRegel_ ? regels_.fieldByName(veld).value() : QVariant();
    return orders_.findField(veld) ? orders_.fieldByName(veld).value() : QVariant();
}

TFacturenKassasQuickReport::TFacturenKassasQuickReport(QObject* eigenaar, pel::db::Session* sessie,
                                                       const QString& database)
    : QObject(eigenaar) {
    setObjectName(QStringLiteral("FacturenKassasQuickReport"));
    const std::pair<pel::db::Table*, const char*> tabellen[] = {
        {&KasOrdHfTable, "KasOrdHf.db"}, {&KasOrdRgTable, "KasOrdRg.db"}, {&DebiteurenTable, "Debavl.db"}, {&ArtTable, "Art.DB"}};
    for (auto [tabel, naam] : tabellen) {
        if (sessie)
            tabel->setSession(sessie);
        tabel->setDatabaseName(database);
        tabel->setTableName(QString::fromLatin1(naam));
    }
    // Each detail is indexed on the field its master's value is matched with. ArtTable hangs under
    // the lines, not the orders, so stepping a line also moves the article.
    KasOrdRgTable.setIndexFieldNames(QStringLiteral("OrderNummer"));
    KasOrdRgTable.setMasterSource(&KasOrdHfTable, QStringLiteral("OrderNummer"));
    DebiteurenTable.setIndexFieldNames(QStringLiteral("DebiteurNummer"));
    DebiteurenTable.setMasterSource(&KasOrdHfTable, QStringLiteral("Klant"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    ArtTable.setMasterSource(&KasOrdRgTable, QStringLiteral("ArtikelKode"));

    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 10);
    r.previewMaximised = true;
    r.setRowSource(&rijen_);
    r.printerSetup = RapportPrinterInstellen;

    auto& kop = r.pageHeader();
    kop.name = QStringLiteral("PageHeaderQRBand");
    kop.height = 30;
    kop.addLabel(QStringLiteral("TitelQRLabel"), {0, 0, 190, 8}, r.title)
        .setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold))
        .alignCenter();
    kop.addLabel(QStringLiteral("BedrijfQRLabel"), {0, 10, 120, 5}, QString());
    kop.addSystemData(QStringLiteral("DatumQRSysData"), {130, 10, 60, 5}, pel::report::SystemField::Date).alignRight();
    for (const Kolom& k : kOrderKolommen) {
        auto& e = kop.addLabel(QStringLiteral("Kop") + QString::fromLatin1(k.kop).remove(u'.'), vak(k, 17),
                               QString::fromLatin1(k.kop));
        e.setFont(kVet);
        if (k.rechts)
            e.alignRight();
    }
    for (const Kolom& k : kRegelKolommen) {
        auto& e = kop.addLabel(QStringLiteral("Kop") + QString::fromLatin1(k.kop), vak(k, 23), QString::fromLatin1(k.kop));
        if (k.rechts)
            e.alignRight();
    }
    kop.addShape(QStringLiteral("KopLijn"), {0, 29, 190, 1}, pel::report::ShapeKind::HorizontalLine);

    // One header band per order, then its lines.
    auto& order = r.addGroup(QStringLiteral("FactuurGroep"), QStringLiteral("OrderNummer"));
    auto& hoofd = order.header();
    hoofd.name = QStringLiteral("FactuurHoofdQRBand");
    hoofd.height = 6;
    const char* hoofdVelden[] = {"OrderNummer", "BonNummer", "SchaalNummer", "Klant", "DebiteurNaam", "Datum"};
    for (int i = 0; i < 6; ++i) {
        const Kolom& k = kOrderKolommen[i];
        auto& e = hoofd.addDataText(QString::fromLatin1(hoofdVelden[i]) + QStringLiteral("QRDBText"), vak(k, 0.5),
                                    QString::fromLatin1(hoofdVelden[i]));
        e.setFont(kVet);
        if (k.rechts)
            e.alignRight();
    }

    auto& regel = r.detail();
    regel.name = QStringLiteral("FactuurRegelQRSubDetail");
    regel.height = 5;
    const char* regelVelden[] = {"RegelNummer", "ArtikelKode", "Omschrijving", "Gewicht", "Aantal", "Omzet"};
    const char* maskers[] = {"", "", "", "0.000", "", "0.00"};
    for (int i = 0; i < 6; ++i) {
        const Kolom& k = kRegelKolommen[i];
        auto& e = regel.addDataText(QString::fromLatin1(regelVelden[i]) + QStringLiteral("QRDBText"), vak(k, 0),
                                    QString::fromLatin1(regelVelden[i]), QString::fromLatin1(maskers[i]));
        if (k.rechts)
            e.alignRight();
    }
    r.beforePrint = [this](pel::report::Report&) { QuickRepBeforePrint(); };
}

// Filled in at print time, so the report carries the company name as it stands then. The label is
// looked up by name, which must stay equal to the one given in the constructor.
void TFacturenKassasQuickReport::QuickRepBeforePrint() {
    QuickRep.element(QStringLiteral("BedrijfQRLabel")).text = HuidigBedrijfNaam;
}

// Masters open before the tables that follow them; Sluit goes the other way round, so no detail
// stays open under a closed master.
void TFacturenKassasQuickReport::Open() {
    for (pel::db::Table* t : {&KasOrdHfTable, &KasOrdRgTable, &DebiteurenTable, &ArtTable})
        t->open();
}

void TFacturenKassasQuickReport::Sluit() {
    for (pel::db::Table* t : {&ArtTable, &DebiteurenTable, &KasOrdRgTable, &KasOrdHfTable})
        t->close();
}
