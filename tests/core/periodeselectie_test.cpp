// The period block: which stored days a chosen week, date or range holds (with the week-year at
// the edges of the years), the date edits' exit check on the fake clock, the spin buttons and the
// checks before a run, and the focus and keys of a window that composes the block.
#include "core/periodeselectie.h"

#include "core/alignedit.h"
#include "core/hulpfuncties.h"
#include "platform/text/format.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/form.h"
#include "platform/widgets/spinbutton.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using pel::test::FakeClock;
using pel::test::ScriptedDialogs;

namespace {

QDate d(const char* tekst) {
    return pel::text::strToDate(QString::fromLatin1(tekst));
}

TPeriode week(int jaar, int wk) {
    TPeriode p;
    p.Soort = PeriodeSoort::Week;
    p.Jaar = jaar;
    p.Week = wk;
    return p;
}

TEST(DagInPeriode, TableOfCases) {
    TPeriode datum;
    datum.Soort = PeriodeSoort::Datum;
    datum.Datum = d("15-03-2024");
    TPeriode van;
    van.Soort = PeriodeSoort::Van;
    van.Van = d("10-03-2024");
    van.TotEnMet = d("20-03-2024");
    TPeriode omgekeerd = van;
    std::swap(omgekeerd.Van, omgekeerd.TotEnMet);

    struct Geval {
        TPeriode periode;
        const char* dag;
        bool erin;
    } gevallen[] = {
        // A week in the middle of a year: Monday to Sunday.
        {week(2024, 11), "10-03-2024", false},
        {week(2024, 11), "11-03-2024", true},
        {week(2024, 11), "17-03-2024", true},
        {week(2024, 11), "18-03-2024", false},
        {week(2023, 11), "13-03-2024", false}, // the same week of another year
        // 2014/2015: 29-31 December 2014 are in week 1 of 2015, not in a week 1 of 2014.
        {week(2014, 1), "29-12-2014", false},
        {week(2014, 1), "31-12-2014", false},
        {week(2014, 1), "01-01-2014", true},
        {week(2015, 1), "29-12-2014", true},
        {week(2015, 1), "04-01-2015", true},
        {week(2015, 1), "05-01-2015", false},
        {week(2014, 52), "28-12-2014", true},
        // 2015/2016: 1-3 January 2016 still belong to 2015's week 53.
        {week(2015, 53), "31-12-2015", true},
        {week(2015, 53), "03-01-2016", true},
        {week(2016, 53), "01-01-2016", false},
        {week(2016, 1), "03-01-2016", false},
        {week(2016, 1), "04-01-2016", true},
        // The three dates that were always fixed.
        {week(2013, 1), "31-12-2012", true},
        {week(2012, 1), "31-12-2012", false},
        {week(2009, 53), "01-01-2010", true},
        {week(2009, 53), "02-01-2010", true},
        {week(2010, 53), "01-01-2010", false},
        {week(2010, 1), "02-01-2010", false},
        {week(2009, 53), "03-01-2010", true},
        {week(2010, 53), "03-01-2010", false},
        // WeekNummer keeps 29-31 December 2008 in week 52.
        {week(2008, 52), "22-12-2008", true},
        {week(2008, 52), "31-12-2008", true},
        {week(2009, 1), "29-12-2008", false},
        {week(2009, 1), "01-01-2009", true},
        {week(2009, 1), "04-01-2009", true},
        {week(2009, 1), "05-01-2009", false},
        // Week numbers a run refuses hold no day.
        {week(2024, 0), "01-01-2024", false},
        {week(2024, 54), "31-12-2024", false},
        // One date.
        {datum, "15-03-2024", true},
        {datum, "14-03-2024", false},
        {datum, "16-03-2024", false},
        // A range with both ends, and a reversed one.
        {van, "09-03-2024", false},
        {van, "10-03-2024", true},
        {van, "20-03-2024", true},
        {van, "21-03-2024", false},
        {omgekeerd, "15-03-2024", false},
        {omgekeerd, "10-03-2024", false},
        {omgekeerd, "20-03-2024", false},
    };
    for (const Geval& g : gevallen) {
        const TPeriode& p = g.periode;
        EXPECT_EQ(p.Bevat(d(g.dag)), g.erin)
            << g.dag << " in " << int(p.Soort) << " " << p.Jaar << "/" << p.Week;
        // The first and last day bound exactly the days it holds.
        if (g.erin) {
            EXPECT_LE(p.EersteDag(), d(g.dag));
            EXPECT_GE(p.LaatsteDag(), d(g.dag));
        }
    }
    EXPECT_FALSE(omgekeerd.EersteDag().isValid());
    EXPECT_FALSE(omgekeerd.LaatsteDag().isValid());
    EXPECT_EQ(van.EersteDag(), d("10-03-2024"));
    EXPECT_EQ(van.LaatsteDag(), d("20-03-2024"));
    // The first week of year 1 has days; the calendar has no year 0 before it to count from.
    EXPECT_EQ(week(1, 1).EersteDag().year(), 1);
    EXPECT_TRUE(week(1, 1).LaatsteDag().isValid());
    EXPECT_FALSE(week(0, 1).EersteDag().isValid());
}

TEST(DagInPeriode, EveryWeekHoldsItsSevenDaysAndEveryDayLiesInOneWeek) {
    // Every day of these years in exactly one year and week; every week that exists seven days in
    // a row, but 2008's week 52 (ten, with 29-31 December) and 2009's week 1 (four).
    QHash<QPair<int, int>, QList<QDate>> weken;
    for (QDate dag(1999, 12, 1); dag <= QDate(2031, 1, 31); dag = dag.addDays(1))
        weken[{WeekJaar(dag), WeekNummer(dag)}] << dag;
    for (int jaar = 2000; jaar <= 2030; ++jaar)
        for (int wk = 1; wk <= 53; ++wk) {
            const QList<QDate> dagen = weken.value({jaar, wk});
            const TPeriode p = week(jaar, wk);
            if (dagen.isEmpty()) {
                EXPECT_EQ(wk, 53) << jaar;
                EXPECT_FALSE(p.EersteDag().isValid()) << jaar;
                continue;
            }
            const int verwacht = jaar == 2008 && wk == 52 ? 10 : jaar == 2009 && wk == 1 ? 4 : 7;
            EXPECT_EQ(dagen.size(), verwacht) << jaar << " week " << wk;
            EXPECT_EQ(p.EersteDag(), dagen.first()) << jaar << " week " << wk;
            EXPECT_EQ(p.LaatsteDag(), dagen.last()) << jaar << " week " << wk;
            EXPECT_EQ(dagen.first().daysTo(dagen.last()) + 1, dagen.size()) << "days in a row";
            for (const QDate& dag : dagen)
                EXPECT_TRUE(p.Bevat(dag));
            EXPECT_FALSE(p.Bevat(dagen.first().addDays(-1)));
            EXPECT_FALSE(p.Bevat(dagen.last().addDays(1)));
        }
}

// A window of the test's own that composes the block as the period screens do.
class PeriodeVenster : public pel::ui::Form {
public:
    explicit PeriodeVenster(PeriodeSelectie::Opties opties = {}) {
        setObjectName("PeriodeVenster");
        KeyPreview = true;
        Periode = new PeriodeSelectie(*this, std::move(opties), this);
        Knop = new QPushButton("Doe", this);
        Knop->setObjectName("Knop");
        auto* l = new QVBoxLayout(this);
        l->addWidget(Periode);
        l->addWidget(Knop);
        ensureCreated();
    }
    void FormCreate() override { Periode->ZetBeginWaarden(); }
    void FormActivate() override {
        ++activaties;
        Periode->FormActivate();
    }
    void FormKeyDown(QKeyEvent* e) override { Periode->FormKeyDown(e); }
    void FormClose(pel::ui::CloseAction& action) override {
        gesloten = true;
        action = pel::ui::CloseAction::caHide;
    }
    PeriodeSelectie* Periode;
    QPushButton* Knop;
    bool gesloten = false;
    int activaties = 0;
};

// A window that takes the block whole, in a group box of its own.
class GroepVenster : public pel::ui::Form {
public:
    GroepVenster() {
        PeriodeSelectie::Opties opties;
        opties.RadioKnoppen = false;
        opties.NaWijziging = [this] { wijzigingen << (aangemaakt ? Periode->JaarEdit->text() : "te vroeg"); };
        Periode = PeriodeSelectie::InGroupBox(*this, "WeekGroupBox", "Week", std::move(opties));
        ensureCreated();
    }
    void FormCreate() override { aangemaakt = true; }
    PeriodeSelectie* Periode;
    bool aangemaakt = false;
    QStringList wijzigingen;
};

class PeriodeBlok : public ::testing::Test {
protected:
    void SetUp() override {
        venster = std::make_unique<PeriodeVenster>();
        p = venster->Periode;
    }
    void toon() {
        venster->show();
        QApplication::setActiveWindow(venster.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(venster.get()));
    }
    QWidget* focus() const { return QApplication::focusWidget(); }

    FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    ScriptedDialogs dialogs;
    std::unique_ptr<PeriodeVenster> venster;
    PeriodeSelectie* p = nullptr;
};

TEST_F(PeriodeBlok, BeginsOnTodayWithItsCaptionsInTabOrder) {
    EXPECT_EQ(p->GekozenJaar, 2024);
    EXPECT_EQ(p->GekozenWeek, 11);
    EXPECT_EQ(p->JaarEdit->text(), "2024");
    EXPECT_EQ(p->WeeknrEdit->text(), "11");
    EXPECT_EQ(p->DatumEdit->editText(), "15-03-2024");
    EXPECT_EQ(p->VanDatumEdit->editText(), "01-01-2024");
    EXPECT_EQ(p->TotEnMetDatumEdit->editText(), "31-12-2024");
    EXPECT_TRUE(p->WeekRadioButton->isChecked());
    EXPECT_EQ(p->WeekRadioButton->text(), " Jaar");
    EXPECT_EQ(p->DatumRadioButton->text(), " Datum");
    EXPECT_EQ(p->DatumSelectieRadioButton->text(), " Van");
    EXPECT_EQ(p->WeekLabel->text(), "Week");
    EXPECT_EQ(p->TmLabel->text(), "t/m");
    EXPECT_EQ(p->DatumEdit->dialogTitle(), "Selecteer een datum");
    EXPECT_EQ(p->JaarEdit->Alignment(), Qt::AlignRight);
    EXPECT_EQ(p->Soort(), PeriodeSoort::Week);
    EXPECT_TRUE(p->DagInPeriode(d("11-03-2024")));
    EXPECT_FALSE(p->DagInPeriode(d("18-03-2024")));

    // The year-and-week block has labels and no dates.
    PeriodeSelectie::Opties jaarWeek;
    jaarWeek.RadioKnoppen = false;
    PeriodeVenster kort(jaarWeek);
    EXPECT_EQ(kort.Periode->JaarLabel->text(), "Jaar");
    EXPECT_EQ(kort.Periode->WeekRadioButton, nullptr);
    EXPECT_EQ(kort.Periode->DatumEdit, nullptr);
    EXPECT_EQ(kort.Periode->Soort(), PeriodeSoort::Week);
    kort.Periode->WeekSpinButtonUpClick();
    EXPECT_EQ(kort.Periode->GekozenWeek, 12);

    // Taken whole: in the window's group box, its values from the clock once the window's own
    // FormCreate has set up what a redraw after a change reads.
    GroepVenster groep;
    ASSERT_TRUE(groep.Periode->Box);
    EXPECT_EQ(groep.Periode->Box->objectName(), "WeekGroupBox");
    EXPECT_EQ(groep.Periode->Box->title(), "Week");
    EXPECT_EQ(groep.Periode->Box->parentWidget(), &groep);
    EXPECT_EQ(groep.Periode->parentWidget(), groep.Periode->Box);
    EXPECT_EQ(groep.Periode->GekozenJaar, 2024);
    EXPECT_EQ(groep.Periode->GekozenWeek, 11);
    EXPECT_EQ(groep.wijzigingen, (QStringList{"2024", "2024"})) << "the year, then the week";
}

TEST_F(PeriodeBlok, SpinButtonsStopAtOneGoOnUpwardsAndTickJaar) {
    p->DatumRadioButton->setChecked(true);
    p->JaarEdit->setText("2");
    p->JaarSpinButton->downButton()->click();
    EXPECT_EQ(p->GekozenJaar, 1);
    EXPECT_TRUE(p->WeekRadioButton->isChecked());
    p->JaarSpinButtonDownClick();
    EXPECT_EQ(p->GekozenJaar, 1);
    EXPECT_EQ(p->JaarEdit->text(), "1");
    p->WeeknrEdit->setText("1");
    p->WeekSpinButtonDownClick();
    EXPECT_EQ(p->GekozenWeek, 1);
    EXPECT_EQ(p->WeeknrEdit->text(), "1");
    p->JaarEdit->setText("2024");
    for (int i = 0; i < 53; ++i)
        p->WeekSpinButton->upButton()->click();
    EXPECT_EQ(p->GekozenWeek, 54);
    EXPECT_EQ(p->WeeknrEdit->text(), "54");
    p->DatumSelectieRadioButton->setChecked(true);
    p->JaarSpinButtonUpClick();
    EXPECT_EQ(p->GekozenJaar, 2025);
    EXPECT_TRUE(p->WeekRadioButton->isChecked());

    // Week 54 is refused before a run, and so are an empty year and an empty week.
    dialogs.expectMessage(PeriodeSelectie::kWeekNietJuist);
    EXPECT_FALSE(p->ControleerPeriode());
    p->WeeknrEdit->setText("0");
    dialogs.expectMessage(PeriodeSelectie::kWeekNietJuist);
    EXPECT_FALSE(p->ControleerPeriode());
    p->WeeknrEdit->setText("53");
    EXPECT_TRUE(p->ControleerPeriode());
    EXPECT_EQ(p->GekozenWeek, 53);
    p->JaarEdit->setText("");
    EXPECT_EQ(p->GekozenJaar, 2025) << "an empty text leaves the value";
    dialogs.expectMessage(PeriodeSelectie::kJaarInvullen);
    EXPECT_FALSE(p->ControleerPeriode());
    p->JaarEdit->setText("2023");
    p->WeeknrEdit->setText("");
    dialogs.expectMessage(PeriodeSelectie::kWeekInvullen);
    EXPECT_FALSE(p->ControleerPeriode());
    dialogs.verify();
    // With " Datum" ticked the year and week are not checked.
    p->DatumRadioButton->setChecked(true);
    EXPECT_TRUE(p->ControleerPeriode());
}

TEST_F(PeriodeBlok, OnlyDigitsAreTypedAndAPastedTextThatIsNoNumberGoesToTheErrorHandler) {
    toon();
    p->JaarEdit->setFocus();
    p->JaarEdit->selectAll();
    QTest::keyClicks(p->JaarEdit, "2a0-2.5");
    EXPECT_EQ(p->JaarEdit->text(), "2025");
    EXPECT_EQ(p->GekozenJaar, 2025);
    QString melding;
    try {
        pel::text::strToInt("20x5");
    } catch (const pel::text::ConversionError& e) {
        melding = e.message();
    }
    dialogs.expectError(melding);
    p->JaarEdit->setText("20x5");
    dialogs.verify();
    EXPECT_EQ(p->GekozenJaar, 2025);

    // A number beyond a 32-bit whole number is refused the same way, not wrapped round; in the
    // check before a run too.
    dialogs.expectError("'4294969321' is geen geldig geheel getal");
    p->JaarEdit->setText("4294969321");
    dialogs.verify();
    EXPECT_EQ(p->GekozenJaar, 2025);
    EXPECT_THROW(p->ControleerPeriode(), pel::text::ConversionError);
    dialogs.expectError("'2147483648' is geen geldig geheel getal");
    p->WeeknrEdit->setText("2147483648");
    dialogs.verify();
    EXPECT_EQ(p->GekozenWeek, 11);
}

TEST_F(PeriodeBlok, TheGraphsRedrawAfterEveryChangeAlsoOfAnEmptiedEdit) {
    PeriodeSelectie::Opties opties;
    opties.RadioKnoppen = false;
    QList<int> gezien;
    PeriodeSelectie* q = nullptr;
    opties.NaWijziging = [&gezien, &q] { gezien << (q ? q->GekozenJaar : 0); };
    PeriodeVenster grafiek(opties);
    q = grafiek.Periode;
    EXPECT_EQ(gezien, QList<int>({0, 0})) << "the year and week set when it was made";
    gezien.clear();
    q->JaarEdit->setText("2020");
    q->JaarEdit->setText("");
    q->JaarSpinButtonUpClick();
    EXPECT_EQ(gezien, QList<int>({2020, 2020, 2021}));
    EXPECT_EQ(q->JaarEdit->text(), "2021");
}

TEST_F(PeriodeBlok, DatumEditExitCompletesChecksAndKeepsTheFocus) {
    toon();
    // A blank year becomes this year.
    p->DatumEdit->setEditText("05-03-    ");
    DatumEditExit(*p->DatumEdit);
    EXPECT_EQ(p->DatumEdit->editText(), "05-03-2024");
    // A date is written back in its standard form.
    p->VanDatumEdit->setEditText(" 5-03-2023");
    DatumEditExit(*p->VanDatumEdit);
    EXPECT_EQ(p->VanDatumEdit->editText(), "05-03-2023");

    // Leaving the edit: 30 February and the blank mask are refused, the focus stays, the text as typed.
    for (const QString& tekst : {QStringLiteral("30-02-    "), QStringLiteral("30-02-2024"),
                                 QString::fromLatin1(pel::ui::DateEdit::kBlankText)}) {
        p->TotEnMetDatumEdit->setFocus();
        ASSERT_EQ(focus(), p->TotEnMetDatumEdit);
        p->TotEnMetDatumEdit->setEditText(tekst);
        dialogs.expectError(kDatumNietJuist);
        venster->Knop->setFocus();
        dialogs.verify();
        EXPECT_EQ(focus(), p->TotEnMetDatumEdit) << tekst.toStdString();
        EXPECT_EQ(p->TotEnMetDatumEdit->editText(), tekst);
    }
    // A good date passes on leaving, through the edit that was left.
    p->TotEnMetDatumEdit->setEditText("31-12-    ");
    venster->Knop->setFocus();
    EXPECT_EQ(focus(), venster->Knop);
    EXPECT_EQ(p->TotEnMetDatumEdit->editText(), "31-12-2024");
    EXPECT_TRUE(p->DatumSelectieRadioButton->isChecked()) << "entering it ticked \" Van\"";

    // A window with a single date field binds the same routine.
    pel::ui::DateEdit los(venster.get());
    venster->layout()->addWidget(&los);
    los.show();
    KoppelDatumEdit(los);
    los.setFocus();
    los.setEditText("01-04-    ");
    venster->Knop->setFocus();
    EXPECT_EQ(los.editText(), "01-04-2024");
}

TEST_F(PeriodeBlok, RadioClicksFieldEntryAndActivationMoveTheFocus) {
    toon();
    EXPECT_EQ(focus(), p->WeeknrEdit) << "activation with \" Jaar\" ticked";
    QTest::mouseClick(p->DatumRadioButton, Qt::LeftButton);
    EXPECT_TRUE(p->DatumRadioButton->isChecked());
    EXPECT_EQ(focus(), p->DatumEdit);
    QCoreApplication::processEvents();
    EXPECT_EQ(p->DatumEdit->selectedText(), "15-03-2024");
    // Typing into the week ticks " Jaar" again.
    p->WeeknrEdit->setFocus();
    QTest::keyClicks(p->WeeknrEdit, "7");
    EXPECT_TRUE(p->WeekRadioButton->isChecked());
    QTest::mouseClick(p->DatumSelectieRadioButton, Qt::LeftButton);
    EXPECT_EQ(focus(), p->VanDatumEdit);
    QCoreApplication::processEvents();
    EXPECT_EQ(p->VanDatumEdit->selectedText(), "01-01-2024");
    p->DatumEdit->setFocus();
    EXPECT_TRUE(p->DatumRadioButton->isChecked());
    p->TotEnMetDatumEdit->setFocus();
    EXPECT_TRUE(p->DatumSelectieRadioButton->isChecked());
    QTest::mouseClick(p->WeekRadioButton, Qt::LeftButton);
    EXPECT_EQ(focus(), p->WeeknrEdit);
    EXPECT_EQ(p->WeeknrEdit->textCursor().selectedText(), p->WeeknrEdit->text());

    // Each activation puts the focus in the field of the ticked kind.
    for (QRadioButton* r : {p->DatumRadioButton, p->DatumSelectieRadioButton, p->WeekRadioButton}) {
        r->setChecked(true);
        venster->Knop->setFocus();
        venster->FormActivate();
        EXPECT_EQ(focus(), r == p->DatumRadioButton         ? static_cast<QWidget*>(p->DatumEdit)
                           : r == p->DatumSelectieRadioButton ? static_cast<QWidget*>(p->VanDatumEdit)
                                                              : static_cast<QWidget*>(p->WeeknrEdit));
    }

    // A window that may not move the focus on " Datum" (the receipts export of a timed run).
    PeriodeSelectie::Opties getimed;
    getimed.DatumFocusToegestaan = [] { return false; };
    PeriodeVenster stil(getimed);
    stil.Periode->DatumRadioButton->setChecked(true);
    stil.Periode->DatumRadioButtonClick();
    EXPECT_NE(focus(), stil.Periode->DatumEdit);
}

TEST_F(PeriodeBlok, EnterMovesOnShiftEnterBackAndEscapeClosesFromAnyField) {
    toon();
    p->JaarEdit->setFocus();
    QTest::keyClick(p->JaarEdit, Qt::Key_Return);
    EXPECT_EQ(focus(), p->WeeknrEdit);
    EXPECT_EQ(p->JaarEdit->text(), "2024") << "no line break went into the year";
    QTest::keyClick(p->WeeknrEdit, Qt::Key_Enter);
    EXPECT_EQ(focus(), p->DatumEdit) << "the unticked radio buttons are no stops";
    QTest::keyClick(p->DatumEdit, Qt::Key_Return);
    EXPECT_EQ(focus(), p->VanDatumEdit);
    QTest::keyClick(p->VanDatumEdit, Qt::Key_Return);
    EXPECT_EQ(focus(), p->TotEnMetDatumEdit);
    // Back again: entering a field ticked its radio button, which is then a stop of its own.
    const QList<QWidget*> terug{p->VanDatumEdit,     p->DatumSelectieRadioButton, p->DatumEdit, p->DatumRadioButton,
                                p->WeeknrEdit,       p->JaarEdit,                 p->WeekRadioButton};
    for (QWidget* verwacht : terug) {
        QTest::keyClick(focus(), Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(focus(), verwacht) << verwacht->objectName().toStdString();
    }
    EXPECT_TRUE(p->WeekRadioButton->isChecked());

    for (QWidget* veld : std::initializer_list<QWidget*>{p->WeeknrEdit, p->DatumEdit, p->TotEnMetDatumEdit}) {
        venster->gesloten = false;
        toon();
        veld->setFocus();
        QTest::keyClick(veld, Qt::Key_Escape);
        EXPECT_TRUE(venster->gesloten) << veld->objectName().toStdString();
        EXPECT_FALSE(venster->isVisible());
    }
}

} // namespace
