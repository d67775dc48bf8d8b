/*
 * Prints two turnover reports, per clerk and per hour, that share a bold total line and a block of
 * boxes in the summary band. The clerk report adds up its sums while the detail rows print, so its
 * summary relies on those rows having run. The hour report has no row source: its rows are fixed
 * labels in the summary band, filled from the window's arrays, and its sums are made there. Labels
 * are created under a name when a report is built and found by that name when it prints.
 */
#include "reports/bedienderapporten.h"

#include "platform/text/format.h"
#include "reports/omzetrapporten.h"

using pel::report::Band;
using pel::report::Report;
using pel::report::ShapeKind;
using pel::text::formatFloat;

// Each points to the report of its kind built last, and is cleared when that one is destroyed.
TOmzetKassaBediendeQuickReport* OmzetKassaBediendeQuickReport = nullptr;
TOmzetKassaUurQuickReport* OmzetKassaUurQuickReport = nullptr;

namespace {

QFont vet(const QFont& basis) {
    QFont f = basis;
    f.setBold(true);
    return f;
}

// The bold "Totaal" line of weight, pieces, turnover and customers under their columns.
void maakTotaalRegel(Band& som, TRapportKolommen kolommen, double y) {
    // The rule runs from the Kg column to 190, so it is 136 wide for the clerks (from 54) and 135
    // for the hours (from 55).
    const double links = KolomPlek(kolommen, "Kg", 0).x();
    som.addShape(QStringLiteral("TotaalLijn"), {links, y - 1, 190 - links, 0.5}, ShapeKind::HorizontalLine);
    const QFont letter = vet(QFont(QStringLiteral("Arial"), 8));
    som.addLabel(QStringLiteral("TotaalLabel"), {15, y, 30, 4.5}, QStringLiteral("Totaal")).setFont(letter);
    // Label name and the column it stands under; these four keys have to exist in both column
    // tables.
    const std::pair<const char*, const char*> waarden[] = {
        {"TotaalGewichtQRLabel", "Kg"},
        {"TotaalStuksQRLabel", "Stuks"},
        {"TotaalOmzetQRLabel", "Omzet"},
        {"TotaalKlantenQRLabel", "Klanten"},
    };
    for (const auto& [naam, kolom] : waarden)
        som.addLabel(QString::fromLatin1(naam), KolomPlek(kolommen, kolom, y), QString()).setFont(letter).alignRight();
}

// The label names repeat those of maakTotaalRegel() and must change together with them.
void vulTotaalRegel(Band& som, double gewicht, double stuks, double omzet, double klanten) {
    ZetTekst(som, QStringLiteral("TotaalGewichtQRLabel"), formatFloat(kKiloMasker, gewicht));
    ZetTekst(som, QStringLiteral("TotaalStuksQRLabel"), formatFloat(kStuksMasker, stuks));
    ZetTekst(som, QStringLiteral("TotaalOmzetQRLabel"), formatFloat(kGeldMasker, omzet));
    ZetTekst(som, QStringLiteral("TotaalKlantenQRLabel"), formatFloat(kStuksMasker, klanten));
}

// Three framed boxes side by side, the shop's customers, transactions and spending per customer,
// and the stamps and discounts on the right; returns their height.
double maakDozen(Band& som, double y) {
    struct Doos {
        const char* naam;
        const char* tekst;
        const char* ontwerp;
    };
    const Doos dozen[] = {
        {"KlantenDoos", "Klanten :", ""},
        {"TransactiesDoos", "Transacties  :", ""},
        {"GemBestedingDoos", "Gem. besteding  :", "0.00"},
    };
    // Boxes of 44 with a gap of 2 start at 0, 46 and 92; the last ends at 136, clear of the stamps
    // at 145.
    double x = 0;
    for (const Doos& d : dozen) {
        const QString naam = QString::fromLatin1(d.naam);
        som.addShape(naam + QStringLiteral("Kader"), {x, y, 44, 8}, ShapeKind::Rectangle);
        som.addLabel(naam + QStringLiteral("Kop"), {x + 1.5, y + 1.75, 24, 4.5}, QString::fromLatin1(d.tekst));
        som.addLabel(naam + QStringLiteral("QRLabel"), {x + 25, y + 1.75, 17.5, 4.5}, QString::fromLatin1(d.ontwerp))
            .alignRight();
        x += 46;
    }
    MaakZegelsEnKorting(som, 145, y + 1.75);
    // A fixed height counted from y, not the lower edge: the caller adds its own y.
    return 33;
}

// The customers come from the window's totals but omzet from the caller's sum: 500 over 40
// customers gives 12.50 each. Without customers the division is skipped.
void vulDozen(Band& som, const TOverzichtTotalen& t, double omzet) {
    ZetTekst(som, QStringLiteral("KlantenDoosQRLabel"), formatFloat(kStuksMasker, t.TotaalKlanten));
    ZetTekst(som, QStringLiteral("TransactiesDoosQRLabel"), formatFloat(kStuksMasker, t.TotaalTransacties));
    ZetTekst(som, QStringLiteral("GemBestedingDoosQRLabel"),
             t.TotaalKlanten != 0 ? formatFloat(kGeldMasker, omzet / t.TotaalKlanten) : QStringLiteral("0.00"));
    VulZegelsEnKorting(som, t);
}

// The first text of a column returns in the name of the label that RegelQRBandBeforePrint() fills,
// Kg as KgQRLabel; rename both together.
const TRapportKolom kBediendeKolommen[] = {
    {"Nr", "Nr.", 0, 10, true},          {"Naam", "Naam", 13, 40, false},
    {"Kg", "Kg", 54, 20, true},          {"Stuks", "Stuks", 76, 16, true},
    {"Omzet", "Omzet", 94, 22, true},    {"OmzPerc", "Omz.%", 118, 14, true},
    {"Klanten", "Klanten", 134, 18, true}, {"GemPKlant", "Gem.p.klant", 154, 22, true},
};

} // namespace

// --- Per clerk

TOmzetKassaBediendeQuickReport::TOmzetKassaBediendeQuickReport(TOmzettenForm& venster)
    : venster_(venster), rijen_(TempTable) {
    OmzetKassaBediendeQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    // MaakOmzetKop() runs first and its result is where the column headings begin; theirs becomes
    // the height of the band.
    kop.height = MaakKolomKoppen(kop, MaakOmzetKop(kop, r.title), kBediendeKolommen);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 4.5;
    MaakRegelLabels(regel, kBediendeKolommen);
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    maakTotaalRegel(som, kBediendeKolommen, 1.5);
    // The boxes start at 9, below the total line that runs from 1.5 to 6; with their 33 the band
    // is 42 high.
    som.height = 9 + maakDozen(som, 9);
    som.beforePrint = [this](Band& b) { return SummaryQRBandBeforePrint(b); };
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaBediendeQuickReport::~TOmzetKassaBediendeQuickReport() {
    if (OmzetKassaBediendeQuickReport == this)
        OmzetKassaBediendeQuickReport = nullptr;
}

void TOmzetKassaBediendeQuickReport::OpenTabellen() {
    InBedrijf(TempTable, QStringLiteral("TempKBed.db"));
    InBedrijf(BediendeTable, QStringLiteral("Bediende.db"), QStringLiteral("Nummer"));
    // The names are read into memory here, so that a row needs no search in the clerk table.
    namen_ = LeesTeksten(BediendeTable, QStringLiteral("Nummer"), QStringLiteral("Naam"));
    TempTable.open();
}

void TOmzetKassaBediendeQuickReport::SluitTabellen() {
    TempTable.close();
}

void TOmzetKassaBediendeQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per bediende per week"), QStringLiteral("Omzet per bediende per datum"),
                 QStringLiteral("Omzet per bediende per periode")});
    // RegelQRBandBeforePrint() only adds, so a second print of the same report would double the
    // totals without this.
    SomOmzet = SomGewicht = SomStuks = SomKlanten = 0;
}

bool TOmzetKassaBediendeQuickReport::RegelQRBandBeforePrint(Band& band) {
    // The number as text is the key into namen_; a clerk not found there prints with an empty
    // name.
    const QString nummer = TempTable.fieldByName(QStringLiteral("BedNr")).asString();
    const double omzet = VierDecimalen(TempTable.fieldByName(QStringLiteral("Omzet")).asFloat());
    const double gewicht = TempTable.fieldByName(QStringLiteral("Gewicht")).asFloat();
    const double stuks = VierDecimalen(TempTable.fieldByName(QStringLiteral("Stuks")).asFloat());
    const double klanten = VierDecimalen(TempTable.fieldByName(QStringLiteral("Klanten")).asFloat());
    SomOmzet += omzet;
    SomGewicht += gewicht;
    SomStuks += stuks;
    SomKlanten += klanten;
    ZetTekst(band, QStringLiteral("NrQRLabel"), nummer);
    ZetTekst(band, QStringLiteral("NaamQRLabel"), namen_.value(nummer));
    ZetTekst(band, QStringLiteral("KgQRLabel"), formatFloat(kKiloMasker, gewicht));
    ZetTekst(band, QStringLiteral("StuksQRLabel"), formatFloat(kStuksMasker, stuks));
    ZetTekst(band, QStringLiteral("OmzetQRLabel"), formatFloat(kGeldMasker, omzet));
    // The share is of the window's total, as SomOmzet is still growing while the rows print.
    ZetTekst(band, QStringLiteral("OmzPercQRLabel"), OmzetAandeel(omzet, venster_.OverzichtTotalen.TotaalOmzet));
    ZetTekst(band, QStringLiteral("KlantenQRLabel"), formatFloat(kStuksMasker, klanten));
    ZetTekst(band, QStringLiteral("GemPKlantQRLabel"),
             klanten != 0 ? formatFloat(kGeldMasker, omzet / klanten) : QStringLiteral("0,00"));
    return true;
}

bool TOmzetKassaBediendeQuickReport::SummaryQRBandBeforePrint(Band& band) {
    // By now the detail rows have filled the sums; SomOmzet also feeds the average per customer in
    // the boxes.
    vulTotaalRegel(band, SomGewicht, SomStuks, SomOmzet, SomKlanten);
    vulDozen(band, venster_.OverzichtTotalen, SomOmzet);
    return true;
}

// --- Per hour

namespace {

// The order matches kUurVelden, since the constructor pairs the two by index: Gewicht stands under
// Kg.
const TRapportKolom kUurKolommen[] = {
    {"Kg", "Kg", 55, 22, true},      {"Stuks", "Stuks", 79, 18, true},   {"Omzet", "Omzet", 99, 24, true},
    {"OmzetPerc", "%", 125, 16, true}, {"Klanten", "Klanten", 143, 18, true},
};

// The texts of the hours 7 to 22 as they stand on the page (a one-digit hour after two spaces,
// and two before the 10:00 that ends hour 10 as well).
const char* const kUurTeksten[] = {
    "van  6:00 uur tot  7:00 uur",  "van  7:00 uur tot  8:00 uur",  "van  8:00 uur tot  9:00 uur",
    "van  9:00 uur tot  10:00 uur", "van 10:00 uur tot 11:00 uur", "van 11:00 uur tot 12:00 uur",
    "van 12:00 uur tot 13:00 uur",  "van 13:00 uur tot 14:00 uur", "van 14:00 uur tot 15:00 uur",
    "van 15:00 uur tot 16:00 uur",  "van 16:00 uur tot 17:00 uur", "van 17:00 uur tot 18:00 uur",
    "van 18:00 uur tot 19:00 uur",  "van 19:00 uur tot 20:00 uur", "van 20:00 uur tot 21:00 uur",
    "van 21:00 uur tot 22:00 uur",
};
// An hour is named by its end: 7 is the row from 6:00 to 7:00. Sixteen texts cover 22 - 7 + 1
// hours.
static_assert(std::size(kUurTeksten) == TOmzetKassaUurQuickReport::kLaatsteUur - TOmzetKassaUurQuickReport::kEersteUur + 1);

// The labels of an hour's row: "Gewicht7QRLabel" ... "Klanten22QRLabel", one per column.
const char* const kUurVelden[] = {"Gewicht", "Stuks", "Omzet", "OmzetPerc", "Klanten"};

// Serves both the creation and the filling of the labels, so their names stay equal; Omzet and 12
// give Omzet12QRLabel.
QString uurLabel(const char* veld, int uur) {
    return QString::fromLatin1(veld) + QString::number(uur) + QStringLiteral("QRLabel");
}

constexpr double kUurRij = 5;

} // namespace

// Hour 10 takes entry 3, the text from 9:00 to 10:00; an hour outside the range gives an empty
// text instead of a read past the table.
QString TOmzetKassaUurQuickReport::UurTekst(int uur) {
    return uur >= kEersteUur && uur <= kLaatsteUur ? QString::fromLatin1(kUurTeksten[uur - kEersteUur]) : QString();
}

TOmzetKassaUurQuickReport::TOmzetKassaUurQuickReport(TOmzettenForm& venster) : venster_(venster) {
    OmzetKassaUurQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);

    auto& kop = r.pageHeader();
    kop.height = MaakKolomKoppen(kop, MaakOmzetKop(kop, r.title), kUurKolommen);

    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    // Sixteen rows of 5 take y from 1 to 81; the total line lands at 84, the boxes at 92, and the
    // band is 92 + 33 = 125 high.
    double y = 1;
    for (int uur = kEersteUur; uur <= kLaatsteUur; ++uur, y += kUurRij) {
        som.addLabel(QStringLiteral("Uur%1Label").arg(uur), {0, y, 50, 4.5}, UurTekst(uur));
        for (std::size_t k = 0; k < std::size(kUurVelden); ++k)
            som.addLabel(uurLabel(kUurVelden[k], uur), KolomPlek(kUurKolommen, kUurKolommen[k].naam, y), QString())
                .alignRight();
    }
    y += 3;
    maakTotaalRegel(som, kUurKolommen, y);
    y += 8;
    som.height = y + maakDozen(som, y);
    som.beforePrint = [this](Band& b) { return SummaryQRBandBeforePrint(b); };
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaUurQuickReport::~TOmzetKassaUurQuickReport() {
    if (OmzetKassaUurQuickReport == this)
        OmzetKassaUurQuickReport = nullptr;
}

void TOmzetKassaUurQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per uur per week"), QStringLiteral("Omzet per uur per datum"),
                 QStringLiteral("Omzet per uur per periode")});
    // Needed here because the summary band adds to these sums rather than setting them.
    SomOmzet = SomGewicht = SomStuks = SomKlanten = 0;
}

bool TOmzetKassaUurQuickReport::SummaryQRBandBeforePrint(Band& band) {
    const TOmzettenForm& v = venster_;
    const double totaal = v.OverzichtTotalen.TotaalOmzet;
    for (int uur = kEersteUur; uur <= kLaatsteUur; ++uur) {
        // The arrays start with the hour that ends at 1:00, so hour 7 is at index 6 and hour 22 at
        // index 21.
        const std::size_t i = std::size_t(uur - 1);
        // The share of an hour is "0,00" also when the period's turnover cancels out to 0.
        const QString teksten[] = {
            formatFloat(kKiloMasker, v.UurGewicht[i]), formatFloat(kStuksMasker, v.UurStuks[i]),
            formatFloat(kGeldMasker, v.UurOmzet[i]),   OmzetAandeel(v.UurOmzet[i], totaal),
            formatFloat(kStuksMasker, v.UurKlanten[i]),
        };
        for (std::size_t k = 0; k < std::size(kUurVelden); ++k)
            ZetTekst(band, uurLabel(kUurVelden[k], uur), teksten[k]);
    }
    // The totals over all 24 hours, also those without a row of their own.
    for (std::size_t i = 0; i < TOmzettenForm::kUren; ++i) {
        // Turnover between 22:00 and 24:00, say, is in the total line but in no row, so the total
        // may differ from the sum of the rows above it.
        SomOmzet += v.UurOmzet[i];
        SomGewicht += v.UurGewicht[i];
        SomStuks += v.UurStuks[i];
        SomKlanten += v.UurKlanten[i];
    }
    vulTotaalRegel(band, SomGewicht, SomStuks, SomOmzet, SomKlanten);
    // Comes after the loop, because the average per customer needs the full SomOmzet.
    vulDozen(band, v.OverzichtTotalen, SomOmzet);
    return true;
}
