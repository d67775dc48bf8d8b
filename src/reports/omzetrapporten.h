#pragma once
// The reports of the turnover overviews, each made by its pass for the window it reads: the header
// they share (company, date of printing, page, title and period line), the PLU report and the total
// report with the shop-totals block.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "platform/text/floatformat.h"
#include "reports/omzetten.h"

#include <QHash>

#include <optional>
#include <span>
#include <vector>


// The three titles of a report: " Jaar" (the design title), " Datum" and " Van".
struct TOmzetTitels {
    QString Week;
    QString Datum;
    QString Periode;
};

// Puts the header in a band from its top: "BedrijfLabel", "DatumData" ("Datum : " and the date),
// "BladnrData" ("Bladnr. " and the page), "TitelLabel" and the period line "PeriodeLabel"; returns
// the height it takes (mm).
double MaakOmzetKop(pel::report::Band& band, const QString& titel);
// Fills the header at the report's start from the window: the company, the title and the period
// line of the ticked kind ("Week :" and the week; "Datum :" and the date; "Vanaf :" and the dates).
void ZetOmzetKop(pel::report::Report& rapport, const TOmzettenForm& venster, const TOmzetTitels& titels);
// The same from the period block of any window.
void ZetOmzetKop(pel::report::Report& rapport, const PeriodeSelectie& periode, const TOmzetTitels& titels);

// The masks of the turnover reports: money, kilograms, pieces and counts.
extern const QString kGeldMasker, kKiloMasker, kStuksMasker;

// A share in percent, "###,###,##0.00"; "0,00" when the whole is 0.
QString OmzetAandeel(double deel, double geheel);
// A value read as a money value of four decimals, as the reports add turnover and pieces.
double VierDecimalen(double waarde);

// Puts a table of the report in the company database.
void InBedrijf(pel::db::Table& tabel, const QString& naam, const QString& index = {});
// The texts of a look-up table (opened and closed here) by its key as text: the description of a
// code, the name of a number. A line whose code is not there prints an empty text.
QHash<QString, QString> LeesTeksten(pel::db::Table& tabel, const QString& sleutel, const QString& tekst);

// A column of a report line: its name (its head is "<naam>Kop", its value "<naam>QRLabel"), the
// head's text, its place (mm) and whether it is right-aligned.
struct TRapportKolom {
    const char* naam;
    const char* kop;
    double x;
    double breedte;
    bool rechts;
};
using TRapportKolommen = std::span<const TRapportKolom>;
// The place of a column in a band at the given height.
QRectF KolomPlek(TRapportKolommen kolommen, const char* naam, double y, double hoogte = 4.5);
// Under the header from y: a rule, the column heads and a rule; returns the height of the band.
double MaakKolomKoppen(pel::report::Band& kop, double y, TRapportKolommen kolommen);
// The value labels of a line, one per column (those in `behalve` left out).
void MaakRegelLabels(pel::report::Band& regel, TRapportKolommen kolommen, std::initializer_list<const char*> behalve = {});
// The value labels of a line, one per column, in the columns' order (after MaakRegelLabels): a
// report sets them for every line without looking them up by name.
std::vector<pel::report::Element*> RegelLabels(pel::report::Band& regel, TRapportKolommen kolommen);
// The mask of the "Kg" column of the PLU and analysis lines.
extern const QString kKgKolom;
// The fields of a work-table row that a report line reads, looked up once per print (table open).
struct TWerkRegelVelden {
    explicit TWerkRegelVelden(pel::db::Table& werk);
    pel::db::Field& ArtNr;
    pel::db::Field& Omzet;
    pel::db::Field& Gewicht;
    pel::db::Field& Stuks;
};
// Sets the text of an element of a band, looked up by name.
void ZetTekst(pel::report::Band& band, const QString& naam, const QString& tekst);

// The blocks under the "Totaal" line of the PLU, till-group and subgroup reports, from y on:
// "Klanten", "Gem.besteding" and "Transacties" on the left, "BTW-Totalen" in the middle, "Zegels"
// and "Korting" on the right; returns their height. VulSamenvattingBlokken fills them, with the
// spending per customer `omzet` over the period's customers ("0.00" without customers).
double MaakSamenvattingBlokken(pel::report::Band& som, double y);
void VulSamenvattingBlokken(pel::report::Band& som, const TOverzichtTotalen& totalen, double omzet);
// "Zegels" with "A:" (count) and "B:" (amount) at x, y, and "Korting" with the same under it.
void MaakZegelsEnKorting(pel::report::Band& som, double x, double y);
void VulZegelsEnKorting(pel::report::Band& som, const TOverzichtTotalen& totalen);

// "Omzet per plu per week": a line per PLU of TempKO.db in ArtNr order with its article, the gross
// profit and the shares; the summary with the totals, the shop totals and the VAT totals.
class TOmzetKassaPluQuickReport {
public:
    explicit TOmzetKassaPluQuickReport(TOmzettenForm& venster);
    ~TOmzetKassaPluQuickReport();

    void OpenTabellen();
    void SluitTabellen();
    void QuickRepBeforePrint();
    bool RegelQRBandBeforePrint(pel::report::Band& band);
    bool SummaryQRBandBeforePrint(pel::report::Band& band);

    pel::report::Report QuickRep{QStringLiteral("Omzet per plu per week")};
    pel::db::Table TempTable;
    double SomOmzet = 0, SomGewicht = 0, SomStuks = 0, SomBrutoWinst = 0, SomNetto = 0;

private:
    TOmzettenForm& venster_; // its pass's articles give the lines' descriptions
    pel::report::DataSetRowSource rijen_;
    std::vector<pel::report::Element*> regelLabels_;
    std::optional<TWerkRegelVelden> velden_;
    // A line's patterns taken apart once.
    const pel::text::FloatFormat geld_, kg_, stuks_, brwPerc_;
};

// "Omzet totaal per week": one page, filled at its start from the window's OverzichtTotalen.
class TOmzetTotaalQuickReport {
public:
    explicit TOmzetTotaalQuickReport(TOmzettenForm& venster);
    ~TOmzetTotaalQuickReport();
    void QuickRepBeforePrint();

    pel::report::Report QuickRep{QStringLiteral("Omzet totaal per week")};

private:
    TOmzettenForm& venster_;
};

// Puts the shop-totals block (the boxes "Totalen", "Gemiddeld per klant" and "BTW Totalen") in a
// band from the given height on; returns the height it takes. VulWinkelTotaalBlok fills its values.
double MaakWinkelTotaalBlok(pel::report::Band& band, double boven);
void VulWinkelTotaalBlok(pel::report::Report& rapport, const TOmzettenForm& venster);

// The report of the pass in progress.
extern TOmzetKassaPluQuickReport* OmzetKassaPluQuickReport;
extern TOmzetTotaalQuickReport* OmzetTotaalQuickReport;
