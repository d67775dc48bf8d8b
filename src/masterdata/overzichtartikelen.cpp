/*
 * Builds two printable article lists over a data set supplied by the caller. The full list takes
 * its header titles and detail fields from one column table, so that both stay aligned; the short
 * list places its two fields directly. The full list also needs HoofdDataModule to exist when it
 * is constructed, because it fetches the company's name there. The caller sets the selection text
 * with ZetSelectie before running the report.
 */
#include "masterdata/overzichtartikelen.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/printerkeuze.h"

using pel::report::SystemField;

namespace {

// Prices and shrinkage figures print zero as nothing and a negative value with its sign and two
// decimals ("-3,20"); whole numbers likewise without decimals.
const QString kBedrag = QStringLiteral("0.00;-0.00;");
const QString kGetal = QStringLiteral("0;-0;");

// The columns of the full list, left to right: title, field, width (mm), mask, right-aligned.
struct Kolom {
    const char* titel;
    const char* veld;
    double breedte;
    // Null marks a text column. A mask formats the figure and also makes the constructor align the
    // title and the value right.
    const QString* masker;
};
// A new column needs just a row here, as the positions are added up in the constructor. The widths
// now total 190 mm.
const Kolom kolommen[] = {
    {"Plu", "Kode", 16, nullptr},
    {"Omschrijving", "Omschrijving", 52, nullptr},
    {"Omzetgroep", "Artikelgroepkode", 18, nullptr},
    {"Eenheid", "Eenheid", 16, nullptr},
    {"Verkoopprijs", "Verkoopprijs", 20, &kBedrag},
    {"Kostprijs", "Kostprijs", 17, &kBedrag},
    {"BTW", "BTW", 8, nullptr},
    {"Siw/Derving", "Gistverlies", 18, &kBedrag},
    {"Afwsp", "Afweegspeling", 11, &kBedrag},
    {"Verp.gew.", "Drogestof", 14, &kGetal},
};

} // namespace

TOntwerpOverzichtArtikelForm::TOntwerpOverzichtArtikelForm(pel::db::DataSet& rijen) : FRijen(rijen) {
    // The company's name as the list of companies has it; none when the company is not listed.
    pel::db::Table& bedrijven = HoofdDataModule->BedrijfsKonstantenTabel;
    bedrijven.open();
    if (bedrijven.findKey({HuidigBedrijfNummer}))
        FBedrijfsNaam = bedrijven.fieldByName(QStringLiteral("Naam")).asString();

    auto& r = OverzichtArtikelQuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&FRijen);
    r.printerSetup = RapportPrinterInstellen;

    auto& kop = r.pageHeader();
    kop.height = 27;
    kop.addSystemData(QStringLiteral("DatumData"), {0, 0, 30, 5}, SystemField::Date);
    kop.addSystemData(QStringLiteral("TijdData"), {30, 0, 20, 5}, SystemField::Time);
    kop.addLabel(QStringLiteral("TitelLabel"), {65, 0, 60, 7}, r.title)
        .setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold))
        .alignCenter();
    kop.addExpression(QStringLiteral("BedrijfsNaamData"), {0, 8, 120, 5},
                      [this](const pel::report::Context&) { return FBedrijfsNaam; });
    // Starts empty; ZetSelectie finds it by this name and fills it in.
    kop.addLabel(QStringLiteral("SelectieLabel"), {0, 14, 150, 5}, QString());
    auto& regel = r.detail();
    regel.height = 4.5;
    double x = 0;
    for (const Kolom& k : kolommen) {
        // For the second column x is 16 and the width 52 - 1 = 51. The title uses the same box
        // moved down by 20 mm, ending at 24.5, just above the line drawn at 25.
        const QRectF vak(x, 0, k.breedte - 1, 4.5);
        auto& titel = kop.addLabel(QStringLiteral("Kop%1").arg(QString::fromLatin1(k.veld)), vak.translated(0, 20),
                                   QString::fromLatin1(k.titel));
        auto& waarde = regel.addDataText(QString::fromLatin1(k.veld), vak, QString::fromLatin1(k.veld),
                                         k.masker ? *k.masker : QString());
        if (k.masker) {
            titel.alignRight();
            waarde.alignRight();
        }
        x += k.breedte;
    }
    kop.addShape(QStringLiteral("KopLijn"), {0, 25, x, 2}, pel::report::ShapeKind::HorizontalLine);

    r.pageFooter().height = 6;
    // With x at 190 the page number takes the last 40 mm and ends level with the rightmost column.
    r.pageFooter()
        .addSystemData(QStringLiteral("PaginaData"), {x - 40, 1, 40, 5}, SystemField::PageNumber,
                       QStringLiteral("Pagina "))
        .alignRight();
}

// The data module may already be gone when the form is destroyed, hence the test before its table
// is used.
TOntwerpOverzichtArtikelForm::~TOntwerpOverzichtArtikelForm() {
    if (HoofdDataModule)
        HoofdDataModule->BedrijfsKonstantenTabel.close();
}

// Changes the label in place, so it has effect for a report that is run afterwards.
void TOntwerpOverzichtArtikelForm::ZetSelectie(const QString& tekst) {
    OverzichtArtikelQuickRep.element(QStringLiteral("SelectieLabel")).text = tekst;
}

// The short list has no header or footer. A cell is 13 + 32 = 45 mm wide, so four columns with
// three gaps of 2 mm take 186 mm.
TOntwerpOverzichtArtikelVerkortForm::TOntwerpOverzichtArtikelVerkortForm(pel::db::DataSet& rijen)
    : FRijen(rijen) {
    auto& r = OverzichtArtikelQuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.columns = 4;
    r.columnSpacing = 2;
    r.setRowSource(&FRijen);
    r.printerSetup = RapportPrinterInstellen;
    auto& regel = r.detail();
    regel.height = 4.5;
    regel.addDataText(QStringLiteral("Kode"), {0, 0, 13, 4.5}, QStringLiteral("Kode"));
    regel.addDataText(QStringLiteral("Omschrijving"), {13, 0, 32, 4.5}, QStringLiteral("Omschrijving"));
}
