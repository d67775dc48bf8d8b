/*
 * Prints ranked articles with running totals, driven by hooks set in the constructor.
 * QuickRepBeforePrint() writes the heading, zeroes the sums and binds the fields;
 * RegelQRBandBeforePrint() then filters, counts and fills a row; SummaryQRBandBeforePrint() prints
 * what the rows added up. Teller links the row hook to the row source, whose eof() ends the print
 * once enough rows are counted. The tables have to be open before a print.
 */
#include "reports/analyserapport.h"

#include "core/bedrijven.h"
#include "platform/text/format.h"
#include "reports/omzetanalyse.h"
#include "reports/omzetrapporten.h"

#include <QComboBox>

#include <iterator>

using pel::report::Band;
using pel::report::ShapeKind;
using pel::text::formatFloat;

TOmzetAnalyseQuickReport* OmzetAnalyseQuickReport = nullptr;

namespace {

// The order is shared with teksten in RegelQRBandBeforePrint(), which fills the labels by index,
// so a column moved here must move there too.
const TRapportKolom kKolommen[] = {
    {"Kode", "Kode", 0, 13, true},           {"Omschrijving", "Omschrijving", 15, 50, false},
    {"GemPrs", "Gem.prs", 66, 17, true},     {"Kg", "Kg", 84, 19, true},
    {"Stuks", "Stuks", 104, 15, true},       {"Omzet", "Omzet", 120, 22, true},
    {"BrutoWinst", "Bruto-winst", 143, 20, true}, {"OmzPerc", "Omz.%", 164, 12, true},
    {"CumPerc", "Cum.%", 177, 13, true},
};

QRectF plek(const char* naam, double y) {
    return KolomPlek(kKolommen, naam, y);
}

} // namespace

// With AantalRegels 10, the tenth counted row brings Teller to 10 and the source ends, so the rest
// of the ranking is not read. A count of 0 gives no rows.
bool TOmzetAnalyseQuickReport::TRangRijen::eof() const {
    return DataSetRowSource::eof() || rapport_.Teller >= rapport_.venster_.AantalRegels;
}

TOmzetAnalyseQuickReport::TOmzetAnalyseQuickReport(TOmzetAnalyseForm& venster)
    : venster_(venster), rijen_(TempTable, *this) {
    OmzetAnalyseQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    const double y = MaakOmzetKop(kop, r.title);
    kop.addLabel(QStringLiteral("KassagroepQRLabel"), {50, y, 90, 5}, QString()).alignCenter();
    kop.height = MaakKolomKoppen(kop, y + 6, kKolommen);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 4.5;
    MaakRegelLabels(regel, kKolommen);
    regelLabels_ = RegelLabels(regel, kKolommen);
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    // A double rule over the summed columns: from Kg at 84 to the end of Bruto-winst at 143 + 20 =
    // 163, so 79 wide.
    som.addShape(QStringLiteral("SomLijn1"), {84, 0.5, 79, 0.5}, ShapeKind::HorizontalLine);
    som.addShape(QStringLiteral("SomLijn2"), {84, 1.5, 79, 0.5}, ShapeKind::HorizontalLine);
    som.addLabel(QStringLiteral("TotaalLabel"), plek("Omschrijving", 2.5), QStringLiteral("Totaal"));
    som.addLabel(QStringLiteral("SomGewichtQRLabel"), plek("Kg", 2.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomStuksQRLabel"), plek("Stuks", 2.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomOmzetQRLabel"), plek("Omzet", 2.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomBrutoWinstQRLabel"), plek("BrutoWinst", 2.5), QString()).alignRight();
    som.height = 8;
    som.beforePrint = [this](Band& band) { return SummaryQRBandBeforePrint(band); };

    r.beforePrint = [this](pel::report::Report&) { QuickRepBeforePrint(); };
}

TOmzetAnalyseQuickReport::~TOmzetAnalyseQuickReport() {
    // A report built later may have taken the pointer over; then it stays as it is.
    if (OmzetAnalyseQuickReport == this)
        OmzetAnalyseQuickReport = nullptr;
}

void TOmzetAnalyseQuickReport::OpenTabellen() {
    // In the order of WerkIndex: the ranking.
    InBedrijf(TempTable, QStringLiteral("TempKOA.db"));
    InBedrijf(ArtTable, QStringLiteral("art.DB"), QStringLiteral("Kode"));
    TempTable.open();
    ArtTable.open();
}

void TOmzetAnalyseQuickReport::SluitTabellen() {
    TempTable.close();
    ArtTable.close();
}

void TOmzetAnalyseQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, *venster_.Periode,
                {QStringLiteral("Omzetanalyse per week"), QStringLiteral("Omzetanalyse per datum"),
                 QStringLiteral("Omzetanalyse per periode")});
    QuickRep.element(QStringLiteral("KassagroepQRLabel")).text =
        QStringLiteral("Kassagroep: ") + venster_.KassagroepComboBox->currentText();
    SomOmzet = SomGewicht = SomStuks = SomBrutoWinst = CumPercentage = 0;
    // eof() tests Teller too: left at its old value, a second print would end before its first
    // row.
    Teller = 0;
    // Must precede the first row, which dereferences velden_ without a test.
    velden_.emplace(TempTable);
}

bool TOmzetAnalyseQuickReport::RegelQRBandBeforePrint(Band&) {
    const TWerkRegelVelden& v = *velden_;
    const int plu = int(v.ArtNr.asInteger());
    const TPassArtikel& a = venster_.Artikel(plu);
    // Rows of another till group leave before the counter and the sums, so they use up none of the
    // N rows.
    if (!venster_.InKassagroep(a.ArtikelgroepKassa))
        return false;
    if (++Teller > venster_.AantalRegels)
        return false;
    const double omzet = v.Omzet.asFloat();
    const double gewicht = v.Gewicht.asFloat();
    const double stuks = v.Stuks.asFloat();

    double winst = 0;
    // Without an article or a cost price the row has a profit of 0; its turnover still adds up in
    // full.
    if (a.Bestaat && !a.Kostprijs.isNull()) {
        const TNettoEnKost nk = NettoEnKost(a, omzet, gewicht, stuks);
        winst = nk.Netto - nk.Kost;
    }
    SomOmzet += omzet;
    SomGewicht += gewicht;
    SomStuks += stuks;
    SomBrutoWinst += winst;

    // The average price is per weight or per piece: 50 of turnover over a weight of 10 gives 5. A
    // divisor of 0 prints as 0,00.
    const double deler = a.Eenheid == u"gewicht" ? gewicht : stuks;
    const double basis = venster_.OmzetBasis;
    QString aandeel = QStringLiteral("0,00");
    // Three rows of 33.333 % add 33.33 each and end at 99.99, the sum a reader gets from the page.
    // A basis of 0 leaves the cumulative share as it was.
    if (basis != 0) {
        const double perc = omzet / basis * 100.0;
        aandeel = formatFloat(kGeldMasker, perc);
        // The share as it is shown, rounded to cents, is what adds up.
        CumPercentage += pel::text::Decimal::fromDouble(perc).rounded(2).toDouble();
    }
    // The value labels in the order of kKolommen.
    const QString teksten[] = {
        QString::number(plu),
        a.Omschrijving,
        deler != 0 ? formatFloat(kGeldMasker, omzet / deler) : QStringLiteral("0,00"),
        formatFloat(kKgKolom, gewicht),
        formatFloat(kStuksMasker, stuks),
        formatFloat(kGeldMasker, omzet),
        formatFloat(kGeldMasker, winst),
        aandeel,
        formatFloat(kGeldMasker, CumPercentage),
    };
    // Checks the number of texts only, not their order.
    static_assert(std::size(teksten) == std::size(kKolommen));
    for (std::size_t i = 0; i < std::size(teksten); ++i)
        regelLabels_[i]->text = teksten[i];
    return true;
}

bool TOmzetAnalyseQuickReport::SummaryQRBandBeforePrint(Band& band) {
    ZetTekst(band, QStringLiteral("SomOmzetQRLabel"), formatFloat(kGeldMasker, SomOmzet));
    ZetTekst(band, QStringLiteral("SomBrutoWinstQRLabel"), formatFloat(kGeldMasker, SomBrutoWinst));
    ZetTekst(band, QStringLiteral("SomGewichtQRLabel"), formatFloat(kKiloMasker, SomGewicht));
    ZetTekst(band, QStringLiteral("SomStuksQRLabel"), formatFloat(kStuksMasker, SomStuks));
    return true;
}
