#pragma once
// "Omzet overzichten": the stored day turnover of the current company over one chosen period, as up
// to seven reports (per PLU, till group, subgroup, clerk, hour, payment method, in total) in
// preview or on the printer, or the per-PLU CSV file instead of the PLU report.
//
// A run (Beeld&scherm or Printer) checks the period, takes the company's work-table hold, makes the
// five work tables afresh and runs the pass of every ticked kind in a fixed order. Every pass goes
// through one frame (VoerPassUit): zero its totals, fill its work table from its day table, the shop
// totals of the period, then its report. The work tables stay in the company folder afterwards.
//
// The pieces later windows compose: the walk over a day table's rows of the period
// (LoopDagTabel), the work-table sums (TWerkTabelTeller), the VAT split of a day row
// (TBtwSplitsing) and the shop-totals computation (WinkelTotalenBerekenen).
#include "core/dagtabellen.h"
#include "core/periodeselectie.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"
#include "platform/widgets/hourglass.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace pel::report {
class Report;
}

// The totals of a period that the reports' summary blocks print.
struct TOverzichtTotalen {
    double TotaalKlanten = 0, TotaalTransacties = 0, TotaalZegelBedrag = 0, TotaalZegelAantal = 0;
    double TotaalKortingBedrag = 0, TotaalKortingAantal = 0;
    double TotaalOmzet = 0, TotaalGewicht = 0, TotaalStuks = 0;
    double TotaalNetto = 0, TotaalBrutoWinst = 0;
    double TotaalBtwLaag = 0, TotaalBasisLaag = 0, TotaalBtwHoog = 0, TotaalBasisHoog = 0, TotaalBasisNul = 0;
};

// The VAT split of day rows, with today's rates for every day of the period: "L" and "H" take
// their VAT out of the turnover (each row's VAT rounded to cents, halves away from zero, before it
// is added) and keep the rest as basis, "N" is all basis; any other code counts in no VAT total.
class TBtwSplitsing {
public:
    TBtwSplitsing(double btwLaag, double btwHoog) : laag_(btwLaag), hoog_(btwHoog) {}
    void Tel(const QString& btwKode, double omzet);
    // Writes the five VAT totals.
    void ZetIn(TOverzichtTotalen& totalen) const;

    // The VAT in an amount that includes it, in cents.
    static qint64 BtwInCenten(double omzet, double percentage);

private:
    double laag_, hoog_;
    qint64 btwLaag_ = 0, basisLaag_ = 0, btwHoog_ = 0, basisHoog_ = 0, basisNul_ = 0; // 1/10000
};

// The sums of day rows per key of a work table. Kept in memory and written in one transaction at
// the end, or (perRij) added into the table as each row comes: look the key up, edit and post, or
// append. Both give the same rows.
class TWerkTabelTeller {
public:
    enum class Som { Vast, Drijvend, Laatste }; // fixed-point sum, floating-point sum, last value
    struct Kolom {
        QString Veld;
        Som Soort;
    };
    TWerkTabelTeller(pel::db::Table& werkTabel, QStringList sleutelVelden, QList<Kolom> kolommen, bool perRij);
    // One day row: its key and the values of the columns, in their order.
    void Tel(const QVariantList& sleutel, std::initializer_list<double> waarden);
    void Tel(qint64 sleutel, std::initializer_list<double> waarden); // a key of one whole number
    void Schrijf();
    // After Schrijf, for keys of one whole number summed in memory: the sum of a column (by its
    // place) as a walk over the work table in its key order adds the written values, fixed point
    // for a fixed-point column; nullopt otherwise.
    std::optional<double> Totaal(qsizetype kolom) const;

private:
    struct Rij {
        QVariantList sleutel;
        qint64 getal = 0; // a key of one whole number
        std::vector<qint64> vast;
        std::vector<double> drijvend;
    };
    void telInTabel(const QVariantList& sleutel, std::initializer_list<double> waarden);
    int nieuweRij(const QVariantList& sleutel, size_t kolommen);
    void telOp(Rij& rij, std::initializer_list<double> waarden);

    pel::db::Table& werk_;
    QStringList sleutelVelden_;
    QList<Kolom> kolommen_;
    std::vector<Som> soorten_; // of the columns, in their order
    bool perRij_;
    std::vector<Rij> rijen_;
    bool geordend_ = false;   // in key order
    bool geschreven_ = false; // in the work table
    QHash<qint64, int> perGetal_;
    QHash<QString, int> perTekst_;
    std::size_t volgende_ = 0; // the row after the one a key of one whole number last went to
};

// The VAT class of a day row: the article's code, "L" when it is empty or the PLU has no article.
const QString& BtwKlasse(const TPassArtikel& artikel);

// The figures of a row of KasDgOmz.db, KasDgBed.db or KasDgUur.db, looked up once for a walk over
// the table (open).
struct TDagCijferVelden {
    explicit TDagCijferVelden(pel::db::Table& dag);
    pel::db::Field& Omzet;
    pel::db::Field& Gewicht;
    pel::db::Field& Stuks;
    pel::db::Field& OmzetKlanten;
};
// The fields of a KasDgOmz.db row.
struct TDagOmzetVelden : TDagCijferVelden {
    explicit TDagOmzetVelden(pel::db::Table& dag);
    pel::db::Field& ArtNr;
};

// The net turnover and the cost of an article's turnover (for the gross profit): the VAT taken out
// for "H" and "L" only, the cost price times the pieces ("stuks") or the kilograms ("gewicht"), 0
// for any other unit; codes and units compared exactly. Only for articles with a cost price.
struct TNettoEnKost {
    double Netto;
    double Kost;
};
TNettoEnKost NettoEnKost(const TPassArtikel& artikel, double omzet, double gewicht, double stuks);

// The till-group list of a report window: editable, 16 rows dropped down; filled with "Alle" and
// then the descriptions of ArtGpnK.db (opened and closed here) in its order, "Alle" chosen.
QComboBox* MaakKassagroepLijst(QWidget* ouder);
void VulKassagroepLijst(QComboBox& lijst, pel::db::Table& artikelgroepkassa);
// The Kode of the till group (ArtGpnK.db, opened and closed here) whose Omschrijving is the text
// exactly; 0, all groups, for "Alle" and for a text that names no group.
int KassagroepVanTekst(pel::db::Table& artikelgroepkassa, const QString& tekst);

// A run of a report window from one of its buttons: the hourglass and those buttons disabled until
// it ends, also by an error, then the buttons and the pointer back; a close asked for meanwhile
// (FormCloseQuery) is carried out after the run, since the run still uses the window's tables
// and reports.
class TRapportRun {
public:
    explicit TRapportRun(pel::ui::Form& venster) : venster_(venster) {}
    // Runs `run`, unless a run is going on.
    void Voer(const QList<QPushButton*>& knoppen, const std::function<void()>& run);
    // For FormCloseQuery: false (and the close kept for the run's end) while a run is going on.
    bool MagSluiten();
    bool Loopt() const { return loopt_; }
    std::optional<pel::ui::HourglassCursor> Zandloper;

private:
    pel::ui::Form& venster_;
    bool loopt_ = false;
    bool sluitNaRun_ = false;
};

// What the turnover report windows share: the box "Selectie" with the period block and the till group,
// the box "Opties" with Beeld&scherm, Printer and &Afsluiten, and a run of the window's report
// (Afdrukken) to the preview or the printer that a close waits for.
class TOmzetVenster : public pel::ui::Form {
    Q_OBJECT
public:
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(QKeyEvent* event) override;
    void AfsluitenBitBtnClick();
    void BeeldschermBitBtnClick();
    void PrinterBitBtnClick();
    virtual void Afdrukken() = 0;
    bool Loopt() const { return run_.Loopt(); }

    QGroupBox* SelectieGroupBox;
    PeriodeSelectie* Periode;
    QLabel* KassagroepLabel;
    QComboBox* KassagroepComboBox;
    QGroupBox* OptiesGroupBox = nullptr;
    QPushButton* BeeldschermBitBtn = nullptr;
    QPushButton* PrinterBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

    // State the run and the report read.
    bool NaarScherm = false;
    int GekozenKassagroep = 0;

protected:
    TOmzetVenster(const char* naam, const QString& titel, QWidget* parent);
    // The box "Opties" with its buttons, made after the window's own boxes (so they come after them
    // in the tab order); the window adds what goes under the buttons, then the stretch.
    QBoxLayout* MaakOpties();
    // The window at its fixed size in the middle of the screen, the buttons' clicks connected.
    void Plaats();

    TRapportRun run_{*this};

private:
    void run(bool naarScherm, const QList<QPushButton*>& knoppen);
};

class TOmzettenForm : public TOmzetVenster {
    Q_OBJECT
public:
    explicit TOmzettenForm(QWidget* parent = nullptr);
    ~TOmzettenForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void Afdrukken() override;
    void PrepareTables();
    void DestroyTables();
    void AfdrukkenPerPlu();
    void AfdrukkenPerGroep();
    void AfdrukkenPerSubGroep();
    void AfdrukkenPerBediende();
    void AfdrukkenPerUur();
    void AfdrukkenPerBetaalwijze();
    void AfdrukkenTotaal();

    // One pass through the frame: zero the VAT totals when it fills them, read the articles when it
    // looks them up (kept for its report), fill its work table and totals (Vul; false: no report, as
    // for the CSV), the shop totals of KasDgDiv.db, the pointer back to normal, and its report
    // (Rapport) to the preview or the printer.
    struct TPass {
        bool BtwTotalen = false;
        bool Artikelen = true; // the articles at hand for PassArtikel while Vul runs
        std::function<bool()> Vul;
        std::function<void()> Rapport;
    };
    void VoerPassUit(const TPass& pass);
    // Calls `rij` on every row of the day table (opened and closed here) that lies in the run's
    // period, in key order, positioned on it.
    void LoopDagTabel(pel::db::Table& dagTabel, const std::function<void()>& rij);
    // The six KasDgDiv.db members of OverzichtTotalen for the period (frame step 6).
    void WinkelTotalenUitDagen();
    // The shop totals of the period over KasDgOmz.db: turnover, weight, pieces, net turnover and
    // gross profit of the articles with a cost price, and the VAT split (the total and payment-method
    // passes; the frame adds those of KasDgDiv.db).
    void WinkelTotalenBerekenen();
    // Shows the report in preview (maximised, until it closes) or prints it at once on the
    // default printer.
    void ToonRapport(pel::report::Report& rapport);
    // The article of a PLU as a pass and its report see it: art.DB read once when the pass began.
    const TPassArtikel& PassArtikel(int plu) const;
    // The sum of a column of a work table (open), added as money values of four decimals.
    static double WerkTabelTotaal(pel::db::Table& werkTabel, const QString& veld);
    // The file name of today's PLU CSV, "c:\Csv\PluOmzet-yyyymmdd.csv".
    static QString PluCsvNaam();

    // How a pass walks its day table: over the days of the period with its sums written in one
    // transaction, or over every row of the table adding each into the work table at once.
    enum class TWerkwijze { PerPeriode, PerRij };
    TWerkwijze Werkwijze = TWerkwijze::PerPeriode;

    // Components.
    QLabel* AlleenPluLabel;
    QGroupBox* PerGroupBox;
    QCheckBox* PluCheckBox;
    QCheckBox* GroepCheckBox;
    QCheckBox* SubgroepCheckBox;
    QCheckBox* BediendeCheckBox;
    QCheckBox* UurCheckBox;
    QCheckBox* BetaalwijzeCheckBox;
    QCheckBox* TotaalCheckBox;
    QCheckBox* CSVCheckBox;

    pel::db::Table KasDgOmzTable;
    pel::db::Table KasDgDivTable;
    pel::db::Table KasDgBedTable;
    pel::db::Table KasDgUurTable;
    pel::db::Table KasDgAfrTable;
    pel::db::Table ArtTable;
    pel::db::Table ArtikelGroepenTable;
    pel::db::Table ArtikelgroepkassaTabel;
    pel::db::Table TempPluTable;
    pel::db::Table TempGrpTable;
    pel::db::Table TempSubGrpTable;
    pel::db::Table TempBedTable;
    pel::db::Table TempAfrTable;

    // State the passes and reports read.
    TOverzichtTotalen OverzichtTotalen;
    // The hour pass's sums of KasDgUur.db over the period, of hour h (h - 1 to h o'clock, 1 to 24)
    // at index h - 1.
    static constexpr std::size_t kUren = 24;
    std::array<double, kUren> UurOmzet{}, UurGewicht{}, UurStuks{}, UurKlanten{};
    QString BtwKode;
    // The period of the run in progress, read once when it started.
    TPeriode RunPeriode;

private:
    void werkTabellen(const std::function<void(pel::db::Table&)>& doe);
    void schrijfPluCsv();
    void omzetPerGroep(pel::db::Table& werkTabel, const QStringList& sleutel,
                       const std::function<QVariantList(const TPassArtikel&)>& groepVan,
                       const std::function<void()>& rapport);

    std::optional<pel::ui::HourglassCursor>& zandloper_ = run_.Zandloper;
    TPassArtikelen artikelen_;
};

// The window the menu opened last (the menu's handle); the reports are given their window.
extern TOmzettenForm* OmzettenForm;
