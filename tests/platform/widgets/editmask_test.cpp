#include "platform/widgets/editmask.h"
#include "platform/widgets/maskedit.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using pel::ui::EditMask;
using pel::ui::MaskEdit;

TEST(EditMask, ParsesTheFieldsAndShowsTheBlankText) {
    struct Case {
        const char* mask;
        bool save;
        QChar blank;
        const char* blankEdit;
        const char* blankText;
    } cases[] = {
        {"0000 >LL;1; ", true, ' ', "       ", "       "},
        {"!90:00;1;-", true, '-', "--:--", "  :  "},
        {"99999;0; ", false, ' ', "     ", ""},
        {"!99/99/9999;1; ", true, ' ', "  -  -    ", "  -  -    "},
        {"(999)\\;_99", true, '_', "(___); __", "(   );   "},
        {"000", true, '_', "___", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EditMask m(c.mask);
        EXPECT_EQ(m.saveLiterals(), c.save);
        EXPECT_EQ(m.blank(), c.blank);
        EXPECT_EQ(m.blankEditText(), c.blankEdit);
        EXPECT_EQ(m.textOf(m.blankEditText()), c.blankText);
        EXPECT_TRUE(m.isBlank(m.blankEditText()));
    }
}

TEST(EditMask, AcceptsAndRefusesPerPosition) {
    EditMask postcode("0000 >LL;1; ");
    EXPECT_EQ(postcode.accept(0, '7'), QChar('7'));
    EXPECT_FALSE(postcode.accept(0, 'a'));
    EXPECT_FALSE(postcode.accept(4, ' ')); // the literal
    EXPECT_EQ(postcode.accept(5, 'a'), QChar('A'));
    EXPECT_FALSE(postcode.accept(5, '1'));
    EditMask kinds("#Aac<Ll>l");
    EXPECT_EQ(kinds.accept(0, '-'), QChar('-'));
    EXPECT_FALSE(kinds.accept(0, 'x'));
    EXPECT_EQ(kinds.accept(1, '5'), QChar('5'));
    EXPECT_FALSE(kinds.accept(2, '%'));
    EXPECT_EQ(kinds.accept(3, '%'), QChar('%'));
    EXPECT_EQ(kinds.accept(4, 'Q'), QChar('q'));
    EXPECT_EQ(kinds.accept(5, QChar(0xC9)), QChar(0xE9)); // É -> é: accented letters are letters
    EXPECT_EQ(kinds.accept(6, 'q'), QChar('Q'));
}

TEST(EditMask, ValidatesRequiredPositions) {
    struct Case {
        const char* mask;
        const char* edit;
        bool valid;
        int bad;
    } cases[] = {
        {"0000 >LL;1; ", "1234 AB", true, -1}, {"0000 >LL;1; ", "1234 A ", false, 6},
        {"0000 >LL;1; ", "12 4 AB", false, 2}, {"0000 >LL;1; ", "1234 A1", false, 6},
        {"!90:00;1;-", "-9:30", true, -1},     {"!90:00;1;-", "23:05", true, -1},
        {"!90:00;1;-", "-9:3-", false, 4},     {"!90:00;1;-", "--:30", false, 1},
        {"99999;0; ", "12   ", true, -1},      {"99999;0; ", "     ", true, -1},
        {"99999;0; ", "1x   ", false, 1},      {"CCC;1;_", "a  ", true, -1}, // a space is a character for C
        {"CCC;1;_", "a_ ", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / '" + c.edit + "'");
        EditMask m(c.mask);
        int bad = -1;
        EXPECT_EQ(m.isValid(c.edit, &bad), c.valid);
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(EditMask, TextWithAndWithoutLiteralsAndBack) {
    struct Case {
        const char* mask;
        const char* value; // set as text
        const char* edit;  // shown
        const char* text;  // read back
    } cases[] = {
        {"0000 >LL;1; ", "1234 ab", "1234 AB", "1234 AB"},
        {"0000 >LL;1; ", "1234AB", "1234 AB", "1234 AB"}, // literal left out: read without
        {"0000 >LL;1; ", "1234", "1234   ", "1234   "},
        {"!90:00;1;-", "9:30", "-9:30", " 9:30"},
        {"!90:00;1;-", "23:00", "23:00", "23:00"},
        {"99999;0; ", "12", "12   ", "12"},
        {"99999;0; ", "", "     ", ""},
        {"!99/99/9999;1; ", "15-03-2024", "15-03-2024", "15-03-2024"},
        {"!99/99/9999;1; ", "15-03-", "15-03-    ", "15-03-    "},
        {"!99/99/9999;1; ", "", "  -  -    ", "  -  -    "},
        {"!999;0;_", "7", "__7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / '" + c.value + "'");
        EditMask m(c.mask);
        const QString edit = m.editTextFor(c.value);
        EXPECT_EQ(edit, c.edit);
        EXPECT_EQ(m.textOf(edit), c.text);
        EXPECT_EQ(m.editTextFor(m.textOf(edit)), edit); // stable round trip
    }
    EXPECT_EQ(EditMask("0000 >LL;1; ").withoutLiterals("1234 AB"), "1234AB");
    EXPECT_EQ(EditMask::formatMaskText("!90:00;1;-", "9:30"), " 9:30");
    EXPECT_EQ(EditMask::formatMaskText("99999;0; ", "12"), "12   ");
}

TEST(MaskEdit, TypingFillsPositionsSkipsLiteralsAndDropsRefusedCharacters) {
    struct Case {
        const char* mask;
        const char* keys;
        const char* edit;
        const char* value;
    } cases[] = {
        {"0000 >LL;1; ", "1234ab", "1234 AB", "1234 AB"},
        {"0000 >LL;1; ", "12x34 a1b", "1234 AB", "1234 AB"},
        {"!90:00;1;-", "9:30", "-9:30", " 9:30"},
        {"!90:00;1;-", "2300", "23:00", "23:00"},
        {"99999;0; ", "4a2", "42   ", "42"},
        {"!99/99/9999;1; ", "15032024", "15-03-2024", "15-03-2024"},
        {"!99/99/9999;1; ", "1503", "15-03-    ", "15-03-    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.keys);
        MaskEdit edit(c.mask);
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.editText(), c.edit);
        EXPECT_EQ(edit.value(), c.value);
    }
    MaskEdit edit("0000 >LL;1; ");
    edit.setValue("1234 AB");
    edit.setCursorPosition(7);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace); // over the literal to the last digit
    EXPECT_EQ(edit.editText(), "123    ");
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST(MaskEdit, LeavingAnUnfilledMaskShowsTheValidationMessageAndKeepsTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* postcode = new MaskEdit("0000 >LL;1; ", &window);
    auto* next = new MaskEdit(&window);
    layout->addWidget(postcode);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    pel::test::ScriptedDialogs script;
    postcode->setFocus();
    postcode->setCursorPosition(0);
    QTest::keyClicks(postcode, "1234a");
    script.expectError("Ongeldige waarde voor dit veld.");
    next->setFocus();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(postcode->hasFocus());

    QTest::keyClicks(postcode, "b");
    next->setFocus(); // filled now: no box
    EXPECT_TRUE(next->hasFocus());

    // A click on a button that takes the focus from a refused value does not click it.
    auto* opslaan = new QPushButton("Opslaan", &window);
    layout->addWidget(opslaan);
    opslaan->show();
    int clicks = 0;
    QObject::connect(opslaan, &QPushButton::clicked, [&] { ++clicks; });
    postcode->setFocus();
    QTest::keyClick(postcode, Qt::Key_Backspace);
    script.expectError("Ongeldige waarde voor dit veld.");
    QTest::mouseClick(opslaan, Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(postcode->hasFocus());
    EXPECT_FALSE(opslaan->isDown());
    QTest::keyClicks(postcode, "b");
    QTest::mouseClick(opslaan, Qt::LeftButton); // filled: the click goes through
    EXPECT_EQ(clicks, 1);

    postcode->setValue(""); // blank counts as empty
    postcode->setModified(true);
    postcode->setFocus();
    next->setFocus();
    EXPECT_TRUE(next->hasFocus());
}
