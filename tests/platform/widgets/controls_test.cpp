/*
 * Drives the screens' own controls with simulated keys, clicks and focus changes, and checks the
 * text, signals and selection that result. Message boxes and the calendar go through a dialog
 * seam, so a script queued beforehand answers them and no test waits for a user. Tests that depend
 * on focus first need an active window, and the folder test works in a sandbox that stands in for
 * the drives.
 */
#include "support/fakeclock.h"
#include "support/printers.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include "platform/widgets/checklistbox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/folderchooser.h"
#include "platform/widgets/hourglass.h"
#include "platform/widgets/spinbutton.h"
#include "platform/widgets/statusbar.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pel::ui;

namespace {
// Focus events reach the controls only in an active window. A failed ASSERT leaves just this
// helper, so the calling test runs on after it.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}
} // namespace

TEST(DateEdit, ShowsTheBlankMaskAndDatesInDutchForm) {
    DateEdit edit;
    EXPECT_EQ(edit.editText(), DateEdit::kBlankText);
    EXPECT_FALSE(edit.date().isValid());
    edit.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(edit.editText(), "05-03-2024");
    EXPECT_EQ(edit.date(), QDate(2024, 3, 5));
    // Digits fill the mask from the left and pass over its dashes. A typed dash closes a part
    // early: 5-3-2024 becomes " 5- 3-2024" and still reads as 5 March. 31-02-2024 keeps its text
    // but gives no valid date.
    struct Case {
        const char* keys;
        const char* text;
        QDate date;
    } cases[] = {
        {"05032024", "05-03-2024", QDate(2024, 3, 5)},
        {"0503", "05-03-    ", QDate()}, // the year still open: the screen completes it
        {"31022024", "31-02-2024", QDate()},
        {"5-3-2024", " 5- 3-2024", QDate(2024, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // An invalid date brings back the blank mask; with the cursor at 0 each case starts from
        // the same state.
        edit.setDate(QDate());
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.editText(), c.text);
        EXPECT_EQ(edit.date(), c.date);
    }
}

TEST(DateEdit, CalendarOpensOnTheDateOrTodayThroughTheDialogSeam) {
    // Fixes today at 14 June 2024, the day the calendar must open on while the edit is blank.
    pel::test::FakeClock clock(QDateTime(QDate(2024, 6, 14), QTime(9, 0)));
    DateEdit edit;
    edit.setDirectInput(false);
    QTest::keyClicks(&edit, "01012020");
    EXPECT_EQ(edit.editText(), DateEdit::kBlankText); // no direct input: typing does nothing
    pel::test::ScriptedDialogs script;
    QDate shownOn;
    QString title;
    // The queued handlers answer the dialogs in order, the first accepting and the second
    // cancelling. What a handler returns becomes the dialog's result.
    script.expectModal("DateEditCalendar", [&](QDialog& d) {
        auto& cal = static_cast<CalendarDialog&>(d);
        shownOn = cal.calendar()->selectedDate();
        title = cal.windowTitle();
        cal.calendar()->setSelectedDate(QDate(2024, 6, 20));
        return int(QDialog::Accepted);
    });
    script.expectModal("DateEditCalendar", [&](QDialog& d) {
        shownOn = static_cast<CalendarDialog&>(d).calendar()->selectedDate();
        return int(QDialog::Rejected);
    });
    QSignalSpy chosen(&edit, &DateEdit::dateChosen);
    EXPECT_TRUE(edit.openCalendar());
    EXPECT_EQ(shownOn, QDate(2024, 6, 14));
    EXPECT_EQ(title, "Selecteer een datum");
    EXPECT_EQ(edit.editText(), "20-06-2024");
    // Counted before the second call: one accepted calendar gives one signal.
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(edit.openCalendar()); // cancelled: the date stays
    // The second calendar opens on the date chosen in the first, no longer on today.
    EXPECT_EQ(shownOn, QDate(2024, 6, 20));
    EXPECT_EQ(edit.editText(), "20-06-2024");
}

TEST(EventHooks, ExitHandlerMayReportAndTakeTheFocusBack) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* datum = new DateEdit(&w);
    auto* other = new QLineEdit(&w);
    layout->addWidget(datum);
    layout->addWidget(other);
    int enters = 0;
    // Ends at 2: once for the first setFocus, once when the exit handler takes the focus back. The
    // last move leaves a filled date, so the handler lets it go.
    onEnter(datum, [&] { ++enters; });
    onExit(datum, [datum] {
        if (datum->editText() == DateEdit::kBlankText) {
            dialogs().error("Datum niet juist");
            datum->setFocus();
        }
    });
    showActive(w);
    datum->setFocus();
    pel::test::ScriptedDialogs script;
    script.expectError("Datum niet juist");
    // The exit handler runs inside this call: it reports the blank date and pulls the focus back,
    // so the other edit does not keep it. The script has to be in place before this line.
    other->setFocus();
    EXPECT_TRUE(datum->hasFocus());
    datum->setDate(QDate(2024, 1, 1));
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(enters, 2);
}

TEST(EventHooks, ClickSelectsTheWholeNumberAndHandlersChain) {
    // The mask has five positions, so 123 is shown, and later selected, with two trailing blanks.
    MaskEdit nummer("99999;0; ");
    nummer.setValue("123");
    QStringList calls;
    onClick(&nummer, [&] {
        calls << "eerste";
        nummer.selectAll();
    });
    // A second handler is added to the first instead of replacing it, and they run in the order
    // they were added.
    onClick(&nummer, [&] { calls << "tweede"; });
    onDblClick(&nummer, [&] { calls << "dubbel"; });
    nummer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nummer));
    QTest::mouseClick(&nummer, Qt::LeftButton);
    EXPECT_EQ(nummer.selectedText(), "123  ");
    // The double click adds only its own call; the click handlers do not run again for it.
    QTest::mouseDClick(&nummer, Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"eerste", "tweede", "dubbel"}));
}

TEST(KeyFilters, DigitsOnlyAndDecimalComma) {
    struct Case {
        bool digits;
        bool comma;
        const char* keys;
        const char* text;
    } cases[] = {
        {true, false, "12a.-3 4", "1234"},
        {false, true, "12.50", "12,50"},
        {false, true, "a.b", "a,b"},
        {true, true, "1.5", "15"}, // digits-only drops the comma too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QLineEdit edit;
        if (c.digits)
            allowDigitsOnly(&edit);
        if (c.comma)
            useDecimalComma(&edit);
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.text(), c.text);
    }
    // The filter must let editing keys through: Backspace makes 12 of 123, Left puts the cursor
    // before the 2 and Delete removes it, which leaves 1.
    QLineEdit edit;
    allowDigitsOnly(&edit);
    QTest::keyClicks(&edit, "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "1");
    MaskEdit masked("99999;0; ");
    useDecimalComma(&masked);
    QTest::keyClicks(&masked, "1.2"); // the comma does not fit the mask: dropped
    EXPECT_EQ(masked.value(), "12");
}

TEST(SpinButton, ArrowsAndKeysGiveUpAndDownClicks) {
    QWidget w;
    auto* edit = new QLineEdit(&w);
    auto* spin = new SpinButton(&w);
    // The spin button then also listens to the keys of this edit: Up and Down typed there count as
    // clicks on its arrows. That gives two clicks and one key for up, one of each for down.
    spin->setFocusControl(edit);
    QSignalSpy up(spin, &SpinButton::upClick), down(spin, &SpinButton::downClick);
    spin->upButton()->click();
    spin->upButton()->click();
    spin->downButton()->click();
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(up.count(), 3);
    EXPECT_EQ(down.count(), 2);
}

TEST(CheckListBox, UserTogglesAreSignalledAndSettingsAreNot) {
    CheckListBox list;
    list.addItem("  Kassa 1 Winkel", true);
    list.addItem("  Kassa 2 Markt");
    QSignalSpy clicks(&list, &CheckListBox::clickCheck);
    // A check set by code gives no signal, so a screen can fill the list without running its own
    // click handler.
    list.setChecked(1, true);
    EXPECT_EQ(clicks.count(), 0);
    list.setCurrentRow(0);
    list.show();
    QTest::keyClick(&list, Qt::Key_Space);
    // Row 0 was added checked, so the space bar clears it and only row 1 remains.
    EXPECT_EQ(list.checkedRows(), QList<int>{1});
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    EXPECT_EQ(list.itemText(1), "  Kassa 2 Markt");
}

TEST(PanelStatusBar, PanelsAndSimpleText) {
    PanelStatusBar bar;
    EXPECT_EQ(bar.addPanel(100, "Bedrijf 1"), 0);
    EXPECT_EQ(bar.addPanel(50), 1);
    bar.setPanelText(1, "12:00");
    bar.setPanelText(5, "niets"); // no such panel: nothing happens
    EXPECT_EQ(bar.panelCount(), 2);
    EXPECT_EQ(bar.panelText(0), "Bedrijf 1");
    EXPECT_EQ(bar.panelText(1), "12:00");
    EXPECT_EQ(bar.panel(0)->width(), 100);
    // isVisible is true only when the parents are shown as well, so the checks on the panels need
    // a visible bar.
    bar.show();
    bar.setSimpleText("Bezig...");
    bar.setSimplePanel(true);
    EXPECT_FALSE(bar.panel(0)->isVisible());
    bar.setSimplePanel(false);
    EXPECT_TRUE(bar.panel(1)->isVisible());
}

TEST(FolderChooser, DrivesFoldersAndTablesOfAFolder) {
    pel::test::Sandbox box;
    box.makeDir("C/Data/1");
    box.makeDir("C/Data/default");
    box.makeDir("C/Data/Archief");
    for (const char* f : {"Data/1/Kassa.DB", "Data/1/art.db", "Data/1/klant.DBF", "Data/1/notities.txt"})
        box.writeFile(QString("C/") + f, "x");
    DriveComboBox drives;
    DirectoryListBox dirs;
    FileListBox files;
    // Leaves out notities.txt; the match ignores case, so Kassa.DB and klant.DBF are listed too.
    files.setMask("*.db;*.dbf");
    drives.setDirList(&dirs);
    // The folder list leads: a change of folder refills the file list through this signal, while
    // the drive box follows through setDirList.
    QObject::connect(&dirs, &DirectoryListBox::directoryChanged, &files, &FileListBox::setDirectory);

    QStringList driveItems;
    for (int i = 0; i < drives.count(); ++i)
        driveItems << drives.itemText(i);
    EXPECT_TRUE(driveItems.contains("C:"));
    EXPECT_EQ(driveItems.last(), "/");

    // The folder on disk is called Data: the drive letter is mapped into the sandbox and the name
    // is found whatever its case.
    ASSERT_TRUE(dirs.setDirectory("C:\\DATA"));
    EXPECT_EQ(drives.drive(), "C:");
    QStringList rows;
    for (int i = 0; i < dirs.count(); ++i)
        rows << dirs.item(i)->text();
    const QString c = QDir::cleanPath(box.driveC());
    // The rows are the path from the drive's root down to the open folder, then its subfolders,
    // each level indented two blanks further. Row 2 is therefore folder 1, and row 0 leads back to
    // the root.
    EXPECT_EQ(rows, (QStringList{c, "  Data", "    1", "    Archief", "    default"}));
    dirs.openRow(2);
    EXPECT_EQ(dirs.directory(), QDir::cleanPath(box.path("C/Data/1")));
    EXPECT_EQ(files.count(), 3);
    EXPECT_EQ(files.fileName(0), "art.db");
    EXPECT_EQ(files.fileName(1), "Kassa.DB");
    EXPECT_EQ(files.fileName(2), "klant.DBF");
    dirs.openRow(0); // back up to the drive's root
    EXPECT_EQ(dirs.directory(), c);
    // A folder that does not exist is refused and the list stays where it was.
    EXPECT_FALSE(dirs.setDirectory("C:\\bestaat\\niet"));
    EXPECT_EQ(dirs.directory(), c);
}

TEST(HourglassCursor, HoldsForTheBlockAlsoWhenItThrows) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        HourglassCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("kapot");
    } catch (const std::runtime_error&) {
    }
    // The destructor ran while the exception left the block, so no override cursor stays behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QWidget main;
    {
        // With a widget given, the hourglass shows in that widget's own cursor, which is back to
        // the arrow after the block.
        HourglassCursor wait(&main);
        EXPECT_EQ(main.cursor().shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(main.cursor().shape(), Qt::ArrowCursor);
}
