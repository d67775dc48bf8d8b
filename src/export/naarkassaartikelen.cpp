/*
 * Lays out a printable list of article changes and shows it in preview. MaakPluLijstKader draws
 * the page frame for any list of this kind, and the report's constructor adds the detail line
 * under the captions it passes. The row source and both check boxes work on the same data set, so
 * the boxes show the record that the row source stands on. That data set is held by reference and
 * must outlive the report.
 */
#include "export/naarkassaartikelen.h"

#include "core/bedrijven.h"
#include "core/printerkeuze.h"
#include "platform/db/dataset.h"

using pel::report::SystemField;

void MaakPluLijstKader(pel::report::Report& r, std::initializer_list<PluLijstKop> koppen) {
    r.page.orientation = QPageLayout::Portrait;
    auto& kop = r.pageHeader();
    kop.height = 24;
    kop.addLabel(QStringLiteral("BedrijfLabel"), {0, 0, 100, 5}, QString());
    kop.addSystemData(QStringLiteral("TijdData"), {150, 0, 20, 5}, SystemField::Time).alignRight();
    kop.addSystemData(QStringLiteral("DatumData"), {170, 0, 20, 5}, SystemField::Date).alignRight();
    // The title is read from the report at this moment, so a caller sets it before asking for the
    // frame.
    kop.addLabel(QStringLiteral("TitelLabel"), {0, 7, 190, 7}, r.title)
        .setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold))
        .alignCenter();
    // The captions take 16 to 21 mm of the 24 mm header and the line follows at 22. A numeric
    // column is right-aligned here to match its values in the detail line.
    for (const PluLijstKop& k : koppen) {
        auto& e = kop.addLabel(QString::fromLatin1(k.naam), {k.x, 16, k.breedte, 5}, QString::fromLatin1(k.titel));
        if (k.rechts)
            e.alignRight();
    }
    kop.addShape(QStringLiteral("KopLijn"), {0, 22, 190, 1}, pel::report::ShapeKind::HorizontalLine);
    r.pageFooter().height = 6;
    r.pageFooter()
        .addSystemData(QStringLiteral("PaginaData"), {150, 1, 40, 5}, SystemField::PageNumber, QStringLiteral("Pagina "))
        .alignRight();
}

TRuvoNaarKassaArtikelenQuickReport::TRuvoNaarKassaArtikelenQuickReport(pel::db::DataSet& mutaties)
    : FMutaties(mutaties), FRijen(mutaties) {
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 9);
    r.setRowSource(&FRijen);
    r.printerSetup = RapportPrinterInstellen;
    r.previewMaximised = true;
    // Each x and width must agree with the elements of the detail line below, since nothing ties a
    // caption to its column. "Verkoopprijs", for example, starts at 108 and is 24 wide in both
    // places.
    MaakPluLijstKader(r, {
                             {"KodeKop", "Kode", 0, 18, true},
                             {"OmschrijvingKop", "Omschrijving", 22, 70, false},
                             {"NieuwKop", "Nieuw", 94, 12, false},
                             {"VerkoopprijsKop", "Verkoopprijs", 108, 24, true},
                             {"GewijzigdKop", "gewijzigd op", 136, 38, false},
                             {"ExportKop", "Export", 176, 14, false},
                         });

    auto& regel = r.detail();
    regel.height = 5;
    regel.addDataText(QStringLiteral("Kode"), {0, 0, 18, 5}, QStringLiteral("Kode")).alignRight();
    regel.addDataText(QStringLiteral("Omschrijving"), {22, 0, 70, 5}, QStringLiteral("Omschrijving"));
    FNieuw = std::make_unique<TQRDBCheckBox>(regel, QStringLiteral("NieuwCheckBox"), QRectF(96, 0.5, 4, 4));
    FNieuw->DataSet = &mutaties;
    FNieuw->DataField = QStringLiteral("Nieuw");
    regel.addDataText(QStringLiteral("Verkoopprijs"), {108, 0, 24, 5}, QStringLiteral("Verkoopprijs"),
                      QStringLiteral("0.00"))
        .alignRight();
    // Date and time share the one caption "gewijzigd op": 136 to 156 and 157 to 174 together fill
    // its 38 mm.
    regel.addDataText(QStringLiteral("Datum"), {136, 0, 20, 5}, QStringLiteral("Datum"), QStringLiteral("dd/mm/yyyy"));
    regel.addDataText(QStringLiteral("Tijd"), {157, 0, 17, 5}, QStringLiteral("Tijd"), QStringLiteral("hh:mm:ss"));
    FExport = std::make_unique<TQRDBCheckBox>(regel, QStringLiteral("ExportCheckBox"), QRectF(179, 0.5, 4, 4));
    FExport->DataSet = &mutaties;
    FExport->DataField = QStringLiteral("ExportKassa");

    // The frame leaves this label empty. Filling it before each run shows the company that is
    // current at printing, not the one at construction. The label is found by its name, so the
    // name must stay the same as in MaakPluLijstKader.
    r.beforePrint = [](pel::report::Report& rapport) {
        rapport.element(QStringLiteral("BedrijfLabel")).text = HuidigBedrijfNaam;
    };
}

void TRuvoNaarKassaArtikelenQuickReport::Toon(QWidget* ouder) {
    if (FMutaties.isEmpty())
        return;
    QuickRep.preview(true, ouder);
}
