/*
 * Implements a period chooser for report windows: a year with a week, one date, or a range from
 * one date to another. The ticked radio button decides which kind counts, and entering a field
 * ticks the button that belongs to it. Edits and spin buttons share GekozenJaar and GekozenWeek,
 * which keep their last number while an edit is blank; a window should therefore call
 * ControleerPeriode, which reads the texts again, before it takes the result from Periode. The
 * resulting TPeriode can test a day and give its first and last day. The date field behaviour is
 * also available to separate date edits through KoppelDatumEdit.
 */
#include "core/periodeselectie.h"

#include "core/alignedit.h"
#include "core/hulpfuncties.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/form.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/spinbutton.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <utility>

const QString kDatumNietJuist = QStringLiteral("Datum niet juist");
const QString PeriodeSelectie::kJaarInvullen = QStringLiteral("Jaar invullen a.u.b. !");
const QString PeriodeSelectie::kWeekInvullen = QStringLiteral("Weeknummer invullen a.u.b. !");
const QString PeriodeSelectie::kWeekNietJuist = QStringLiteral("Week niet juist ingevuld !");

// A week matches on both its number and its week year, so a day around New Year counts for the
// year its week belongs to, not for its calendar year. A range includes both end days, and
// contains nothing when either end is invalid or the ends are reversed.
bool TPeriode::Bevat(const QDate& dag) const {
    switch (Soort) {
    case PeriodeSoort::Week:
        return WeekNummer(dag) == Week && WeekJaar(dag) == Jaar;
    case PeriodeSoort::Datum:
        return Datum.isValid() && dag == Datum;
    case PeriodeSoort::Van:
        return Van.isValid() && TotEnMet.isValid() && Van <= dag && dag <= TotEnMet;
    }
    return false;
}

namespace {

// The days of a week lie between the last days of the year before and the first of the year after.
template <class Kies> QDate weekDag(const TPeriode& p, Kies kies) {
    // The week is found by trying days against Bevat instead of calculating it, so both always
    // agree on what a week is. A week outside 1 to 53, or a year the calendar lacks, gives an
    // invalid date, and so does a week for which no day matches.
    if (p.Week < 1 || p.Week > 53 || !QDate(p.Jaar, 1, 1).isValid())
        return {};
    // Counted in days from 1 January: the calendar has no year 0, so the last days of "the year
    // before" year 1 are no dates.
    const qint64 eind = QDate(p.Jaar, 12, 31).toJulianDay() + 12;
    QDate gevonden;
    // The margin of 12 days on both sides catches weeks that cross New Year: for 2024 the scan
    // runs from 20 December 2023 to 12 January 2025.
    for (qint64 dag = QDate(p.Jaar, 1, 1).toJulianDay() - 12; dag <= eind; ++dag) {
        const QDate d = QDate::fromJulianDay(dag);
        // kies tells whether the new day must replace the one kept so far; the first match is kept
        // without asking.
        if (d.isValid() && p.Bevat(d) && (!gevonden.isValid() || kies(d, gevonden)))
            gevonden = d;
    }
    return gevonden;
}

} // namespace

// An invalid result means that the period has no days or is incomplete, as with a range whose
// start lies after its end. Callers must test for it before they use the date.
QDate TPeriode::EersteDag() const {
    switch (Soort) {
    case PeriodeSoort::Week:
        return weekDag(*this, [](const QDate& d, const QDate& g) { return d < g; });
    case PeriodeSoort::Datum:
        return Datum;
    case PeriodeSoort::Van:
        return Van.isValid() && TotEnMet.isValid() && Van <= TotEnMet ? Van : QDate();
    }
    return {};
}

QDate TPeriode::LaatsteDag() const {
    switch (Soort) {
    case PeriodeSoort::Week:
        return weekDag(*this, [](const QDate& d, const QDate& g) { return d > g; });
    case PeriodeSoort::Datum:
        return Datum;
    case PeriodeSoort::Van:
        // EersteDag is valid only when both dates are valid and in order, so that check is not
        // repeated here.
        return EersteDag().isValid() ? TotEnMet : QDate();
    }
    return {};
}

namespace {

TAlignEdit* getalEdit(QWidget* ouder, const char* naam) {
    auto* e = pel::ui::makeNamed<TAlignEdit>(ouder, naam);
    e->setAlignment(Qt::AlignRight);
    e->setColorOnFocus(Qt::white);
    e->setColorOnNoFocus(Qt::white);
    e->setFixedWidth(60);
    return e;
}

pel::ui::DateEdit* datumEdit(QWidget* ouder, const char* naam) {
    auto* e = pel::ui::makeNamed<pel::ui::DateEdit>(ouder, naam);
    e->setDialogTitle(QStringLiteral("Selecteer een datum"));
    return e;
}

// The whole number of a year or week edit; a text that is no number, or one beyond a 32-bit whole
// number, is a conversion error (instead of a number wrapped round).
int geheelGetal(const QString& tekst) {
    // The range is tested on the 64-bit value, before it is narrowed: 3000000000 is above
    // 2147483647 and throws, where a plain cast would give -1294967296.
    const qint64 v = pel::text::strToInt(tekst);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw pel::text::ConversionError(QStringLiteral("'%1' is geen geldig geheel getal").arg(tekst));
    return int(v);
}

// A handler whose error goes to the program's error handler with its control named, as an event
// of the control would.
void gemeld(QWidget* control, const std::function<void()>& handler) {
    // Qt does not support exceptions that leave a slot, so an error in a change handler has to be
    // caught before it gets back to the signal.
    try {
        handler();
    } catch (const std::exception& e) {
        pel::ui::handleError(e, control);
    }
}

// DatumEditExit when the focus moves to another control of the window; not when the window closes
// (Escape closes it from any field, whatever the field holds) or another window takes the focus.
void bijVerlaten(pel::ui::DateEdit* edit) {
    pel::ui::onExit(edit, [edit] {
        if (edit->isVisible() && edit->window()->isActiveWindow())
            DatumEditExit(*edit);
    });
}

// Selects the whole text now and once more after the focus change has settled (a click into the
// edit would otherwise put the cursor where it landed).
void selecteerAlles(pel::ui::DateEdit* edit) {
    edit->selectAll();
    // A delay of 0 runs this on the next pass of the event loop, after the click has been handled.
    // By then the user may have moved on, hence the focus test.
    QTimer::singleShot(0, edit, [e = QPointer<pel::ui::DateEdit>(edit)] {
        if (e && e->hasFocus())
            e->selectAll();
    });
}

} // namespace

// With RadioKnoppen all three kinds of period are built; without it there are only the year and
// week fields, and code that uses the radio buttons or date edits must allow for their absence.
// The window is kept by reference and must outlive this widget.
PeriodeSelectie::PeriodeSelectie(pel::ui::Form& venster, Opties opties, QWidget* parent)
    : QWidget(parent), venster_(venster), opties_(std::move(opties)) {
    setObjectName(QStringLiteral("PeriodeSelectie"));
    auto* rooster = new QGridLayout(this);
    rooster->setContentsMargins(0, 0, 0, 0);
    if (opties_.RadioKnoppen) {
        WeekRadioButton = pel::ui::makeNamed<QRadioButton>(this, "WeekRadioButton", QStringLiteral(" Jaar"));
        WeekRadioButton->setChecked(true);
        rooster->addWidget(WeekRadioButton, 0, 0);
    } else {
        JaarLabel = pel::ui::makeNamed<QLabel>(this, "JaarLabel", QStringLiteral("Jaar"));
        rooster->addWidget(JaarLabel, 0, 0);
    }
    JaarEdit = getalEdit(this, "JaarEdit");
    JaarSpinButton = pel::ui::makeNamed<pel::ui::SpinButton>(this, "JaarSpinButton");
    WeekLabel = pel::ui::makeNamed<QLabel>(this, "WeekLabel", QStringLiteral("Week"));
    WeeknrEdit = getalEdit(this, "WeeknrEdit");
    // Set before the change handlers are connected, so NaWijziging does not run during
    // construction. ZetBeginWaarden puts the current week in its place.
    WeeknrEdit->setText(QStringLiteral("1"));
    WeekSpinButton = pel::ui::makeNamed<pel::ui::SpinButton>(this, "WeekSpinButton");
    auto* jaarWeek = new QHBoxLayout;
    jaarWeek->addWidget(JaarEdit);
    jaarWeek->addWidget(JaarSpinButton);
    jaarWeek->addSpacing(12);
    jaarWeek->addWidget(WeekLabel);
    jaarWeek->addWidget(WeeknrEdit);
    jaarWeek->addWidget(WeekSpinButton);
    jaarWeek->addStretch();
    rooster->addLayout(jaarWeek, 0, 1);
    JaarSpinButton->setFocusControl(JaarEdit);
    WeekSpinButton->setFocusControl(WeeknrEdit);
    // The control that has the focus, as it stands before each change: when a field is entered it
    // is still the one that had it (the application tells of a change after its focus events).
    vorigeFocus_ = QApplication::focusWidget();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* nu) { vorigeFocus_ = nu; });

    if (opties_.RadioKnoppen) {
        DatumRadioButton =
            pel::ui::makeNamed<QRadioButton>(this, "DatumRadioButton", QStringLiteral(" Datum"));
        DatumEdit = datumEdit(this, "DatumEdit");
        DatumSelectieRadioButton =
            pel::ui::makeNamed<QRadioButton>(this, "DatumSelectieRadioButton", QStringLiteral(" Van"));
        VanDatumEdit = datumEdit(this, "VanDatumEdit");
        TmLabel = pel::ui::makeNamed<QLabel>(this, "TmLabel", QStringLiteral("t/m"));
        TotEnMetDatumEdit = datumEdit(this, "TotEnMetDatumEdit");
        rooster->addWidget(DatumRadioButton, 1, 0);
        auto* datum = new QHBoxLayout;
        datum->addWidget(DatumEdit);
        datum->addStretch();
        rooster->addLayout(datum, 1, 1);
        rooster->addWidget(DatumSelectieRadioButton, 2, 0);
        auto* van = new QHBoxLayout;
        van->addWidget(VanDatumEdit);
        van->addWidget(TmLabel);
        van->addWidget(TotEnMetDatumEdit);
        van->addStretch();
        rooster->addLayout(van, 2, 1);

        // The clicked signal does not fire on setChecked. With toggled, entering JaarEdit would
        // tick the week button and its handler would at once move the focus on to WeeknrEdit.
        connect(WeekRadioButton, &QRadioButton::clicked, this, [this] { WeekRadioButtonClick(); });
        connect(DatumRadioButton, &QRadioButton::clicked, this, [this] { DatumRadioButtonClick(); });
        connect(DatumSelectieRadioButton, &QRadioButton::clicked, this,
                [this] { DatumSelectieRadioButtonClick(); });
        pel::ui::onEnter(DatumEdit, [this] { DatumEditEnter(); });
        pel::ui::onEnter(VanDatumEdit, [this] { VanDatumEditEnter(); });
        pel::ui::onEnter(TotEnMetDatumEdit, [this] { TotEnMetDatumEditEnter(); });
        for (pel::ui::DateEdit* e : {DatumEdit, VanDatumEdit, TotEnMetDatumEdit})
            bijVerlaten(e);
    }

    connect(JaarSpinButton, &pel::ui::SpinButton::upClick, this, [this] { JaarSpinButtonUpClick(); });
    connect(JaarSpinButton, &pel::ui::SpinButton::downClick, this, [this] { JaarSpinButtonDownClick(); });
    connect(WeekSpinButton, &pel::ui::SpinButton::upClick, this, [this] { WeekSpinButtonUpClick(); });
    connect(WeekSpinButton, &pel::ui::SpinButton::downClick, this, [this] { WeekSpinButtonDownClick(); });
    // Every change of the text comes through here, from the keyboard, a spin button or setText, so
    // NaWijziging needs no separate call in those places.
    connect(JaarEdit, &QTextEdit::textChanged, this, [this] { gemeld(JaarEdit, [this] { JaarEditChange(); }); });
    connect(WeeknrEdit, &QTextEdit::textChanged, this,
            [this] { gemeld(WeeknrEdit, [this] { WeeknrEditChange(); }); });
    JaarEdit->OnKeyPress = [this](QChar& c) { JaarEditKeyPress(c); };
    WeeknrEdit->OnKeyPress = [this](QChar& c) { WeeknrEditKeyPress(c); };
    connect(JaarEdit, &TAlignEdit::OnEnter, this, [this] { JaarEditEnter(); });
    connect(WeeknrEdit, &TAlignEdit::OnEnter, this, [this] { WeeknrEditEnter(); });
}

// The window owns the box and the box owns the selection, so both are freed with the window. The
// caller still has to place Box in a layout, and can add controls of its own below the selection
// through BoxInhoud.
PeriodeSelectie* PeriodeSelectie::InGroupBox(pel::ui::Form& venster, const char* boxNaam,
                                             const QString& titel, Opties opties) {
    auto* box = new QGroupBox(titel, &venster);
    box->setObjectName(QString::fromLatin1(boxNaam));
    auto* p = new PeriodeSelectie(venster, std::move(opties), box);
    p->Box = box;
    p->BoxInhoud = new QVBoxLayout(box);
    p->BoxInhoud->addWidget(p);
    // The fields get their values once the window reports that it has been created, not while it
    // is being built.
    connect(&venster, &pel::ui::Form::formCreated, p, &PeriodeSelectie::ZetBeginWaarden);
    return p;
}

// Each setText runs the change handler and with it NaWijziging. The first call comes from the
// year, before the week and the dates are filled in, so a callback must cope with half-filled
// fields.
void PeriodeSelectie::ZetBeginWaarden() {
    const QDate vandaag = pel::ui::today();
    GekozenJaar = vandaag.year();
    JaarEdit->setText(QString::number(GekozenJaar));
    GekozenWeek = WeekNummer(vandaag);
    WeeknrEdit->setText(QString::number(GekozenWeek));
    if (!opties_.RadioKnoppen)
        return;
    DatumEdit->setDate(vandaag);
    VanDatumEdit->setDate(QDate(vandaag.year(), 1, 1));
    TotEnMetDatumEdit->setDate(QDate(vandaag.year(), 12, 31));
}

// Without RadioKnoppen there is no button to tick; the null test here saves the callers from
// checking.
void PeriodeSelectie::tik(QRadioButton* knop) {
    if (knop)
        knop->setChecked(true);
}

// No earlier focus at all counts as a choice of the user.
bool PeriodeSelectie::doorGebruikerBetreden() const {
    // A control that is disabled or hidden while it has the focus hands it on to the next one in
    // tab order (a report button that disables itself for its run): that is no choice of the user.
    return !vorigeFocus_ || (vorigeFocus_->isEnabled() && vorigeFocus_->isVisible());
}

void PeriodeSelectie::tikBijBetreden(QRadioButton* knop) {
    if (doorGebruikerBetreden())
        tik(knop);
}

// Counts on from the last number known, also when the edit is blank: clear 2024, click up, and
// 2025 appears. The tick comes last and makes the week the chosen period.
void PeriodeSelectie::JaarSpinButtonUpClick() {
    ++GekozenJaar;
    JaarEdit->setText(QString::number(GekozenJaar));
    tik(WeekRadioButton);
}

// The year stops at 1, but the text is still written, so a click on a blank edit brings the number
// back.
void PeriodeSelectie::JaarSpinButtonDownClick() {
    if (GekozenJaar > 1)
        --GekozenJaar;
    JaarEdit->setText(QString::number(GekozenJaar));
    tik(WeekRadioButton);
}

// The week does not run over into the next year: after 53 comes 54, which ControleerPeriode
// refuses.
void PeriodeSelectie::WeekSpinButtonUpClick() {
    ++GekozenWeek;
    WeeknrEdit->setText(QString::number(GekozenWeek));
    tik(WeekRadioButton);
}

void PeriodeSelectie::WeekSpinButtonDownClick() {
    if (GekozenWeek > 1)
        --GekozenWeek;
    WeeknrEdit->setText(QString::number(GekozenWeek));
    tik(WeekRadioButton);
}

// A blank text leaves GekozenJaar as it was, so the user can clear the field and type a new year.
// When the text does not convert, the exception skips both the assignment and NaWijziging.
void PeriodeSelectie::JaarEditChange() {
    if (!JaarEdit->text().isEmpty())
        GekozenJaar = geheelGetal(JaarEdit->text());
    if (opties_.NaWijziging)
        opties_.NaWijziging();
}

void PeriodeSelectie::WeeknrEditChange() {
    if (!WeeknrEdit->text().isEmpty())
        GekozenWeek = geheelGetal(WeeknrEdit->text());
    if (opties_.NaWijziging)
        opties_.NaWijziging();
}

void PeriodeSelectie::JaarEditKeyPress(QChar& key) {
    // The key is passed by reference; making it a null character tells the edit to drop it.
    if (!pel::ui::digitsOnlyPasses(key))
        key = QChar();
}

void PeriodeSelectie::WeeknrEditKeyPress(QChar& key) {
    if (!pel::ui::digitsOnlyPasses(key))
        key = QChar();
}

void PeriodeSelectie::JaarEditEnter() {
    tikBijBetreden(WeekRadioButton);
}

void PeriodeSelectie::WeeknrEditEnter() {
    tikBijBetreden(WeekRadioButton);
}

// Ticking goes through tikBijBetreden, so focus passed on by a disabled or hidden control leaves
// the chosen period alone. The text is selected in either case.
void PeriodeSelectie::DatumEditEnter() {
    tikBijBetreden(DatumRadioButton);
    selecteerAlles(DatumEdit);
}

void PeriodeSelectie::VanDatumEditEnter() {
    tikBijBetreden(DatumSelectieRadioButton);
    selecteerAlles(VanDatumEdit);
}

void PeriodeSelectie::TotEnMetDatumEditEnter() {
    tikBijBetreden(DatumSelectieRadioButton);
    selecteerAlles(TotEnMetDatumEdit);
}

void PeriodeSelectie::WeekRadioButtonClick() {
    WeeknrEdit->setFocus(Qt::OtherFocusReason);
    WeeknrEdit->selectAll();
}

void PeriodeSelectie::DatumRadioButtonClick() {
    // Without this callback the focus may always move. When it refuses, the radio button stays
    // ticked and only the focus stays where it is.
    if (opties_.DatumFocusToegestaan && !opties_.DatumFocusToegestaan())
        return;
    DatumEdit->setFocus(Qt::OtherFocusReason);
    DatumEdit->selectAll();
}

void PeriodeSelectie::DatumSelectieRadioButtonClick() {
    VanDatumEdit->setFocus(Qt::OtherFocusReason);
    VanDatumEdit->selectAll();
}

// Week is the fallback, which also covers a selection built without radio buttons.
PeriodeSoort PeriodeSelectie::Soort() const {
    if (DatumRadioButton && DatumRadioButton->isChecked())
        return PeriodeSoort::Datum;
    if (DatumSelectieRadioButton && DatumSelectieRadioButton->isChecked())
        return PeriodeSoort::Van;
    return PeriodeSoort::Week;
}

void PeriodeSelectie::FormActivate() {
    // Back from the message of a refused year or week: the focus stays in the edit it names.
    if (QWidget* naMelding = std::exchange(focusNaMelding_, nullptr); naMelding && venster_.focusWidget() == naMelding) {
        naMelding->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (Soort()) {
    case PeriodeSoort::Week:
        WeeknrEdit->setFocus(Qt::OtherFocusReason);
        break;
    case PeriodeSoort::Datum:
        DatumEdit->setFocus(Qt::OtherFocusReason);
        break;
    case PeriodeSoort::Van:
        VanDatumEdit->setFocus(Qt::OtherFocusReason);
        break;
    }
}

// Makes Enter act like Tab. Nothing happens when the focus is in another window.
void PeriodeSelectie::verplaatsFocus(bool vooruit) {
    QWidget* huidig = QApplication::focusWidget();
    if (!huidig || huidig->window() != &venster_)
        return;
    const auto tabStop = [this](QWidget* w) {
        // A control with a focus proxy is passed over, because setFocus on it would go to the
        // proxy instead.
        if (w->window() != &venster_ || !w->isEnabled() || !w->isVisibleTo(&venster_) || w->focusProxy())
            return false;
        // Of a group of radio buttons only the ticked one is a stop, as the old windows had it (Qt
        // keeps the tab stop on the one that had the focus last).
        if (auto* r = qobject_cast<QRadioButton*>(w))
            return r->isChecked();
        return bool(w->focusPolicy() & Qt::TabFocus);
    };
    for (QWidget* w = huidig;;) {
        w = vooruit ? w->nextInFocusChain() : w->previousInFocusChain();
        // The focus chain is a ring, so coming back to the start means there is no other stop;
        // without this test the loop would not end.
        if (w == huidig)
            return;
        if (tabStop(w)) {
            w->setFocus(vooruit ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Enter on the main keyboard and on the keypad moves forward, with Shift backward. Accepting the
// event keeps it from going on to a parent widget.
void PeriodeSelectie::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        venster_.Close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        verplaatsFocus(!(event->modifiers() & Qt::ShiftModifier));
        break;
    default:
        break;
    }
}

// Checks only the week kind; dates are checked when their field is left. The year comes first, so
// with both fields blank the message is about the year. A text that is no number throws a
// conversion error to the caller instead of returning false.
bool PeriodeSelectie::ControleerPeriode() {
    if (Soort() != PeriodeSoort::Week)
        return true;
    const auto geweigerd = [this](const QString& melding, TAlignEdit* edit) {
        pel::ui::dialogs().message(melding);
        edit->setFocus(Qt::OtherFocusReason);
        // Read by FormActivate, which then leaves the focus in this edit.
        focusNaMelding_ = edit;
        return false;
    };
    if (JaarEdit->text().isEmpty())
        return geweigerd(kJaarInvullen, JaarEdit);
    GekozenJaar = geheelGetal(JaarEdit->text());
    if (WeeknrEdit->text().isEmpty())
        return geweigerd(kWeekInvullen, WeeknrEdit);
    GekozenWeek = geheelGetal(WeeknrEdit->text());
    if (GekozenWeek < 1 || GekozenWeek > 53)
        return geweigerd(kWeekNietJuist, WeeknrEdit);
    return true;
}

// Copies the values of all kinds, whichever is chosen, so read Soort first. Nothing is checked
// here: with a blank week edit, Week still holds the last number.
TPeriode PeriodeSelectie::Periode() const {
    TPeriode p;
    p.Soort = Soort();
    p.Jaar = GekozenJaar;
    p.Week = GekozenWeek;
    if (DatumEdit) {
        p.Datum = DatumEdit->date();
        p.Van = VanDatumEdit->date();
        p.TotEnMet = TotEnMetDatumEdit->date();
    }
    return p;
}

// Completes and checks a date when its field is left. On an error the focus is sent back, so the
// user cannot go on with a wrong date.
void DatumEditExit(pel::ui::DateEdit& edit) {
    const QString jaar = QString::number(pel::ui::today().year());
    QString tekst = edit.editText();
    if (tekst == QLatin1String(pel::ui::DateEdit::kBlankText)) {
        pel::ui::dialogs().error(kDatumNietJuist);
        pel::ui::returnFocusTo(&edit);
        return;
    }
    // Positions 6 to 9 of the text hold the year. With only "05-06-" filled in during 2025, the
    // text becomes "05-06-2025".
    if (tekst.mid(6, 4).trimmed().isEmpty())
        tekst = tekst.left(6) + jaar;
    QDate datum;
    try {
        // Spaces are the unfilled places of the mask; removing them turns "5 -06-2025" into
        // "5-06-2025" before conversion.
        datum = pel::text::strToDate(QString(tekst).remove(QLatin1Char(' ')));
    } catch (const pel::text::ConversionError&) {
        pel::ui::dialogs().error(kDatumNietJuist);
        pel::ui::returnFocusTo(&edit);
        return;
    }
    // Writes the date back, so the field shows the completed year.
    edit.setDate(datum);
}

// For a date edit outside a PeriodeSelectie: the same selection on entry and check on leaving,
// without a radio button to tick.
void KoppelDatumEdit(pel::ui::DateEdit& edit) {
    pel::ui::DateEdit* e = &edit;
    pel::ui::onEnter(e, [e] { selecteerAlles(e); });
    bijVerlaten(e);
}
