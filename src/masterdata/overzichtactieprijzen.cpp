/*
 * Lays out the list of promotion prices with one detail line per row of ActiePrijsTabel. Before a
 * line is printed, DetailBeforePrint looks up its article in ArtikelTabel and leaves the
 * description and the normal price in two members, which the expressions of that line then read.
 * The constructor merely configures the tables and the report; the caller opens the tables, calls
 * Toon and closes them again. The report holds a pointer to FRijen and lambdas that capture the
 * form, so the form has to stay in place while the report is in use.
 */
#include "masterdata/overzichtactieprijzen.h"

#include "core/bedrijven.h"
#include "core/printerkeuze.h"

using pel::report::SystemField;

namespace {

// The columns, left to right: title, width (mm), and whether the figures align right.
struct Kolom {
    const char* titel;
    double breedte;
    bool rechts;
};
// The position in this table is the argument of kolom() below, so inserting or moving a column
// means changing the indexes there too. The widths add up to 277 mm.
const Kolom kolommen[] = {
    {"Kode", 15, false},        {"Omschrijving", 45, false}, {"Actieprs.", 18, true},
    {"Normale prs.", 20, true}, {"Kantelprs1", 18, true},    {"Kantelaant.1", 20, true},
    {"Kantelprs2", 18, true},   {"Kantelaant.2", 20, true},  {"van", 20, false},
    {"t/m", 20, false},         {"ma.", 9, false},           {"di.", 9, false},
    {"wo.", 9, false},          {"do.", 9, false},           {"vr.", 9, false},
    {"za.", 9, false},          {"zo.", 9, false},
};

} // namespace

TOntwerpOverzichtActieprijzenForm::TOntwerpOverzichtActieprijzenForm(pel::db::Session* sessie,
                                                                     const QString& database) {
    // ArtikelTabel is ordered by Kode because DetailBeforePrint searches it with findKey on that
    // one value.
    for (auto [tabel, naam, volgorde] : {std::tuple{&ActiePrijsTabel, "artprsac.db", "ArtikelKode;VolgNr"},
                                         std::tuple{&ArtikelTabel, "art.DB", "Kode"}}) {
        // Without a session the table keeps the one it has by default.
        if (sessie)
            tabel->setSession(sessie);
        tabel->setDatabaseName(database);
        tabel->setTableName(QString::fromLatin1(naam));
        tabel->setIndexFieldNames(QString::fromLatin1(volgorde));
    }

    auto& r = QuickRep;
    r.page.orientation = QPageLayout::Landscape;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&FRijen);
    r.printerSetup = RapportPrinterInstellen;

    auto& kop = r.pageHeader();
    kop.height = 22;
    kop.addSystemData(QStringLiteral("DatumData"), {0, 0, 40, 5}, SystemField::Date);
    kop.addLabel(QStringLiteral("TitelLabel"), {90, 0, 100, 7}, r.title)
        .setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold))
        .alignCenter();
    kop.addLabel(QStringLiteral("BedrijfLabel"), {0, 8, 150, 5}, QString());
    auto& regel = r.detail();
    regel.height = 5;
    double x = 0;
    for (const Kolom& k : kolommen) {
        // The text is 1 mm narrower than its column, which keeps neighbouring columns apart.
        auto& titel = kop.addLabel(QStringLiteral("Kop%1").arg(QString::fromLatin1(k.titel)),
                                   {x, 15, k.breedte - 1, 5}, QString::fromLatin1(k.titel));
        if (k.rechts)
            titel.alignRight();
        x += k.breedte;
    }
    kop.addShape(QStringLiteral("KopLijn"), {0, 20, x, 2}, pel::report::ShapeKind::HorizontalLine);

    // Gives the place of column i on the detail line by adding the widths before it. For i = 2
    // that is 15 + 45, so the field starts at 60 and is 18 - 1 = 17 mm wide.
    const auto kolom = [&](int i) {
        double links = 0;
        for (int j = 0; j < i; ++j)
            links += kolommen[j].breedte;
        return QRectF(links, 0, kolommen[i].breedte - 1, 5);
    };
    regel.addDataText(QStringLiteral("ArtikelKode"), kolom(0), QStringLiteral("ArtikelKode"));
    // An expression and not a data text, as the value comes from the article table and not from
    // the row source.
    regel.addExpression(QStringLiteral("Omschrijving"), kolom(1),
                        [this](const pel::report::Context&) { return FOmschrijving; });
    regel.addDataText(QStringLiteral("Prijs"), kolom(2), QStringLiteral("Prijs"), QStringLiteral("0.00"))
        .alignRight();
    regel
        .addExpression(QStringLiteral("Verkoopprijs"), kolom(3),
                       [this](const pel::report::Context&) {
                           return pel::report::formatValue(FVerkoopprijs, QStringLiteral("0.00"));
                       })
        .alignRight();
    // Field name and mask; the field name serves as the element's name as well. They fill columns
    // 4 to 7 in this order.
    const char* cijfers[][2] = {
        {"KantelPrijs1", "0.00"}, {"KantelAantal1", "0"}, {"KantelPrijs2", "0.00"}, {"KantelAantal2", "0"}};
    for (int i = 0; i < 4; ++i)
        regel
            .addDataText(QString::fromLatin1(cijfers[i][0]), kolom(4 + i), QString::fromLatin1(cijfers[i][0]),
                         QString::fromLatin1(cijfers[i][1]))
            .alignRight();
    regel.addDataText(QStringLiteral("Van"), kolom(8), QStringLiteral("Van"));
    regel.addDataText(QStringLiteral("TotEnMet"), kolom(9), QStringLiteral("TotEnMet"));
    // Dag1 lands in column 10 under "ma." and Dag7 in column 16 under "zo.".
    for (int dag = 1; dag <= 7; ++dag) {
        const QString veld = QStringLiteral("Dag%1").arg(dag);
        regel.addExpression(veld, kolom(9 + dag), [veld](const pel::report::Context& c) {
            // Just the exact text "J" gives a cross; a lower-case letter, an empty or a null value
            // gives a dash.
            return c.value(veld).toString() == QLatin1String("J") ? QStringLiteral("X") : QStringLiteral("-");
        });
    }
    regel.beforePrint = [this](pel::report::Band&) {
        DetailBeforePrint();
        return true;
    };

    r.pageFooter().height = 6;
    // x now holds the full width of 277, so the page number runs from 237 to 277 and ends level
    // with the last column.
    r.pageFooter()
        .addSystemData(QStringLiteral("PaginaData"), {x - 40, 1, 40, 5}, SystemField::PageNumber,
                       QStringLiteral("Pagina "))
        .alignRight();
    // The company's name is read when the report runs, not when the form is built, so a change of
    // company in between still shows. The element is found by the name given to the label above.
    r.beforePrint = [](pel::report::Report& rapport) {
        rapport.element(QStringLiteral("BedrijfLabel")).text = HuidigBedrijfNaam;
    };
}

void TOntwerpOverzichtActieprijzenForm::DetailBeforePrint() {
    // The article of the line; an article that is not there leaves both columns empty.
    FOmschrijving.clear();
    // Both values are emptied before the search; otherwise a line without an article would repeat
    // those of the line before it.
    FVerkoopprijs = QVariant();
    const QVariant kode = ActiePrijsTabel.fieldValue(QStringLiteral("ArtikelKode"));
    // A null code is not searched for. On a hit the table stands on the article, and the two reads
    // below take their values from that row.
    if (!kode.isNull() && ArtikelTabel.findKey({kode})) {
        FOmschrijving = ArtikelTabel.fieldByName(QStringLiteral("Omschrijving")).asString();
        FVerkoopprijs = ArtikelTabel.fieldValue(QStringLiteral("Verkoopprijs"));
    }
}

// Both tables have to stay open until the layout is done, since the article lookup takes place
// line by line.
void TOntwerpOverzichtActieprijzenForm::OpenTabellen() {
    ArtikelTabel.open();
    ActiePrijsTabel.open();
}

void TOntwerpOverzichtActieprijzenForm::SluitTabellen() {
    ActiePrijsTabel.close();
    ArtikelTabel.close();
}

// Opens no table itself; OpenTabellen has to come first.
void TOntwerpOverzichtActieprijzenForm::Toon(QWidget* ouder) {
    QuickRep.preview(true, ouder);
}
