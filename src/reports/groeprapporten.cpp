/*
 * Lays out three printed turnover reports and fills them from their work tables. Each class
 * follows one path: the constructor builds the bands and hooks the callbacks, OpenTabellen loads
 * the descriptions and opens the work table, QuickRepBeforePrint sets the header and zeroes the
 * sums, the line callback prints a row and adds it up, and the summary callback prints what was
 * gathered. The totals therefore depend on the lines having passed first. Layout and filling meet
 * only through label names, so a name changed in one place must change in the other. OpenTabellen
 * has to precede the run and SluitTabellen to follow it.
 */
#include "reports/groeprapporten.h"

#include "platform/text/format.h"
#include "reports/omzetrapporten.h"

using pel::report::Band;
using pel::report::Element;
using pel::report::Report;
using pel::report::ShapeKind;
using pel::text::formatFloat;

TOmzetKassaHoofdGroepQuickReport* OmzetKassaHoofdGroepQuickReport = nullptr;
TOmzetKassaSubGroepQuickReport* OmzetKassaSubGroepQuickReport = nullptr;
TOmzetKassaAfrekenWijzeQuickReport* OmzetKassaAfrekenWijzeQuickReport = nullptr;

namespace {

// The columns of the till-group and subgroup reports.
const TRapportKolom kGroepKolommen[] = {
    {"Kode", "Kode", 0, 13, true},   {"Omschrijving", "Omschrijving", 15, 60, false},
    {"Kg", "Kg", 78, 22, true},      {"Stuks", "Stuks", 102, 18, true},
    {"Omzet", "Omzet", 122, 24, true}, {"OmzPerc", "Omz.%", 148, 16, true},
};

// Works on a copy, so the report's own font stays as it was.
QFont vet(const QFont& basis) {
    QFont f = basis;
    f.setBold(true);
    return f;
}

// "Totaal" with the weight, pieces and turnover labels "<naam>GewichtQRLabel", "<naam>StuksQRLabel"
// and "<naam>OmzetQRLabel" under their columns, a rule above them.
void totaalRegel(Band& band, const QString& naam, const std::optional<QFont>& letter) {
    // The rule starts at 78, the left edge of "Kg", and is 68 wide, which ends it at 146, the
    // right edge of "Omzet" (122 + 24). It has to move along when those columns do.
    band.addShape(naam + QStringLiteral("Lijn"), {78, 0.5, 68, 0.5}, ShapeKind::HorizontalLine);
    // Without a font given, the label keeps the one it already has.
    auto zet = [&](Element& e) {
        if (letter)
            e.setFont(*letter);
    };
    zet(band.addLabel(naam + QStringLiteral("TotaalLabel"), KolomPlek(kGroepKolommen, "Omschrijving", 1.5),
                      QStringLiteral("Totaal")));
    for (const char* k : {"Gewicht", "Stuks", "Omzet"}) {
        // The weight label is named after "Gewicht" while its column has the key "Kg"; for the
        // other two the label name and the column key are the same.
        const char* kolom = qstrcmp(k, "Gewicht") == 0 ? "Kg" : k;
        zet(band.addLabel(naam + QString::fromLatin1(k) + QStringLiteral("QRLabel"),
                          KolomPlek(kGroepKolommen, kolom, 1.5), QString())
                .alignRight());
    }
}

// The prefix must be the one given to totaalRegel: "SubTotaal" leads to "SubTotaalOmzetQRLabel".
// The order of the figures here is weight, pieces, turnover, unlike that in Regel; all are
// doubles, so a swap would compile unnoticed.
void vulTotaalRegel(Band& band, const QString& naam, double gewicht, double stuks, double omzet) {
    ZetTekst(band, naam + QStringLiteral("GewichtQRLabel"), formatFloat(kKiloMasker, gewicht));
    ZetTekst(band, naam + QStringLiteral("StuksQRLabel"), formatFloat(kStuksMasker, stuks));
    ZetTekst(band, naam + QStringLiteral("OmzetQRLabel"), formatFloat(kGeldMasker, omzet));
}

// The summary of the till-group and subgroup reports: the "Totaal" line and the blocks under it.
void maakGroepSamenvatting(Band& som) {
    som.name = QStringLiteral("SummaryQRBand");
    totaalRegel(som, QStringLiteral("Som"), std::nullopt);
    // The blocks start at 9, below the total line, and the value returned is added to that start,
    // so the band's height follows the blocks.
    som.height = 9 + MaakSamenvattingBlokken(som, 9);
}

// leesRegel fills this by position, so the order of the members matters.
struct Regel {
    double omzet, gewicht, stuks;
};

// The figures of a work-table line: turnover and pieces as money values of four decimals.
Regel leesRegel(pel::db::Table& t) {
    // The weight is taken as stored and does not go through VierDecimalen.
    return {VierDecimalen(t.fieldByName(QStringLiteral("Omzet")).asFloat()),
            t.fieldByName(QStringLiteral("Gewicht")).asFloat(),
            VierDecimalen(t.fieldByName(QStringLiteral("Stuks")).asFloat())};
}

// The share is taken against the total turnover passed in, which both callers take from the
// window, not against the sum of the lines printed so far.
void vulRegel(Band& band, const Regel& r, double totaalOmzet) {
    ZetTekst(band, QStringLiteral("KgQRLabel"), formatFloat(kKiloMasker, r.gewicht));
    ZetTekst(band, QStringLiteral("StuksQRLabel"), formatFloat(kStuksMasker, r.stuks));
    ZetTekst(band, QStringLiteral("OmzetQRLabel"), formatFloat(kGeldMasker, r.omzet));
    ZetTekst(band, QStringLiteral("OmzPercQRLabel"), OmzetAandeel(r.omzet, totaalOmzet));
}

} // namespace

// --- Per till group

TOmzetKassaHoofdGroepQuickReport::TOmzetKassaHoofdGroepQuickReport(TOmzettenForm& venster)
    : venster_(venster), rijen_(TempTable) {
    OmzetKassaHoofdGroepQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    // The inner call draws the shared header first, and its result is where the column headings
    // begin; the outer result becomes the band's height.
    kop.height = MaakKolomKoppen(kop, MaakOmzetKop(kop, r.title), kGroepKolommen);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 4.5;
    MaakRegelLabels(regel, kGroepKolommen);
    // The callbacks hold this, so the object must stay where it is for as long as QuickRep can
    // run.
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    maakGroepSamenvatting(r.summary());
    r.summary().beforePrint = [this](Band& b) { return SummaryQRBandBeforePrint(b); };
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaHoofdGroepQuickReport::~TOmzetKassaHoofdGroepQuickReport() {
    // Only the instance the pointer still names clears it, so a report made later keeps its own
    // registration.
    if (OmzetKassaHoofdGroepQuickReport == this)
        OmzetKassaHoofdGroepQuickReport = nullptr;
}

void TOmzetKassaHoofdGroepQuickReport::OpenTabellen() {
    InBedrijf(TempTable, QStringLiteral("TempKOH.db"));
    InBedrijf(ArtGpnKTable, QStringLiteral("ArtGpnK.db"), QStringLiteral("Kode"));
    // The descriptions are read into memory once, so that printing a line takes a lookup by the
    // text of the code instead of a seek in the table. TempTable stays open, because the report
    // draws its rows from it.
    groepen_ = LeesTeksten(ArtGpnKTable, QStringLiteral("Kode"), QStringLiteral("Omschrijving"));
    TempTable.open();
}

void TOmzetKassaHoofdGroepQuickReport::SluitTabellen() {
    TempTable.close();
}

void TOmzetKassaHoofdGroepQuickReport::QuickRepBeforePrint() {
    // The titles stand in the order week, date, period.
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per kassagroep per week"), QStringLiteral("Omzet per kassagroep per datum"),
                 QStringLiteral("Omzet per kassagroep per periode")});
    // Without this a second run of the same report object would add its lines to the sums of the
    // first.
    SomOmzet = SomGewicht = SomStuks = 0;
}

bool TOmzetKassaHoofdGroepQuickReport::RegelQRBandBeforePrint(Band& band) {
    // The report's field of the group, named as the report names it.
    const QString groep = QuickRep.context().value(QStringLiteral("hfdgroep")).toString();
    const Regel r = leesRegel(TempTable);
    // Adding up happens while printing, so the summary holds exactly the lines that passed through
    // here.
    SomOmzet += r.omzet;
    SomGewicht += r.gewicht;
    SomStuks += r.stuks;
    ZetTekst(band, QStringLiteral("KodeQRLabel"), groep);
    // A code without a description gives an empty text; the line can still be recognised by its
    // printed code.
    ZetTekst(band, QStringLiteral("OmschrijvingQRLabel"), groepen_.value(groep));
    vulRegel(band, r, venster_.OverzichtTotalen.TotaalOmzet);
    return true;
}

bool TOmzetKassaHoofdGroepQuickReport::SummaryQRBandBeforePrint(Band& band) {
    vulTotaalRegel(band, QStringLiteral("Som"), SomGewicht, SomStuks, SomOmzet);
    // The blocks get the window's totals as well as the turnover summed from the lines.
    VulSamenvattingBlokken(band, venster_.OverzichtTotalen, SomOmzet);
    return true;
}

// --- Per subgroup

TOmzetKassaSubGroepQuickReport::TOmzetKassaSubGroepQuickReport(TOmzettenForm& venster)
    : venster_(venster), rijen_(TempTable) {
    OmzetKassaSubGroepQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    kop.height = MaakKolomKoppen(kop, MaakOmzetKop(kop, r.title), kGroepKolommen);

    // A header where a main group begins (not repeated on the page it runs on to), a footer
    // after its last subgroup.
    auto& groep = r.addGroup(QStringLiteral("HoofdgroepQRGroup"), QStringLiteral("Hoofdgroep"));
    // The group breaks on the field Hoofdgroep, so the rows must arrive with equal codes together:
    // the sequence 1, 2, 1 would give main group 1 two headers and two subtotals.
    auto& groepKop = groep.header();
    groepKop.name = QStringLiteral("HoofdgroepQRBand");
    groepKop.height = 7;
    QFont onderstreept = vet(r.font);
    onderstreept.setUnderline(true);
    groepKop.addLabel(QStringLiteral("HoofdgroepQRLabel"), {0, 1, 100, 5}, QString()).setFont(onderstreept);
    groepKop.beforePrint = [this](Band& b) { return HoofdgroepQRBandBeforePrint(b); };

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 4.5;
    // The subgroup's description from under "Kode" on; its code is not printed.
    MaakRegelLabels(regel, kGroepKolommen, {"Kode", "Omschrijving"});
    // Takes the place of the two labels left out above, under the name RegelQRBandBeforePrint
    // fills. Its width of 75 stops just short of "Kg" at 78.
    regel.addLabel(QStringLiteral("OmschrijvingQRLabel"), {0, 0, 75, regel.height}, QString());
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    auto& voet = groep.footer();
    voet.name = QStringLiteral("HoofdgroepFooterQRBand");
    voet.height = 8;
    // The bold font sets the subtotal apart from the total in the summary, which passes no font.
    totaalRegel(voet, QStringLiteral("SubTotaal"), vet(r.font));
    voet.beforePrint = [this](Band& b) { return HoofdgroepFooterQRBandBeforePrint(b); };
    voet.afterPrint = [this](Band& b) { HoofdgroepFooterQRBandAfterPrint(b); };

    maakGroepSamenvatting(r.summary());
    r.summary().beforePrint = [this](Band& b) { return SummaryQRBandBeforePrint(b); };
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaSubGroepQuickReport::~TOmzetKassaSubGroepQuickReport() {
    if (OmzetKassaSubGroepQuickReport == this)
        OmzetKassaSubGroepQuickReport = nullptr;
}

void TOmzetKassaSubGroepQuickReport::OpenTabellen() {
    InBedrijf(TempTable, QStringLiteral("TempKSub.db"));
    InBedrijf(ArtikelGroepenTable, QStringLiteral("artgpn.db"), QStringLiteral("Kode"));
    InBedrijf(ProduktieGroepenTable, QStringLiteral("prdgpn.DB"), QStringLiteral("Kode"));
    subgroepen_ = LeesTeksten(ArtikelGroepenTable, QStringLiteral("Kode"), QStringLiteral("Omschrijving"));
    // Main group and subgroup codes are kept in separate maps, as the same code may occur in both
    // tables with another description.
    hoofdgroepen_ = LeesTeksten(ProduktieGroepenTable, QStringLiteral("Kode"), QStringLiteral("Omschrijving"));
    TempTable.open();
}

void TOmzetKassaSubGroepQuickReport::SluitTabellen() {
    TempTable.close();
}

void TOmzetKassaSubGroepQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per subgroep per week"), QStringLiteral("Omzet per subgroep per datum"),
                 QStringLiteral("Omzet per subgroep per periode")});
    // The footer zeroes the group sums after printing, but a run broken off inside a main group
    // would leave a part behind for the next run.
    GroepOmzet = GroepGewicht = GroepStuks = 0;
    SomOmzet = SomGewicht = SomStuks = 0;
}

bool TOmzetKassaSubGroepQuickReport::HoofdgroepQRBandBeforePrint(Band& band) {
    // The heading comes from the row TempTable stands on, so it has to be a row of the group that
    // begins. A code without a description leaves the heading empty.
    const QString hoofdgroep = TempTable.fieldByName(QStringLiteral("Hoofdgroep")).asString();
    ZetTekst(band, QStringLiteral("HoofdgroepQRLabel"), hoofdgroepen_.value(hoofdgroep));
    return true;
}

bool TOmzetKassaSubGroepQuickReport::RegelQRBandBeforePrint(Band& band) {
    const QString subgroep = TempTable.fieldByName(QStringLiteral("Subgroep")).asString();
    const Regel r = leesRegel(TempTable);
    // Each line counts in both sets of sums. Main group 1 with lines of 10 and 20 and main group 2
    // with a line of 5 give subtotals of 30 and 5 and a total of 35.
    GroepOmzet += r.omzet;
    SomOmzet += r.omzet;
    GroepGewicht += r.gewicht;
    SomGewicht += r.gewicht;
    GroepStuks += r.stuks;
    SomStuks += r.stuks;
    // The code is not printed here, so a subgroup without a description shows its figures only.
    ZetTekst(band, QStringLiteral("OmschrijvingQRLabel"), subgroepen_.value(subgroep));
    vulRegel(band, r, venster_.OverzichtTotalen.TotaalOmzet);
    return true;
}

bool TOmzetKassaSubGroepQuickReport::HoofdgroepFooterQRBandBeforePrint(Band& band) {
    // Prints the gathered sums and reads nothing from TempTable, so it does not matter on which
    // row the table stands by now.
    vulTotaalRegel(band, QStringLiteral("SubTotaal"), GroepGewicht, GroepStuks, GroepOmzet);
    return true;
}

void TOmzetKassaSubGroepQuickReport::HoofdgroepFooterQRBandAfterPrint(Band&) {
    // Done after printing, since the footer still needs the figures; without it the next main
    // group would start with those of this one. The Som fields run on to the summary.
    GroepOmzet = GroepGewicht = GroepStuks = 0;
}

bool TOmzetKassaSubGroepQuickReport::SummaryQRBandBeforePrint(Band& band) {
    vulTotaalRegel(band, QStringLiteral("Som"), SomGewicht, SomStuks, SomOmzet);
    VulSamenvattingBlokken(band, venster_.OverzichtTotalen, SomOmzet);
    return true;
}

// --- Per payment method

namespace {

// The first text of a column is its key: the line callback fills the key plus "QRLabel", and the
// summary places its figures by the keys "Aantal" and "Bedrag".
const TRapportKolom kAfrekenKolommen[] = {
    {"Nr", "Nr.", 0, 12, true},
    {"Naam", "Naam", 15, 65, false},
    {"Aantal", "Aantal", 85, 25, true},
    {"Bedrag", "Bedrag", 115, 30, true},
};

} // namespace

TOmzetKassaAfrekenWijzeQuickReport::TOmzetKassaAfrekenWijzeQuickReport(TOmzettenForm& venster)
    : venster_(venster), rijen_(TempTable) {
    OmzetKassaAfrekenWijzeQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Times New Roman"), 10); // as the total report, whose block it prints
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    kop.name = QStringLiteral("QRBand1");
    kop.height = MaakKolomKoppen(kop, MaakOmzetKop(kop, r.title), kAfrekenKolommen);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    regel.height = 5;
    MaakRegelLabels(regel, kAfrekenKolommen);
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    // "Totaal" with a single rule above and a double rule below its two figures.
    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    const QFont totaal(QStringLiteral("Times New Roman"), 12, QFont::Bold);
    som.addLabel(QStringLiteral("TotaalLabel"), {15, 1.5, 40, 6}, QStringLiteral("Totaal")).setFont(totaal);
    for (const char* k : {"Aantal", "Bedrag"}) {
        // The figure takes 1.5 to 7.5 in height, which leaves room for the rule at 0.5 above it
        // and the two rules at 8 and 9 below it. Position and width come from the column, so the
        // rules move along with it.
        const QRectF plek = KolomPlek(kAfrekenKolommen, k, 1.5, 6);
        const QString naam = QString::fromLatin1(k);
        som.addShape(naam + QStringLiteral("BovenLijn"), {plek.x(), 0.5, plek.width(), 0.5}, ShapeKind::HorizontalLine);
        som.addLabel(QStringLiteral("Totaal") + naam + QStringLiteral("QRLabel"), plek, QString())
            .setFont(totaal)
            .alignRight();
        som.addShape(naam + QStringLiteral("OnderLijn1"), {plek.x(), 8, plek.width(), 0.5}, ShapeKind::HorizontalLine);
        som.addShape(naam + QStringLiteral("OnderLijn2"), {plek.x(), 9, plek.width(), 0.5}, ShapeKind::HorizontalLine);
    }
    // The shop-totals block starts at 14, clear of the lower rules, and 2 is kept free under it: a
    // block of 40 makes the band 56 high.
    som.height = 14 + MaakWinkelTotaalBlok(som, 14) + 2;
    som.beforePrint = [this](Band& b) { return SummaryQRBandBeforePrint(b); };
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaAfrekenWijzeQuickReport::~TOmzetKassaAfrekenWijzeQuickReport() {
    if (OmzetKassaAfrekenWijzeQuickReport == this)
        OmzetKassaAfrekenWijzeQuickReport = nullptr;
}

void TOmzetKassaAfrekenWijzeQuickReport::OpenTabellen() {
    InBedrijf(TempTable, QStringLiteral("TempKAfr.db"));
    InBedrijf(AfrekenWijzeTable, QStringLiteral("Afreken.db"), QStringLiteral("Nummer"));
    // The map is keyed by the text of Nummer, with which the line callback looks up the text of
    // AfrekenWijze; the two must be written alike to match.
    wijzen_ = LeesTeksten(AfrekenWijzeTable, QStringLiteral("Nummer"), QStringLiteral("Omschrijving"));
    TempTable.open();
}

void TOmzetKassaAfrekenWijzeQuickReport::SluitTabellen() {
    TempTable.close();
}

void TOmzetKassaAfrekenWijzeQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per afrekenwijze per week"), QStringLiteral("Omzet per afrekenwijze per datum"),
                 QStringLiteral("Omzet per afrekenwijze per periode")});
    // Zeroed for each run, as the line callback only ever adds.
    SomBedrag = SomAantal = 0;
}

bool TOmzetKassaAfrekenWijzeQuickReport::RegelQRBandBeforePrint(Band& band) {
    const QString nummer = TempTable.fieldByName(QStringLiteral("AfrekenWijze")).asString();
    // Amount and count are brought to four decimals before they are added, so the total is the sum
    // of the same values the lines are formatted from.
    const double bedrag = VierDecimalen(TempTable.fieldByName(QStringLiteral("Bedrag")).asFloat());
    const double aantal = VierDecimalen(TempTable.fieldByName(QStringLiteral("Aantal")).asFloat());
    SomBedrag += bedrag;
    SomAantal += aantal;
    ZetTekst(band, QStringLiteral("NrQRLabel"), nummer);
    ZetTekst(band, QStringLiteral("NaamQRLabel"), wijzen_.value(nummer));
    ZetTekst(band, QStringLiteral("AantalQRLabel"), formatFloat(kStuksMasker, aantal));
    ZetTekst(band, QStringLiteral("BedragQRLabel"), formatFloat(kGeldMasker, bedrag));
    return true;
}

bool TOmzetKassaAfrekenWijzeQuickReport::SummaryQRBandBeforePrint(Band& band) {
    ZetTekst(band, QStringLiteral("TotaalAantalQRLabel"), formatFloat(kStuksMasker, SomAantal));
    ZetTekst(band, QStringLiteral("TotaalBedragQRLabel"), formatFloat(kGeldMasker, SomBedrag));
    // The block takes its figures from the window, not from the sums of the lines above it.
    VulWinkelTotaalBlok(QuickRep, venster_);
    return true;
}
