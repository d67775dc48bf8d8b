#pragma once
// The period block of every period screen: a year and a week, one date, or a range of dates.
//
// A window makes one block, lays it out among its own controls and hands it its life-cycle events
// (FormActivate, and FormKeyDown with key preview on). The block keeps the chosen year and week
// (GekozenJaar, GekozenWeek), checks them before a run (ControleerPeriode) and tells whether a
// stored day belongs to the period (DagInPeriode, or Periode() once for a whole pass).
//
// The variants are options: the full block with its three radio buttons, or the year and week
// alone (labels "Jaar" and "Week"; the graphs and the week figures); a window that may move no
// focus on " Datum" (the receipts export of a timed run) says so, and the graphs redraw after a
// change of the year or week.
//
// A window takes the block whole through InGroupBox: the block in the window's group box, its initial
// values set once the window has been created.
//
// Windows with a single date field use DatumEditExit and KoppelDatumEdit on their own edits.
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class TAlignEdit;

namespace pel::ui {
class DateEdit;
class Form;
class SpinButton;
} // namespace pel::ui

enum class PeriodeSoort { Week, Datum, Van };

// A chosen period as it stood when it was read: what a pass tests its rows against.
struct TPeriode {
    PeriodeSoort Soort = PeriodeSoort::Week;
    int Jaar = 0;
    int Week = 0;
    QDate Datum;    // " Datum"; null when the edit holds no date
    QDate Van;      // " Van"
    QDate TotEnMet; // " Van", both ends included

    // Whether a stored day of this date belongs to the period. A week counts the days whose
    // WeekNummer is the week and whose WeekJaar is the year.
    bool Bevat(const QDate& dag) const;
    // The first and the last day of the period (null when the period holds no day), so that a
    // pass reads only the rows of those days.
    QDate EersteDag() const;
    QDate LaatsteDag() const;
};

class PeriodeSelectie : public QWidget {
    Q_OBJECT
public:
    struct Opties {
        // False: the year and week only, with labels instead of radio buttons and no dates.
        bool RadioKnoppen = true;
        // Asked by DatumRadioButtonClick before it moves the focus; empty: always.
        std::function<bool()> DatumFocusToegestaan = {};
        // Called after every change of the year or week edit, once it has set its value, also when
        // the edit became empty and the value stayed (the graphs redraw, and refuse the empty edit).
        std::function<void()> NaWijziging = {};
    };

    PeriodeSelectie(pel::ui::Form& venster, Opties opties, QWidget* parent = nullptr);
    explicit PeriodeSelectie(pel::ui::Form& venster, QWidget* parent = nullptr)
        : PeriodeSelectie(venster, Opties{}, parent) {}

    // The block of a window: in the window's group box `boxNaam` with its caption (Box; BoxInhoud
    // takes what the window lays out under the block), with ZetBeginWaarden once the window has been
    // created (after its FormCreate, which sets up the tables a redraw of NaWijziging reads).
    static PeriodeSelectie* InGroupBox(pel::ui::Form& venster, const char* boxNaam, const QString& titel,
                                       Opties opties);
    static PeriodeSelectie* InGroupBox(pel::ui::Form& venster, const char* boxNaam, const QString& titel) {
        return InGroupBox(venster, boxNaam, titel, Opties{});
    }

    // The initial values from the clock: this year and the week of today, today, and 1 January to
    // 31 December of this year. A window calls it when it is created (InGroupBox does).
    void ZetBeginWaarden();

    // Handlers, one behaviour per name (bound by the block itself).
    void JaarSpinButtonUpClick();
    void JaarSpinButtonDownClick();
    void WeekSpinButtonUpClick();
    void WeekSpinButtonDownClick();
    // A text that is no whole number, or one beyond a 32-bit whole number, raises a conversion
    // error and leaves the value as it was.
    void JaarEditChange();
    void WeeknrEditChange();
    void JaarEditKeyPress(QChar& key);
    void WeeknrEditKeyPress(QChar& key);
    void JaarEditEnter();
    void WeeknrEditEnter();
    void DatumEditEnter();
    void VanDatumEditEnter();
    void TotEnMetDatumEditEnter();
    void WeekRadioButtonClick();
    void DatumRadioButtonClick();
    void DatumSelectieRadioButtonClick();
    // The window passes these on from its own handlers.
    void FormActivate();
    // Escape closes the window (a date field it is closed from is not checked); Enter and
    // Shift+Enter move the focus to the next or previous control with a tab stop. Other keys are
    // left alone. Activation puts the focus in the field of the ticked kind, or leaves it in the
    // edit that a message of ControleerPeriode named.
    void FormKeyDown(QKeyEvent* event);

    // The checks on year and week before a run (only with " Jaar" ticked): false after one of the
    // three messages, with the focus in the edit concerned.
    bool ControleerPeriode();
    // The period as the controls show it now.
    TPeriode Periode() const;
    bool DagInPeriode(const QDate& dag) const { return Periode().Bevat(dag); }
    PeriodeSoort Soort() const;

    int GekozenJaar = 0;
    int GekozenWeek = 0;

    // The window's group box around the block (InGroupBox), and its layout.
    QGroupBox* Box = nullptr;
    QVBoxLayout* BoxInhoud = nullptr;
    // Controls, in tab order (those of the dates and the radio buttons only in the full block).
    QRadioButton* WeekRadioButton = nullptr;
    QLabel* JaarLabel = nullptr; // the year-and-week block's label "Jaar"
    TAlignEdit* JaarEdit;
    pel::ui::SpinButton* JaarSpinButton;
    QLabel* WeekLabel;
    TAlignEdit* WeeknrEdit;
    pel::ui::SpinButton* WeekSpinButton;
    QRadioButton* DatumRadioButton = nullptr;
    pel::ui::DateEdit* DatumEdit = nullptr;
    QRadioButton* DatumSelectieRadioButton = nullptr;
    pel::ui::DateEdit* VanDatumEdit = nullptr;
    QLabel* TmLabel = nullptr;
    pel::ui::DateEdit* TotEnMetDatumEdit = nullptr;

    static const QString kJaarInvullen;
    static const QString kWeekInvullen;
    static const QString kWeekNietJuist;

private:
    void tik(QRadioButton* knop);
    // Entering a field ticks its radio button, when the user moved the focus there.
    void tikBijBetreden(QRadioButton* knop);
    bool doorGebruikerBetreden() const;
    void verplaatsFocus(bool vooruit);

    pel::ui::Form& venster_;
    Opties opties_;
    QPointer<QWidget> vorigeFocus_;
    QPointer<QWidget> focusNaMelding_; // the edit a message of ControleerPeriode sent the focus to
};

// One routine for every date edit that is left: a blank edit or a text that is no date gives
// "Datum niet juist" with the focus kept there and the text as typed; a blank year becomes this
// year; the date is written back as "dd-mm-yyyy".
void DatumEditExit(pel::ui::DateEdit& edit);
// A date edit of a window with single date fields: DatumEditExit when the focus moves from it to
// another control of its window (not when the window closes or another window takes the focus),
// its whole text selected when it is entered.
void KoppelDatumEdit(pel::ui::DateEdit& edit);

extern const QString kDatumNietJuist;
