#pragma once
// "Omzetanalyse": the best or the worst selling PLUs of the current company over one chosen period,
// ranked by turnover, weight or pieces, with their average price, gross profit and share of the
// turnover, in preview or on the printer.
//
// A run (Beeld&scherm or Printer) checks the period and the number of PLUs, takes the company's
// work-table hold, sums the day rows of KasDgOmz.db per PLU over the period into TempKOA.db (whose
// index on Waarde;ArtNr gives the ranking), reckons the turnover that 100 % stands for over the rows
// the report will print, shows or prints the report and deletes the work table again.
#include "core/periodeselectie.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"
#include "platform/widgets/hourglass.h"
#include "reports/omzetten.h"

#include <QString>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TOmzetAnalyseForm : public TOmzetVenster {
    Q_OBJECT
public:
    explicit TOmzetAnalyseForm(QWidget* parent = nullptr);
    ~TOmzetAnalyseForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    // A text that is no whole number raises a conversion error; AantalRegels keeps its value.
    void AantalEditChange();
    void Afdrukken() override;
    void PrepareTables();
    void DestroyTables();

    // The article of a PLU (one without an article when art.DB has none), read once when the run
    // began; for the run's sums, the rows its report prints and their lines.
    const TPassArtikel& Artikel(int plu) const;
    // Whether a PLU of this article's till group (0 without an article) belongs to the chosen group.
    bool InKassagroep(int artikelgroepKassa) const {
        return GekozenKassagroep == 0 || artikelgroepKassa == GekozenKassagroep;
    }

    // How the accumulation finds a PLU's row: through a map held while it sums the period (and
    // writes the work table in one transaction at the end), or by a search in the work table for
    // every day row over every row of the day table, edited or appended at once.
    enum class TWerkwijze { PerPeriode, PerRij };
    TWerkwijze Werkwijze = TWerkwijze::PerPeriode;

    static const QString kAantalInvullen;

    // Components.
    QGroupBox* MeestMinstGroupBox;
    QLabel* AantalLabel;
    QLineEdit* AantalEdit;
    QRadioButton* MeestRadioButton;
    QRadioButton* MinstRadioButton;
    QGroupBox* SoortGroupBox;
    QRadioButton* OmzetRadioButton;
    QRadioButton* GewichtRadioButton;
    QRadioButton* StuksRadioButton;

    pel::db::Table KasDgOmzTable;
    pel::db::Table ArtTable;
    pel::db::Table ArtikelgroepkassaTabel;
    pel::db::Table TempTable;

    // State the run and the report read.
    int AantalRegels = 10;
    double OmzetBasis = 0;
    int RegelTeller = 0;
    QString AnalyseAllePlus;

private:
    void vulWerkTabel(const TPeriode& periode);
    void bepaalOmzetBasis();

    TPassArtikelen artikelen_;
};

// The window the menu opened last (the menu's handle); the report reads its choices.
extern TOmzetAnalyseForm* OmzetAnalyseForm;
