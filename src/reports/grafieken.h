#pragma once
// "Grafieken": the stored turnover, customers and transactions of the current company, or one of
// three ratios of them, of a chosen year drawn against the year before, per weekday of a chosen
// week, per week, per 4-week period or per month, as bars, lines or a pie of the chosen year.
// "Grafieken per omzetgroep" (grafiekenperomzetgroep.h) draws the turnover of one till group the
// same way; both are a TGrafiekVenster.
//
// Every activation and every change of an option rebuilds (Opbouwen): the year and week are
// checked, the sums (GrafiekTotalen) made afresh from the day rows of the two years concerned and
// the chart's series made again. A rebuild refused with a message leaves the chart as it was; the
// activation that follows the closing of that message does not check again (it would show the
// message once more, and so on without end), but every other change and activation does.
//
// The week kinds count a day in the year its week belongs to (WeekJaar): the Dag kind takes the
// days of the chosen week of each year, the Week and 4-week kinds put a day at the slot of its
// WeekNummer in its week's year, so that slot 1 of a year is that year's first week. The Maand kind
// goes by the calendar.
#include "core/periodeselectie.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace pel::report {
class Graph;
}

enum class TTermijn { Dag, Week, VierWeek, Maand };
enum class TGrafiekMaat { Omzet, Klanten, Transacties, GemBest, TransBedr, TransKlant };
enum class TGrafiekSoort { Staaf, Lijn, Taart };
enum class TGrafiekSom { Omzet, Klanten, Transacties };

// The 24 arrays of sums of a rebuild: one for each sum (turnover, customers, transactions), period
// kind and year (the year before the chosen one, the chosen one). Slots are numbered from 1: 7
// weekdays from Monday, 53 weeks, 13 4-week periods, 12 months.
class TGrafiekTotalen {
public:
    static int Slots(TTermijn termijn);
    void Leeg();
    // `gekozen`: the chosen year, else the year before. A slot outside the kind's is an error.
    double& Slot(TGrafiekSom som, TTermijn termijn, bool gekozen, int slot);
    double Slot(TGrafiekSom som, TTermijn termijn, bool gekozen, int slot) const;
    // The value of a point of the measure: a sum, or a ratio of two sums that is 0 where its divisor is.
    double Waarde(TGrafiekMaat maat, TTermijn termijn, bool gekozen, int slot) const;

private:
    std::array<std::array<std::array<double, 7>, 2>, 3> Dag{};
    std::array<std::array<std::array<double, 53>, 2>, 3> Week{};
    std::array<std::array<std::array<double, 13>, 2>, 3> VierWeek{};
    std::array<std::array<std::array<double, 12>, 2>, 3> Maand{};
};

// Where a day counts for the chosen year `jaar` in the period kind (with the chosen week for Dag):
// the chosen year or the one before, and the slot.
struct TGrafiekPlek {
    bool Telt = false;
    bool Gekozen = false;
    int Slot = 0;
};
TGrafiekPlek PlekVanDag(const QDate& dag, TTermijn termijn, int jaar, int week);
// The days a rebuild reads (both ends included): those of the chosen week of both years for Dag,
// else from the last days of the year two before to the first of the year after.
std::vector<std::pair<QDate, QDate>> DagenVanGrafiek(TTermijn termijn, int jaar, int week);

// Line 1 of the chart title of a measure and period kind: "Omzet per dag" ... without group.
QString GrafiekTitel(TGrafiekMaat maat, TTermijn termijn);
// The label of a slot: "ma" ... "zo" for the weekdays, else its number.
QString SlotLabel(TTermijn termijn, int slot);
// The pie's colour of a slot (1 to 13).
QColor TaartKleur(int slot);
// A box of the graphs windows: its caption teal, the captions of its radio buttons black.
void KleurGrafiekBox(QGroupBox* box);

class TGrafiekVenster : public pel::ui::Form {
    Q_OBJECT
public:
    ~TGrafiekVenster() override;

    void FormActivate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    // Rebuilds the sums and the chart from the options (a refused year or week: a message, and the
    // chart as it was).
    void Opbouwen();

    void DagRadioButtonClick() { Opbouwen(); }
    void WeekRadioButtonClick() { Opbouwen(); }
    void VierWeekRadioButtonClick() { Opbouwen(); }
    void MaandRadioButtonClick() { Opbouwen(); }
    void OmzetRadioButtonClick() { Opbouwen(); }
    void KlantenAantalRadioButtonClick() { Opbouwen(); }
    void TransactiesRadioButtonClick() { Opbouwen(); }
    void GemBestRadioButtonClick() { Opbouwen(); }
    void TransBedrRadioButtonClick() { Opbouwen(); }
    void TransKlantRadioButtonClick() { Opbouwen(); }
    void StaafRadioButtonClick() { Opbouwen(); }
    void LijnRadioButtonClick() { Opbouwen(); }
    void TaartRadioButtonClick() { Opbouwen(); }

    TTermijn Termijn() const;
    TGrafiekMaat Maat() const;
    TGrafiekSoort Soort() const;

    // How a rebuild reads the day tables: the rows of the days of the two years concerned (the
    // tables are keyed on Datum first), or every row; both give the same sums.
    enum class TLeeswijze { TweeJaren, AlleRijen };
    TLeeswijze Leeswijze = TLeeswijze::TweeJaren;

    // Components.
    QGroupBox* PeriodeGroupBox;
    PeriodeSelectie* Periode;
    QGroupBox* TermijnGroupBox;
    QRadioButton* DagRadioButton;
    QRadioButton* WeekRadioButton;
    QRadioButton* VierWeekRadioButton;
    QRadioButton* MaandRadioButton;
    QGroupBox* SelectieGroupBox;
    QRadioButton* OmzetRadioButton;
    QRadioButton* KlantenAantalRadioButton;
    QRadioButton* TransactiesRadioButton;
    QRadioButton* GemBestRadioButton;
    QRadioButton* TransBedrRadioButton;
    QRadioButton* TransKlantRadioButton;
    QGroupBox* SoortGroupBox;
    QRadioButton* StaafRadioButton;
    QRadioButton* LijnRadioButton;
    QRadioButton* TaartRadioButton;
    QChartView* OmzetChart;
    pel::report::Graph* OmzetGrafiek; // the chart's series, title and look, as tests read them back

    pel::db::Table KasDgOmzTable;

    TGrafiekTotalen GrafiekTotalen;

protected:
    TGrafiekVenster(const char* naam, const QString& titel, QWidget* parent);
    // Lays the options out with the window's own control in the third row on the right, and the
    // chart under them; then the window's size and place.
    void Indelen(QWidget* rechtsOnder);
    // The tab order: the period, the Termijn, Selectie and Soort boxes, then these.
    void TabVolgorde(std::initializer_list<QWidget*> naOpties);
    // The sums of the chosen period kind (GrafiekTotalen is empty).
    virtual void TelOp(TTermijn termijn) = 0;
    // Line 1 of the chart title.
    virtual QString Titel(TGrafiekMaat maat, TTermijn termijn) const = 0;
    // Whether the measure has data in this window; a rebuild draws no series for one that has not.
    virtual bool HeeftGegevens(TGrafiekMaat maat) const {
        (void)maat;
        return true;
    }
    // Calls `rij` on every row of the day table (opened and closed here) that the rebuild reads,
    // positioned on it, with the row's place (Telt true only).
    void LoopDagTabel(pel::db::Table& dag, TTermijn termijn, const std::function<void(const TGrafiekPlek&)>& rij);
    // The next activation rebuilds, also after a refused rebuild (another window is opened).
    void BouwBijActivering() { geweigerd_ = false; }

private:
    void tekenGrafiek(TTermijn termijn, TGrafiekMaat maat, TGrafiekSoort soort);

    // A rebuild was refused with a message: the activation when that message closes rebuilds not.
    bool geweigerd_ = false;
};

class TGrafiekenForm : public TGrafiekVenster {
    Q_OBJECT
public:
    explicit TGrafiekenForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    // Shows the graphs per till group modally; this window rebuilds when it closes.
    void KassaGroepBitBtnClick();

    QPushButton* KassaGroepBitBtn;
    pel::db::Table KasDgDivTable;

protected:
    void TelOp(TTermijn termijn) override;
    QString Titel(TGrafiekMaat maat, TTermijn termijn) const override;
};
