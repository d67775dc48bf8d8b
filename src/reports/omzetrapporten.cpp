/*
 * Lays out and fills two printed turnover reports, one with a line per PLU and one with a block of
 * shop totals. The Maak functions place named elements on a band; the Vul and Zet functions later
 * find them by the same names and write the texts, so the layout must come first and the names
 * must match on both sides. A report builds its layout in its constructor and reads the period and
 * the totals from its window just before printing. The PLU report also walks TempKO.db and adds up
 * the lines it prints for its own summary.
 */
#include "reports/omzetrapporten.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "platform/text/format.h"
#include "platform/widgets/dateedit.h"
#include "reports/omzetten.h"

#include <QComboBox>

#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <optional>
#include <functional>

using pel::report::Band;
using pel::report::Report;
using pel::report::ShapeKind;
using pel::report::SystemField;
using pel::text::formatFloat;

// These point to the report built last. A destructor clears its pointer only while that still
// points to the dying report, so removing an older one does not drop a newer one.
TOmzetKassaPluQuickReport* OmzetKassaPluQuickReport = nullptr;
TOmzetTotaalQuickReport* OmzetTotaalQuickReport = nullptr;

// Shared number masks: money with two decimals, kilos with three, pieces with none.
const QString kGeldMasker = QStringLiteral("###,###,##0.00");
const QString kKiloMasker = QStringLiteral("###,###,##0.000");
const QString kStuksMasker = QStringLiteral("###,###,##0");

namespace {

const QString kNulAandeel = QStringLiteral("0,00"); // a share of nothing, and an average over nothing
// References, so these short names follow the shared masks without a second copy of the text.
const QString& kGeld = kGeldMasker;
const QString& kKilo = kKiloMasker;
const QString& kStuks = kStuksMasker;

// The five VAT labels of a summary block, under the same names in every report.
void zetBtwTotalen(const std::function<void(const char*, const QString&)>& zet, const TOverzichtTotalen& t) {
    // Takes a setter instead of a band, so that a summary band and the whole total report can both
    // use it. The zero class has a basis but no VAT amount, hence five labels for three classes.
    zet("BtwBasisLaagQRLabel", formatFloat(kGeld, t.TotaalBasisLaag));
    zet("BtwLaagQRLabel", formatFloat(kGeld, t.TotaalBtwLaag));
    zet("BtwBasisHoogQRLabel", formatFloat(kGeld, t.TotaalBasisHoog));
    zet("BtwHoogQRLabel", formatFloat(kGeld, t.TotaalBtwHoog));
    zet("BtwBasisNulQRLabel", formatFloat(kGeld, t.TotaalBasisNul));
}

} // namespace

namespace {

// The share of deel in geheel in percent; none of nothing.
std::optional<double> aandeel(double deel, double geheel) {
    // Empty rather than 0 when the whole is zero: no division takes place and the caller chooses
    // the text. 50 of 400 gives 12.5.
    return geheel != 0 ? std::optional<double>(deel / geheel * 100.0) : std::nullopt;
}

} // namespace

QString OmzetAandeel(double deel, double geheel) {
    const std::optional<double> procent = aandeel(deel, geheel);
    return procent ? formatFloat(kGeld, *procent) : kNulAandeel;
}

// There and back through the units of SomEenheden, so a value loses whatever those units cannot
// hold before it goes into further sums.
double VierDecimalen(double waarde) {
    return UitSomEenheden(SomEenheden(waarde));
}

// Binds the table to the main data module's session and database without opening it; opening and
// closing stay with the caller. With an empty index name the table's index setting is left as it
// was.
void InBedrijf(pel::db::Table& t, const QString& naam, const QString& index) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabase(&HoofdDataModule->RuvoDatabase);
    t.setTableName(naam);
    if (!index.isEmpty())
        t.setIndexFieldNames(index);
}

// Reads a whole table into a map from key text to description. The table must be bound already and
// is opened here. Rows with a null key are skipped; when a key occurs twice, the later row
// replaces the earlier one.
QHash<QString, QString> LeesTeksten(pel::db::Table& t, const QString& sleutel, const QString& tekst) {
    QHash<QString, QString> teksten;
    t.open();
    // Closes the table on every way out, also when a field lookup or a read throws.
    const auto sluiten = qScopeGuard([&t] { t.close(); });
    // Looked up once before the loop; the field objects give the value of the row the cursor
    // stands on.
    pel::db::Field& s = t.fieldByName(sleutel);
    pel::db::Field& v = t.fieldByName(tekst);
    for (t.first(); !t.eof(); t.next())
        if (!s.isNull())
            teksten.insert(s.asString(), v.asString());
    return teksten;
}

// An unknown name raises ReportError, so a mistyped column shows up while the layout is built and
// not as a label in the wrong place.
QRectF KolomPlek(TRapportKolommen kolommen, const char* naam, double y, double hoogte) {
    for (const TRapportKolom& k : kolommen)
        if (qstrcmp(k.naam, naam) == 0)
            return {k.x, y, k.breedte, hoogte};
    throw pel::report::ReportError(QStringLiteral("Het rapport kent geen kolom '%1'.").arg(QString::fromLatin1(naam)));
}

// Draws the headings between two lines and returns the first free height below them. From y = 24
// the lines lie at 24 and 30.5 with the texts at 25, and the result is 32, which leaves 1 free
// under the second line.
double MaakKolomKoppen(Band& kop, double y, TRapportKolommen kolommen) {
    kop.addShape(QStringLiteral("KopLijn1"), {0, y, 190, 0.5}, ShapeKind::HorizontalLine);
    for (const TRapportKolom& k : kolommen) {
        auto& e = kop.addLabel(QString::fromLatin1(k.naam) + QStringLiteral("Kop"), {k.x, y + 1, k.breedte, 5},
                               QString::fromLatin1(k.kop));
        if (k.rechts)
            e.alignRight();
    }
    kop.addShape(QStringLiteral("KopLijn2"), {0, y + 6.5, 190, 0.5}, ShapeKind::HorizontalLine);
    return y + 8;
}

// Adds the empty value labels that are later found as "<naam>QRLabel". They take the band's
// height, so that must be set first. Columns named in behalve get no label here; the names are
// compared as text, not as pointers.
void MaakRegelLabels(Band& regel, TRapportKolommen kolommen, std::initializer_list<const char*> behalve) {
    for (const TRapportKolom& k : kolommen) {
        if (std::any_of(behalve.begin(), behalve.end(), [&k](const char* b) { return qstrcmp(b, k.naam) == 0; }))
            continue;
        auto& e = regel.addLabel(QString::fromLatin1(k.naam) + QStringLiteral("QRLabel"),
                                 {k.x, 0, k.breedte, regel.height}, QString());
        if (k.rechts)
            e.alignRight();
    }
}

// The element must already be on this band under exactly this name.
void ZetTekst(Band& band, const QString& naam, const QString& tekst) {
    band.element(naam).text = tekst;
}

namespace {

// A caption and its value label, "<naam>Kop" and "<naam>QRLabel".
void bijschrift(Band& som, const char* naam, const char* tekst, double x, double y, double breedte, double waardeX,
                double waardeBreedte, const QString& ontwerp = QString()) {
    // The caption is fixed text; ontwerp is what the value label holds until a Vul function
    // replaces it.
    som.addLabel(QString::fromLatin1(naam) + QStringLiteral("Kop"), {x, y, breedte, 4.5}, QString::fromLatin1(tekst));
    som.addLabel(QString::fromLatin1(naam) + QStringLiteral("QRLabel"), {waardeX, y, waardeBreedte, 4.5}, ontwerp)
        .alignRight();
}

} // namespace

// Six rows 5 apart, each 4.5 high, so the block ends at y + 29.5; it is 23 wide.
// VulZegelsEnKorting fills the four value labels.
void MaakZegelsEnKorting(Band& som, double x, double y) {
    som.addLabel(QStringLiteral("ZegelsKop"), {x, y, 22, 4.5}, QStringLiteral("Zegels"));
    bijschrift(som, "ZegelAantal", "A:", x, y + 5, 5, x + 5, 18);
    bijschrift(som, "ZegelBedrag", "B:", x, y + 10, 5, x + 5, 18);
    som.addLabel(QStringLiteral("KortingKop"), {x, y + 15, 22, 4.5}, QStringLiteral("Korting"));
    bijschrift(som, "KortingAantal", "A:", x, y + 20, 5, x + 5, 18);
    bijschrift(som, "KortingBedrag", "B:", x, y + 25, 5, x + 5, 18);
}

// Expects the labels of MaakZegelsEnKorting on the same band.
void VulZegelsEnKorting(Band& som, const TOverzichtTotalen& t) {
    ZetTekst(som, QStringLiteral("ZegelAantalQRLabel"), formatFloat(kStuks, t.TotaalZegelAantal));
    ZetTekst(som, QStringLiteral("ZegelBedragQRLabel"), formatFloat(kGeld, t.TotaalZegelBedrag));
    ZetTekst(som, QStringLiteral("KortingAantalQRLabel"), formatFloat(kStuks, t.TotaalKortingAantal));
    ZetTekst(som, QStringLiteral("KortingBedragQRLabel"), formatFloat(kGeld, t.TotaalKortingBedrag));
}

// Places three columns side by side from height b, with the labels that VulSamenvattingBlokken
// fills, and returns the height they take.
double MaakSamenvattingBlokken(Band& som, double b) {
    // Left: customers, spending per customer, transactions.
    bijschrift(som, "Klanten", "Klanten", 0, b, 24, 24, 24);
    bijschrift(som, "GemBesteding", "Gem.besteding", 0, b + 5, 24, 24, 24, QStringLiteral("0.00"));
    bijschrift(som, "Transacties", "Transacties", 0, b + 10, 24, 24, 24);
    // Middle: the VAT totals.
    som.addLabel(QStringLiteral("BtwTotalenKop"), {56, b, 26, 4.5}, QStringLiteral("BTW-Totalen"));
    som.addLabel(QStringLiteral("BasisKop"), {82, b, 24, 4.5}, QStringLiteral("Basis")).alignRight();
    som.addLabel(QStringLiteral("BedragKop"), {108, b, 24, 4.5}, QStringLiteral("Bedrag")).alignRight();
    const char* klassen[] = {"L", "H", "N"};
    const char* namen[] = {"Laag", "Hoog", "Nul"};
    // Rows at b + 5, b + 10 and b + 15. The label names are put together from namen and must come
    // out as zetBtwTotalen writes them, for instance BtwBasisLaagQRLabel.
    for (int i = 0; i < 3; ++i) {
        const double yy = b + 5 + 5 * i;
        som.addLabel(QStringLiteral("Btw%1Kop").arg(QString::fromLatin1(namen[i])), {56, yy, 20, 4.5},
                     QString::fromLatin1(klassen[i]));
        som.addLabel(QStringLiteral("BtwBasis%1QRLabel").arg(QString::fromLatin1(namen[i])), {82, yy, 24, 4.5}, QString())
            .alignRight();
        if (i < 2)
            som.addLabel(QStringLiteral("Btw%1QRLabel").arg(QString::fromLatin1(namen[i])), {108, yy, 24, 4.5},
                         QString())
                .alignRight();
    }
    // Right: stamps and discounts.
    MaakZegelsEnKorting(som, 140, b);
    // The stamps and discounts column is the longest and ends at b + 29.5, so 31 leaves a margin
    // of 1.5 below it.
    return 31;
}

// The turnover is passed apart from the totals, so the caller decides which amount is spread over
// the customers.
void VulSamenvattingBlokken(Band& som, const TOverzichtTotalen& t, double omzet) {
    const auto zet = [&som](const char* naam, const QString& tekst) { ZetTekst(som, QString::fromLatin1(naam), tekst); };
    zet("KlantenQRLabel", formatFloat(kStuks, t.TotaalKlanten));
    // 500.00 over 40 customers gives 12.50; without customers a fixed text avoids dividing by
    // zero.
    zet("GemBestedingQRLabel", t.TotaalKlanten != 0 ? formatFloat(kGeld, omzet / t.TotaalKlanten) : QStringLiteral("0.00"));
    zet("TransactiesQRLabel", formatFloat(kStuks, t.TotaalTransacties));
    zetBtwTotalen(zet, t);
    VulZegelsEnKorting(som, t);
}

// Returns 24 as the first free height, since the period label runs from 18 to 23. Company, title
// and period are filled by ZetOmzetKop; the date and the page number are system fields.
double MaakOmzetKop(Band& band, const QString& titel) {
    band.addLabel(QStringLiteral("BedrijfLabel"), {0, 0, 110, 5}, QString());
    band.addSystemData(QStringLiteral("DatumData"), {130, 0, 60, 5}, SystemField::Date, QStringLiteral("Datum : "))
        .alignRight();
    band.addSystemData(QStringLiteral("BladnrData"), {130, 5, 60, 5}, SystemField::PageNumber,
                       QStringLiteral("Bladnr. "))
        .alignRight();
    band.addLabel(QStringLiteral("TitelLabel"), {0, 10, 190, 7}, titel)
        .setFont(QFont(QStringLiteral("Times New Roman"), 14, QFont::Bold))
        .alignCenter();
    band.addLabel(QStringLiteral("PeriodeLabel"), {50, 18, 90, 5}, QString()).alignCenter();
    return 24;
}

// Dereferences the window's Periode, so that must be set before a report prints.
void ZetOmzetKop(Report& r, const TOmzettenForm& venster, const TOmzetTitels& titels) {
    ZetOmzetKop(r, *venster.Periode, titels);
}

// Expects the elements of MaakOmzetKop in the report. The kind of period decides both which of the
// three titles is used and how the period is written out.
void ZetOmzetKop(Report& r, const PeriodeSelectie& p, const TOmzetTitels& titels) {
    r.element(QStringLiteral("BedrijfLabel")).text = HuidigBedrijfNaam;
    // Starts as the week title, so the Week case has just the period text to set.
    QString titel = titels.Week;
    QString periode;
    switch (p.Soort()) {
    case PeriodeSoort::Week:
        periode = QStringLiteral("Week : ") + QString::number(p.GekozenWeek);
        break;
    case PeriodeSoort::Datum:
        titel = titels.Datum;
        // Takes the text as it stands in the edit, so the report shows the date in the window's
        // own notation.
        periode = QStringLiteral("Datum : ") + p.DatumEdit->editText();
        break;
    case PeriodeSoort::Van:
        titel = titels.Periode;
        periode = QStringLiteral("Vanaf : ") + p.VanDatumEdit->editText() + QStringLiteral(" t/m ") +
                  p.TotEnMetDatumEdit->editText();
        break;
    }
    r.title = titel; // the preview's caption and the print job's name too
    r.element(QStringLiteral("TitelLabel")).text = titel;
    r.element(QStringLiteral("PeriodeLabel")).text = periode;
}

// --- The PLU report

namespace {

// Name, heading, left edge, width and right alignment per column. Neighbours keep a gap of at
// least 1, and the last ends at 181 + 9 = 190, where the header lines end too. The order is also
// that of the texts in RegelQRBandBeforePrint, so moving a column means moving its text.
const TRapportKolom kPluKolommen[] = {
    {"Kode", "Kode", 0, 13, true},          {"Omschrijving", "Omschrijving", 15, 45, false},
    {"GemPrs", "Gem.prs", 61, 17, true},    {"Kg", "Kg", 79, 19, true},
    {"Stuks", "Stuks", 99, 15, true},       {"Omzet", "Omzet", 115, 22, true},
    {"BrutoWinst", "Bruto-winst", 138, 20, true}, {"GewPerc", "Gew.%", 159, 10, true},
    {"OmzPerc", "Omz.%", 170, 10, true},    {"BrwPerc", "Brw.%", 181, 9, true},
};

QRectF plek(const char* naam, double y) {
    return KolomPlek(kPluKolommen, naam, y);
}

const QString kBrwPerc = QStringLiteral("0.0");

} // namespace

// For the Kg column of the lines; the total below it is written with kKiloMasker.
const QString kKgKolom = QStringLiteral("##,###,##0.000");

// The callbacks set here hold this, so the report must stay at the same address for as long as it
// can print.
TOmzetKassaPluQuickReport::TOmzetKassaPluQuickReport(TOmzettenForm& venster)
    : venster_(venster), rijen_(TempTable), geld_(kGeld), kg_(kKgKolom), stuks_(kStuks), brwPerc_(kBrwPerc) {
    OmzetKassaPluQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 8);
    // The rows of TempTable drive the detail band, one call of RegelQRBandBeforePrint per row.
    r.setRowSource(&rijen_);

    auto& kop = r.pageHeader();
    const double y = MaakOmzetKop(kop, r.title);
    // Uses the room left of the period label, which starts at 50 on the same height.
    kop.addLabel(QStringLiteral("KassagroepQRLabel"), {0, 18, 50, 5}, QString());
    // The headings start at 24 and take 8, so the page header becomes 32 high.
    kop.height = MaakKolomKoppen(kop, y, kPluKolommen);

    auto& regel = r.detail();
    regel.name = QStringLiteral("RegelQRBand");
    // Must precede MaakRegelLabels, which gives the labels this height.
    regel.height = 4.5;
    MaakRegelLabels(regel, kPluKolommen);
    // Kept in column order once the labels exist, so a line is filled by index without looking up
    // ten names per row.
    regelLabels_ = RegelLabels(regel, kPluKolommen);
    regel.beforePrint = [this](Band& b) { return RegelQRBandBeforePrint(b); };

    auto& som = r.summary();
    som.name = QStringLiteral("SummaryQRBand");
    // Runs from 79 to 190, from the Kg column to the right edge.
    som.addShape(QStringLiteral("SomLijn"), {79, 0.5, 111, 0.5}, ShapeKind::HorizontalLine);
    som.addLabel(QStringLiteral("TotaalLabel"), plek("Omschrijving", 1.5), QStringLiteral("Totaal"));
    som.addLabel(QStringLiteral("SomGewichtQRLabel"), plek("Kg", 1.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomStuksQRLabel"), plek("Stuks", 1.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomOmzetQRLabel"), plek("Omzet", 1.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomBrutoWinstQRLabel"), plek("BrutoWinst", 1.5), QString()).alignRight();
    som.addLabel(QStringLiteral("SomBrwPercQRLabel"), plek("BrwPerc", 1.5), QStringLiteral("0.0")).alignRight();
    // The blocks start at 9, under the row of totals, and take 31, so the band becomes 40 high.
    som.height = 9 + MaakSamenvattingBlokken(som, 9);
    som.beforePrint = [this](Band& band) { return SummaryQRBandBeforePrint(band); };

    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetKassaPluQuickReport::~TOmzetKassaPluQuickReport() {
    if (OmzetKassaPluQuickReport == this)
        OmzetKassaPluQuickReport = nullptr;
}

// Must come before a print run, because QuickRepBeforePrint takes its field references from
// TempTable.
void TOmzetKassaPluQuickReport::OpenTabellen() {
    InBedrijf(TempTable, QStringLiteral("TempKO.db"));
    TempTable.open();
}

void TOmzetKassaPluQuickReport::SluitTabellen() {
    TempTable.close();
}

void TOmzetKassaPluQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet per plu per week"), QStringLiteral("Omzet per plu per datum"),
                 QStringLiteral("Omzet per plu per periode")});
    QuickRep.element(QStringLiteral("KassagroepQRLabel")).text =
        QStringLiteral("Kassagroep: ") + venster_.KassagroepComboBox->currentText();
    // Back to zero for a new run; otherwise printing after a preview would count the lines twice.
    SomOmzet = SomGewicht = SomStuks = SomBrutoWinst = SomNetto = 0;
    // Looked up again for each run, so the references belong to the table as it is open now.
    // RegelQRBandBeforePrint reads its rows through them.
    velden_.emplace(TempTable);
}

// Finds the four fields by name once, so that reading a row needs no search by name. The table
// must outlive this object.
TWerkRegelVelden::TWerkRegelVelden(pel::db::Table& werk)
    : ArtNr(werk.fieldByName(QStringLiteral("ArtNr"))), Omzet(werk.fieldByName(QStringLiteral("Omzet"))),
      Gewicht(werk.fieldByName(QStringLiteral("Gewicht"))), Stuks(werk.fieldByName(QStringLiteral("Stuks"))) {}

// Gives the labels in the order of the columns; they must already be on the band.
std::vector<pel::report::Element*> RegelLabels(Band& regel, TRapportKolommen kolommen) {
    std::vector<pel::report::Element*> labels;
    for (const TRapportKolom& k : kolommen)
        labels.push_back(&regel.element(QString::fromLatin1(k.naam) + QStringLiteral("QRLabel")));
    return labels;
}

// Fills one line, or returns false to leave it out. A line left out is not added to the sums
// either, so the Som fields cover what is printed. Needs velden_, which QuickRepBeforePrint sets.
bool TOmzetKassaPluQuickReport::RegelQRBandBeforePrint(Band&) {
    const TWerkRegelVelden& v = *velden_;
    const int plu = int(v.ArtNr.asInteger());
    const TPassArtikel& a = venster_.PassArtikel(plu);
    const QString& omschrijving = a.Omschrijving;
    // The till-group choice filters the printed lines only.
    if (venster_.GekozenKassagroep != 0 && a.ArtikelgroepKassa != venster_.GekozenKassagroep)
        return false;
    const double omzet = v.Omzet.asFloat();
    const double gewicht = v.Gewicht.asFloat();
    const double stuks = v.Stuks.asFloat();

    double netto = 0, winst = 0, perc = 0;
    // Without an article or a cost price, profit and net stay 0 while the turnover still counts in
    // SomOmzet. The overall profit percentage therefore rests on the rows whose cost price is
    // known.
    if (a.Bestaat && !a.Kostprijs.isNull()) {
        // Net and cost go through VierDecimalen before they are subtracted, so the sums add up the
        // same values as the lines are made from.
        const TNettoEnKost nk = NettoEnKost(a, VierDecimalen(omzet), gewicht, stuks);
        netto = VierDecimalen(nk.Netto);
        winst = netto - VierDecimalen(nk.Kost);
        // A net of 40.00 with a cost of 30.00 gives a profit of 10.00, and 10 / (40 / 100) = 25.0
        // percent of the net turnover.
        perc = netto != 0 ? winst / (netto / 100.0) : 0.0;
    }
    SomOmzet += omzet;
    SomGewicht += gewicht;
    SomStuks += stuks;
    SomBrutoWinst += winst;
    SomNetto += netto;

    // The shares are measured against the window's totals and not against the sums kept here, so
    // with one till group chosen they need not add up to 100.
    const TOverzichtTotalen& t = venster_.OverzichtTotalen;
    const bool perKilo = a.Eenheid == u"gewicht";
    // Articles sold by weight get a price per kilo, others a price per piece: 50.00 over 4 kg
    // prints 12.50. A divisor of 0 gives the fixed zero text.
    const double deler = perKilo ? gewicht : stuks;
    // The value labels in the order of kPluKolommen.
    const auto geldOfNul = [this](std::optional<double> waarde) {
        return waarde ? geld_.format(*waarde) : kNulAandeel;
    };
    // The weight share stays blank for articles not sold by weight.
    const QString teksten[] = {
        QString::number(plu),
        omschrijving,
        geldOfNul(deler != 0 ? std::optional<double>(omzet / deler) : std::nullopt),
        kg_.format(gewicht),
        stuks_.format(stuks),
        geld_.format(omzet),
        geld_.format(winst),
        perKilo ? geldOfNul(aandeel(gewicht, t.TotaalGewicht)) : QString(), // as OmzetAandeel prints them
        geldOfNul(aandeel(omzet, t.TotaalOmzet)),
        brwPerc_.format(perc),
    };
    // Guards the number of texts, not their order: two swapped texts would still compile and print
    // under the wrong heading.
    static_assert(std::size(teksten) == std::size(kPluKolommen));
    for (std::size_t i = 0; i < std::size(teksten); ++i)
        regelLabels_[i]->text = teksten[i];
    return true;
}

// Draws on two sources: the first row shows the sums of the printed lines, the blocks below it the
// totals of the window.
bool TOmzetKassaPluQuickReport::SummaryQRBandBeforePrint(Band& band) {
    const auto zet = [&band](const char* naam, const QString& tekst) {
        band.element(QString::fromLatin1(naam)).text = tekst;
    };
    const TOverzichtTotalen& t = venster_.OverzichtTotalen;
    zet("SomGewichtQRLabel", formatFloat(kKilo, SomGewicht));
    zet("SomStuksQRLabel", formatFloat(kStuks, SomStuks));
    zet("SomOmzetQRLabel", formatFloat(kGeld, SomOmzet));
    zet("SomBrutoWinstQRLabel", formatFloat(kGeld, SomBrutoWinst));
    // Total profit over total net, not the mean of the line percentages: lines of 10 on 40 and 10
    // on 160 give 20 on 200, thus 10.0, where the mean of 25.0 and 6.25 would be about 15.6.
    zet("SomBrwPercQRLabel",
        SomNetto != 0 ? formatFloat(QStringLiteral("##0.0"), SomBrutoWinst / (SomNetto / 100.0)) : QStringLiteral("0.0"));
    // Takes the window's turnover and not SomOmzet, so the average spending divides turnover and
    // customers from the same totals.
    VulSamenvattingBlokken(band, t, t.TotaalOmzet);
    return true;
}

// --- The shop-totals block and the total report

namespace {

// A caption and the name of its value label; blokRij derives the names of the caption and the
// colon from that same name.
struct BlokRij {
    const char* kop;
    const char* label;
};

// MaakWinkelTotaalBlok relies on the positions: row 2 starts with a percentage text and row 11,
// the last, is set apart. VulWinkelTotaalBlok goes by the label names, so those must match there.
const BlokRij kTotalen[] = {
    {"Omzet", "TotaalOmzetQRLabel"},
    {"Brutowinst", "TotaalBrutoWinstQRLabel"},
    {"Brutowinst %", "TotaalBrutoWinstPercQRLabel"},
    {"Klanten", "TotaalKlantenQRLabel"},
    {"Stuks", "TotaalStuksQRLabel"},
    {"Kg", "TotaalGewichtQRLabel"},
    {"Transacties", "TotaalTransactiesQRLabel"},
    {"Zegelbedrag", "TotaalZegelBedragQRLabel"},
    {"Aantal zegels", "TotaalAantalZegelsQRLabel"},
    {"Korting bedrag", "TotaalKortingBedragQRLabel"},
    {"Aantal korting", "TotaalAantalKortingenQRLabel"},
    {"Kontant", "TotaalKontantQRLabel"},
};

const BlokRij kPerKlant[] = {
    {"Omzet", "TotaalOmzetKlantQRLabel"},
    {"Brutowinst", "TotaalBrutoWinstKlantQRLabel"},
    {"Stuks", "TotaalStuksKlantQRLabel"},
    {"Kg", "TotaalGewichtKlantQRLabel"},
};

// Starting texts by position in kPerKlant. They are also what is printed when there are no
// customers, so the two arrays must keep the same order and length.
const char* const kPerKlantOntwerp[] = {"0.00", "0.0", "0.0", "0.000"};

QFont kopLetter() {
    QFont f(QStringLiteral("Times New Roman"), 16, QFont::Bold);
    f.setUnderline(true);
    return f;
}

// Row height and box width. The right-hand boxes start at 100, so they end at 190, level with the
// header lines.
constexpr double kRij = 6;
constexpr double kBreedte = 90;

// A framed box with its title; returns the height of its rows' start.
double doos(Band& band, const QString& naam, const QString& titel, double x, double y, double hoogte) {
    band.addShape(naam + QStringLiteral("Kader"), {x, y, kBreedte, hoogte}, ShapeKind::Rectangle);
    band.addLabel(naam + QStringLiteral("Titel"), {x + 2, y + 1.5, kBreedte - 4, 8}, titel).setFont(kopLetter());
    return y + 12;
}

// The value label runs from x + 48 to x + 86 and so stays 4 inside the right edge of the box.
void blokRij(Band& band, const BlokRij& rij, double x, double y, const QString& ontwerp = QString()) {
    band.addLabel(QString::fromLatin1(rij.label) + QStringLiteral("Kop"), {x + 4, y, 40, 5}, QString::fromLatin1(rij.kop));
    band.addLabel(QString::fromLatin1(rij.label) + QStringLiteral("Dubbelepunt"), {x + 44, y, 3, 5}, QStringLiteral(":"));
    band.addLabel(QString::fromLatin1(rij.label), {x + 48, y, kBreedte - 52, 5}, ontwerp).alignRight();
}

} // namespace

// Returns the height of the taller side for the caller's band. On the left 12 + 66 + 4 + 6 + 4 =
// 92; on the right two boxes of 40 with 4 between them make 84; so the result is 92.
double MaakWinkelTotaalBlok(Band& band, double boven) {
    // "Totalen" on the left, "Kontant" a little apart under the other rows.
    const double h1 = 12 + 11 * kRij + 4 + kRij + 4;
    double y = doos(band, QStringLiteral("Totalen"), QStringLiteral("Totalen"), 0, boven, h1);
    for (int i = 0; i < 12; ++i) {
        if (i == 11)
            y += 4;
        blokRij(band, kTotalen[i], 0, y, i == 2 ? QStringLiteral("0.0") : QString());
        y += kRij;
    }
    // "Gemiddeld per klant" at the top right, "BTW Totalen" under it.
    const double h2 = 12 + 4 * kRij + 4;
    y = doos(band, QStringLiteral("PerKlant"), QStringLiteral("Gemiddeld per klant"), 100, boven, h2);
    for (int i = 0; i < 4; ++i, y += kRij)
        blokRij(band, kPerKlant[i], 100, y, QString::fromLatin1(kPerKlantOntwerp[i]));
    const double b3 = boven + h2 + 4;
    // Four rows: the headings Basis and Bedrag, then the three VAT classes.
    const double h3 = 12 + 4 * kRij + 4;
    y = doos(band, QStringLiteral("Btw"), QStringLiteral("BTW Totalen"), 100, b3, h3);
    band.addLabel(QStringLiteral("BtwBasisKop"), {100 + 18, y, 32, 5}, QStringLiteral("Basis")).alignRight();
    band.addLabel(QStringLiteral("BtwBedragKop"), {100 + 52, y, 34, 5}, QStringLiteral("Bedrag")).alignRight();
    y += kRij;
    const char* klassen[] = {"L", "H", "N"};
    const char* namen[] = {"Laag", "Hoog", "Nul"};
    for (int i = 0; i < 3; ++i, y += kRij) {
        const QString naam = QString::fromLatin1(namen[i]);
        band.addLabel(QStringLiteral("Btw%1Kop").arg(naam), {100 + 4, y, 8, 5}, QString::fromLatin1(klassen[i]));
        band.addLabel(QStringLiteral("Btw%1Dubbelepunt").arg(naam), {100 + 12, y, 3, 5}, QStringLiteral(":"));
        band.addLabel(QStringLiteral("BtwBasis%1QRLabel").arg(naam), {100 + 18, y, 32, 5}, QString()).alignRight();
        if (i < 2)
            band.addLabel(QStringLiteral("Btw%1QRLabel").arg(naam), {100 + 52, y, 34, 5}, QString()).alignRight();
    }
    return std::max(h1, h2 + 4 + h3);
}

// Searches the whole report and not one band, so the block may stand on another band as long as
// its label names occur there once.
void VulWinkelTotaalBlok(Report& r, const TOmzettenForm& venster) {
    const TOverzichtTotalen& t = venster.OverzichtTotalen;
    const auto zet = [&r](const char* naam, const QString& tekst) { r.element(QString::fromLatin1(naam)).text = tekst; };
    zet("TotaalOmzetQRLabel", formatFloat(kGeld, t.TotaalOmzet));
    zet("TotaalBrutoWinstQRLabel", formatFloat(kGeld, t.TotaalBrutoWinst));
    // A percentage of the net turnover, not of TotaalOmzet, with a fixed text when the net is
    // zero.
    zet("TotaalBrutoWinstPercQRLabel", t.TotaalNetto != 0
                                           ? formatFloat(QStringLiteral("##0.0"), t.TotaalBrutoWinst / (t.TotaalNetto / 100.0))
                                           : QStringLiteral("0.0"));
    zet("TotaalKlantenQRLabel", formatFloat(kStuks, t.TotaalKlanten));
    zet("TotaalStuksQRLabel", formatFloat(kStuks, t.TotaalStuks));
    zet("TotaalGewichtQRLabel", formatFloat(kKilo, t.TotaalGewicht));
    zet("TotaalTransactiesQRLabel", formatFloat(kStuks, t.TotaalTransacties));
    zet("TotaalZegelBedragQRLabel", formatFloat(kGeld, t.TotaalZegelBedrag));
    zet("TotaalAantalZegelsQRLabel", formatFloat(kStuks, t.TotaalZegelAantal));
    zet("TotaalKortingBedragQRLabel", formatFloat(kGeld, t.TotaalKortingBedrag));
    zet("TotaalAantalKortingenQRLabel", formatFloat(kStuks, t.TotaalKortingAantal));
    // Turnover plus stamps less discounts: 1000.00 + 20.00 - 5.00 = 1015.00.
    zet("TotaalKontantQRLabel", formatFloat(kGeld, t.TotaalOmzet + t.TotaalZegelBedrag - t.TotaalKortingBedrag));
    if (t.TotaalKlanten != 0) {
        zet("TotaalOmzetKlantQRLabel", formatFloat(kGeld, t.TotaalOmzet / t.TotaalKlanten));
        zet("TotaalBrutoWinstKlantQRLabel", formatFloat(kGeld, t.TotaalBrutoWinst / t.TotaalKlanten));
        zet("TotaalStuksKlantQRLabel", formatFloat(QStringLiteral("###,###,##0.0"), t.TotaalStuks / t.TotaalKlanten));
        zet("TotaalGewichtKlantQRLabel", formatFloat(kKilo, t.TotaalGewicht / t.TotaalKlanten));
    } else {
        // Written out rather than left alone, so that averages from an earlier fill do not stay on
        // the report.
        for (int i = 0; i < 4; ++i)
            zet(kPerKlant[i].label, QString::fromLatin1(kPerKlantOntwerp[i]));
    }
    zetBtwTotalen(zet, t);
}

// Has no row source and no detail band: the whole report stands on the title band, and its
// callback holds this, as in the PLU report.
TOmzetTotaalQuickReport::TOmzetTotaalQuickReport(TOmzettenForm& venster) : venster_(venster) {
    OmzetTotaalQuickReport = this;
    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Times New Roman"), 10);
    auto& band = r.titleBand();
    band.name = QStringLiteral("QRBand1");
    const double y = MaakOmzetKop(band, r.title);
    band.addShape(QStringLiteral("KopLijn"), {0, y + 1, 190, 0.5}, ShapeKind::HorizontalLine);
    // The block starts 6 under the header and 2 is left below it: 24 + 6 + 92 + 2 = 124.
    band.height = y + 6 + MaakWinkelTotaalBlok(band, y + 6) + 2;
    r.beforePrint = [this](Report&) { QuickRepBeforePrint(); };
}

TOmzetTotaalQuickReport::~TOmzetTotaalQuickReport() {
    if (OmzetTotaalQuickReport == this)
        OmzetTotaalQuickReport = nullptr;
}

// Reads the window at the moment of printing, so its totals must be worked out before the report
// is started.
void TOmzetTotaalQuickReport::QuickRepBeforePrint() {
    ZetOmzetKop(QuickRep, venster_,
                {QStringLiteral("Omzet totaal per week"), QStringLiteral("Omzet totaal per datum"),
                 QStringLiteral("Omzet totaal per periode")});
    VulWinkelTotaalBlok(QuickRep, venster_);
}
