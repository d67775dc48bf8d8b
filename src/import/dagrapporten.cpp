#include "import/dagrapporten.h"

#include "core/bedrijven.h"
#include "platform/text/format.h"

namespace {

const QString kGeld = QStringLiteral("###,###,##0.00");
const QString kKilo = QStringLiteral("###,###,##0.000");
const QString kStuks = QStringLiteral("###,###,##0");
const QString kStuksPerKlant = QStringLiteral("###,###,##0.0");

QString opmaak(double waarde, const QString& masker) {
    return pel::report::formatValue(QVariant(waarde), masker);
}

const QFont kTitelLettertype(QStringLiteral("Arial"), 14, QFont::Bold);

// The columns of the day report: head, left edge and width (mm); figures align right.
struct Kolom {
    const char* kop;
    double links;
    double breedte;
    bool rechts;
};
const Kolom kKode{"Kode", 0, 20, false};
const Kolom kOmschrijving{"Omschrijving", 22, 60, false};
const Kolom kKolomStuks{"Stuks", 84, 22, true};
const Kolom kKolomOmzet{"Omzet", 108, 26, true};
const Kolom kKolomKg{"Kg", 136, 24, true};
const Kolom kKolomTransacties{"Transacties", 162, 28, true};

QRectF vak(const Kolom& k, double boven, double hoogte = 5) {
    return {k.links, boven, k.breedte, hoogte};
}

pel::report::Element& rechts(pel::report::Element& e, bool ja) {
    return ja ? e.alignRight() : e;
}

} // namespace

// --- the day report

TOmzetvanKassasQuickReport::TOmzetvanKassasQuickReport(QObject* eigenaar, pel::db::Session* sessie,
                                                       const QString& database, const QDate& leesDatum,
                                                       const TWinkelTotalen& winkelTotalen)
    : QObject(eigenaar), leesDatum_(leesDatum), totalen_(winkelTotalen) {
    setObjectName(QStringLiteral("OmzetvanKassasQuickReport"));
    for (auto [tabel, naam] : {std::pair{&KasDgOmzTable, "KasDgOmz.db"}, std::pair{&ArtTable, "art.DB"}}) {
        if (sessie)
            tabel->setSession(sessie);
        tabel->setDatabaseName(database);
        tabel->setTableName(QString::fromLatin1(naam));
    }
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    ArtTable.setMasterSource(&KasDgOmzTable, QStringLiteral("ArtNr"));

    auto& r = QuickRep;
    r.setRowSource(&rijen_);
    auto& titel = r.titleBand();
    titel.height = 30;
    titel.addLabel(QStringLiteral("TitelLabel"), {0, 0, 190, 8}, r.title).setFont(kTitelLettertype).alignCenter();
    titel.addLabel(QStringLiteral("BedrijfLabel"), {0, 11, 110, 5}, QString());
    titel.addLabel(QStringLiteral("DatumLabel"), {130, 11, 60, 5}, QStringLiteral("Datum: "));
    for (const Kolom* k : {&kKode, &kOmschrijving, &kKolomStuks, &kKolomOmzet, &kKolomKg, &kKolomTransacties})
        rechts(titel.addLabel(QStringLiteral("Kop") + QString::fromLatin1(k->kop), vak(*k, 21),
                              QString::fromLatin1(k->kop)),
               k->rechts);
    titel.addShape(QStringLiteral("KopLijn"), {0, 27, 190, 1}, pel::report::ShapeKind::HorizontalLine);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 5;
    regel.addDataText(QStringLiteral("ArtNrText"), vak(kKode, 0), QStringLiteral("ArtNr"));
    regel.addExpression(QStringLiteral("OmschrijvingText"), vak(kOmschrijving, 0), [this](const pel::report::Context&) {
        // The article of the row; a PLU that art.DB does not hold has no description.
        return ArtTable.eof() ? QString() : ArtTable.fieldByName(QStringLiteral("Omschrijving")).asString();
    });
    regel.addDataText(QStringLiteral("StuksText"), vak(kKolomStuks, 0), QStringLiteral("Stuks")).alignRight();
    regel.addDataText(QStringLiteral("OmzetText"), vak(kKolomOmzet, 0), QStringLiteral("Omzet"), QStringLiteral("0.00"))
        .alignRight();
    regel.addDataText(QStringLiteral("GewichtText"), vak(kKolomKg, 0), QStringLiteral("Gewicht"), QStringLiteral("0.000"))
        .alignRight();
    regel.addDataText(QStringLiteral("OmzetKlantenText"), vak(kKolomTransacties, 0), QStringLiteral("OmzetKlanten"))
        .alignRight();
    regel.beforePrint = [this](pel::report::Band&) {
        RegelQRBandBeforePrint();
        return true;
    };

    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    som.height = 34;
    som.addShape(QStringLiteral("TotaalLijn"), {0, 0, 190, 1}, pel::report::ShapeKind::HorizontalLine);
    som.addLabel(QStringLiteral("TotaalLabel"), vak(kKode, 2), QStringLiteral("Totaal"));
    som.addLabel(QStringLiteral("TotaalStuksLabel"), vak(kKolomStuks, 2), QString()).alignRight();
    som.addLabel(QStringLiteral("TotaalOmzetLabel"), vak(kKolomOmzet, 2), QString()).alignRight();
    som.addLabel(QStringLiteral("TotaalGewichtLabel"), vak(kKolomKg, 2), QString()).alignRight();
    som.addLabel(QStringLiteral("TotaalTransactiesLabel"), vak(kKolomTransacties, 2), QString()).alignRight();
    const struct {
        const char* naam;
        const char* tekst;
        double boven;
    } dagTotalen[] = {{"Klanten", "Klanten :", 12}, {"Transacties", "Transacties  :", 18},
                      {"GemBesteding", "Gem. besteding  :", 24}};
    for (const auto& d : dagTotalen) {
        som.addLabel(QString::fromLatin1(d.naam) + QStringLiteral("TekstLabel"), {0, d.boven, 35, 5},
                     QString::fromLatin1(d.tekst));
        som.addLabel(QString::fromLatin1(d.naam) + QStringLiteral("Label"), {36, d.boven, 30, 5},
                     QStringLiteral("0.00"))
            .alignRight();
    }
    for (auto [naam, links] : {std::pair{"Zegels", 78.0}, std::pair{"Korting", 136.0}}) {
        const QString n = QString::fromLatin1(naam);
        som.addLabel(n + QStringLiteral("TekstLabel"), {links, 12, 20, 5}, n);
        som.addLabel(n + QStringLiteral("ATekstLabel"), {links + 20, 12, 6, 5}, QStringLiteral("A:"));
        som.addLabel(n + QStringLiteral("AantalLabel"), {links + 26, 12, 26, 5}, QString()).alignRight();
        som.addLabel(n + QStringLiteral("BTekstLabel"), {links + 20, 18, 6, 5}, QStringLiteral("B:"));
        som.addLabel(n + QStringLiteral("BedragLabel"), {links + 26, 18, 26, 5}, QString()).alignRight();
    }
    som.beforePrint = [this](pel::report::Band&) {
        SummaryQRBandBeforePrint();
        return true;
    };
    r.beforePrint = [this](pel::report::Report&) { QuickRepBeforePrint(); };
}

void TOmzetvanKassasQuickReport::QuickRepBeforePrint() {
    QuickRep.element(QStringLiteral("BedrijfLabel")).text = HuidigBedrijfNaam;
    QuickRep.element(QStringLiteral("DatumLabel")).text = QStringLiteral("Datum: ") + pel::text::dateToStr(leesDatum_);
    omzet_ = gewicht_ = stuks_ = transacties_ = 0;
}

void TOmzetvanKassasQuickReport::RegelQRBandBeforePrint() {
    auto waarde = [this](const char* veld) { return KasDgOmzTable.fieldByName(QString::fromLatin1(veld)).asFloat(); };
    omzet_ += waarde("Omzet");
    gewicht_ += waarde("Gewicht");
    stuks_ += waarde("Stuks");
    transacties_ += waarde("OmzetKlanten");
}

void TOmzetvanKassasQuickReport::SummaryQRBandBeforePrint() {
    auto zet = [this](const char* label, const QString& tekst) {
        QuickRep.element(QString::fromLatin1(label)).text = tekst;
    };
    zet("TotaalStuksLabel", opmaak(stuks_, kStuks));
    zet("TotaalOmzetLabel", opmaak(omzet_, kGeld));
    zet("TotaalGewichtLabel", opmaak(gewicht_, kKilo));
    zet("TotaalTransactiesLabel", opmaak(transacties_, kStuks));
    zet("KlantenLabel", opmaak(totalen_.Klanten, kStuks));
    zet("TransactiesLabel", opmaak(totalen_.Transacties, kStuks));
    zet("GemBestedingLabel", totalen_.Klanten != 0 ? opmaak(omzet_ / totalen_.Klanten, kGeld) : QStringLiteral("0.00"));
    zet("ZegelsAantalLabel", opmaak(totalen_.ZegelAantal, kStuks));
    zet("ZegelsBedragLabel", opmaak(totalen_.ZegelBedrag, kGeld));
    zet("KortingAantalLabel", opmaak(totalen_.KortingAantal, kStuks));
    zet("KortingBedragLabel", opmaak(totalen_.KortingBedrag, kGeld));
}

// --- the store-total report

namespace {

// The figures of the store-total report: label, the value's label name, its top (mm).
struct Regel {
    const char* tekst;
    const char* naam;
    double boven;
};
const Regel kTotalen[] = {
    {"Omzet", "OmzetLabel", 36},
    {"Klanten", "KlantenLabel", 42},
    {"Stuks", "StuksLabel", 48},
    {"Kg", "KgLabel", 54},
    {"Zegelbedrag", "ZegelBedragLabel", 60},
    {"Aantal zegels", "ZegelAantalLabel", 66},
    {"Korting bedrag", "KortingBedragLabel", 72},
    {"Aantal korting", "KortingAantalLabel", 78},
    {"Kontant", "KontantLabel", 84},
    {"Transacties", "TransactiesLabel", 90},
};
const Regel kPerKlant[] = {
    {"Omzet", "OmzetPerKlantLabel", 108},
    {"Stuks", "StuksPerKlantLabel", 114},
    {"Kg", "KgPerKlantLabel", 120},
};

} // namespace

TWinkelOmzetQuickReport::TWinkelOmzetQuickReport(QObject* eigenaar, const QDate& leesDatum,
                                                 const TWinkelTotalen& winkelTotalen)
    : QObject(eigenaar), leesDatum_(leesDatum), totalen_(winkelTotalen) {
    setObjectName(QStringLiteral("WinkelOmzetQuickReport"));
    auto& r = QuickRep;
    auto& titel = r.titleBand();
    titel.height = 130;
    titel.addLabel(QStringLiteral("TitelLabel"), {0, 0, 190, 8}, r.title).setFont(kTitelLettertype).alignCenter();
    titel.addLabel(QStringLiteral("DatumTekstLabel"), {0, 11, 15, 5}, QStringLiteral("Datum :"));
    titel.addLabel(QStringLiteral("DatumLabel"), {15, 11, 40, 5}, QString());
    titel.addLabel(QStringLiteral("BedrijfLabel"), {0, 17, 120, 5}, QString());
    titel.addSystemData(QStringLiteral("AfdrukDatum"), {130, 11, 60, 5}, pel::report::SystemField::Date,
                        QStringLiteral("Datum : "))
        .alignRight();
    titel.addSystemData(QStringLiteral("BladNummer"), {130, 17, 60, 5}, pel::report::SystemField::PageNumber,
                        QStringLiteral("Bladnr. "))
        .alignRight();
    titel.addLabel(QStringLiteral("TotalenLabel"), {0, 29, 60, 5}, QStringLiteral("Totalen"))
        .setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    titel.addLabel(QStringLiteral("PerKlantLabel"), {0, 101, 60, 5}, QStringLiteral("Gemiddeld per klant"))
        .setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    for (const Regel& g : kTotalen) {
        titel.addLabel(QString::fromLatin1(g.naam).replace(QStringLiteral("Label"), QStringLiteral("TekstLabel")),
                       {10, g.boven, 40, 5}, QString::fromLatin1(g.tekst));
        titel.addLabel(QString::fromLatin1(g.naam), {50, g.boven, 40, 5}, QString()).alignRight();
    }
    // The design texts stay when there are no customers.
    const char* ontwerp[] = {"0.00", "0.0", "0.000"};
    for (int i = 0; i < 3; ++i) {
        const Regel& g = kPerKlant[i];
        titel.addLabel(QString::fromLatin1(g.naam).replace(QStringLiteral("Label"), QStringLiteral("TekstLabel")),
                       {10, g.boven, 40, 5}, QString::fromLatin1(g.tekst));
        titel.addLabel(QString::fromLatin1(g.naam), {50, g.boven, 40, 5}, QString::fromLatin1(ontwerp[i])).alignRight();
    }
    r.beforePrint = [this](pel::report::Report&) { QuickRepBeforePrint(); };
}

void TWinkelOmzetQuickReport::QuickRepBeforePrint() {
    const TWinkelTotalen& t = totalen_;
    auto zet = [this](const char* label, const QString& tekst) {
        QuickRep.element(QString::fromLatin1(label)).text = tekst;
    };
    zet("DatumLabel", pel::text::dateToStr(leesDatum_));
    zet("BedrijfLabel", HuidigBedrijfNaam);
    zet("OmzetLabel", opmaak(t.Omzet, kGeld));
    zet("KgLabel", opmaak(t.Gewicht, kKilo));
    zet("StuksLabel", opmaak(t.Stuks, kStuks));
    zet("KlantenLabel", opmaak(t.Klanten, kStuks));
    zet("TransactiesLabel", opmaak(t.Transacties, kStuks));
    zet("ZegelAantalLabel", opmaak(t.ZegelAantal, kStuks));
    zet("ZegelBedragLabel", opmaak(t.ZegelBedrag, kGeld));
    zet("KortingAantalLabel", opmaak(t.KortingAantal, kStuks));
    zet("KortingBedragLabel", opmaak(t.KortingBedrag, kGeld));
    zet("KontantLabel", opmaak(t.Omzet + t.ZegelBedrag - t.KortingBedrag, kGeld));
    if (t.Klanten != 0) {
        zet("OmzetPerKlantLabel", opmaak(t.Omzet / t.Klanten, kGeld));
        zet("StuksPerKlantLabel", opmaak(t.Stuks / t.Klanten, kStuksPerKlant));
        zet("KgPerKlantLabel", opmaak(t.Gewicht / t.Klanten, kKilo));
    } else {
        zet("OmzetPerKlantLabel", QStringLiteral("0.00"));
        zet("StuksPerKlantLabel", QStringLiteral("0.0"));
        zet("KgPerKlantLabel", QStringLiteral("0.000"));
    }
}
