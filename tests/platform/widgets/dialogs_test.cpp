#include "platform/widgets/dialogs.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;
using namespace pel::ui;

namespace {

// Clicks the button with this text on the next message box that opens, and records the box.
struct BoxClicker {
    explicit BoxClicker(QString c) : click(std::move(c)) {}
    QString click;
    QStringList buttons;
    QString caption;
    QString text;
    void arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == click)
                    b->click();
            }
        });
    }
};

} // namespace

TEST(ScriptedDialogs, AnswersBoxesInOrderAndRestoresTheService) {
    DialogService* before = &dialogs();
    {
        ScriptedDialogs script;
        script.expectQuestion("Verwijderen?", true)
            .expectQuestionYesNoCancel("Opslaan?", mrCancel)
            .expectInput("Nummer:", QString("12"))
            .expectError("Fout")
            .expectErrorOkCancel("Nog eens?", true)
            .expectModal("Zoek", [](QDialog& d) {
                d.setWindowTitle("gezien");
                return int(mrOk);
            });
        EXPECT_EQ(&dialogs(), &script);
        EXPECT_TRUE(dialogs().question("Verwijderen?"));
        EXPECT_EQ(dialogs().questionYesNoCancel("Opslaan?"), mrCancel);
        EXPECT_EQ(dialogs().inputBox("Kop", "Nummer:", ""), std::optional<QString>("12"));
        dialogs().error("Fout");
        EXPECT_TRUE(dialogs().errorOkCancel("Nog eens?"));
        QDialog d;
        d.setObjectName("Zoek");
        EXPECT_EQ(dialogs().showModal(d), mrOk);
        EXPECT_EQ(d.windowTitle(), "gezien");
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(&dialogs(), before);
}

TEST(ScriptedDialogs, FailsOnWrongTextWrongKindUnexpectedAndMissingBoxes) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs s;
            s.expectError("Fout.");
            dialogs().error("Fout");
        },
        "expected Error: \"Fout.\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs s;
            s.expectQuestion("Zeker?", true);
            dialogs().warning("Zeker?");
        },
        "Box Warning: \"Zeker?\"\n  but expected Question");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs s;
            EXPECT_FALSE(dialogs().question("Zomaar?")); // unexpected: answered No
        },
        "Unexpected box: Question: \"Zomaar?\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs s;
            s.expectQuestion("Leegmaken?", true, BoxIcon::Warning);
            EXPECT_FALSE(dialogs().question("Leegmaken?", BoxIcon::Information));
        },
        "has the information icon, expected the warning icon");
    EXPECT_NONFATAL_FAILURE({ ScriptedDialogs().expectInformation("Klaar"); },
                            "did not come: Information: \"Klaar\"");
}

TEST(QtDialogs, QuestionsHaveDutchButtonsAndTheApplicationCaption) {
    QApplication::setApplicationName("Pelmora");
    struct Case {
        QString click;
        int expected;
        QStringList buttons;
    } cases[] = {
        {"Ja", mrYes, {"Ja", "Nee", "Annuleren"}},
        {"Nee", mrNo, {"Ja", "Nee", "Annuleren"}},
        {"Annuleren", mrCancel, {"Ja", "Nee", "Annuleren"}},
    };
    for (const Case& c : cases) {
        BoxClicker clicker(c.click);
        clicker.arm();
        EXPECT_EQ(productionDialogs().questionYesNoCancel("Doorgaan?"), c.expected) << c.click.toStdString();
        EXPECT_EQ(clicker.caption, "Pelmora");
        EXPECT_EQ(clicker.text, "Doorgaan?");
        QStringList sorted = clicker.buttons;
        sorted.sort();
        QStringList want = c.buttons;
        want.sort();
        EXPECT_EQ(sorted, want);
    }
    BoxClicker nee("Nee");
    nee.arm();
    EXPECT_FALSE(productionDialogs().question("Verwijderen?"));
    QStringList twoButtons = nee.buttons;
    twoButtons.sort();
    EXPECT_EQ(twoButtons, (QStringList{"Ja", "Nee"}));
    BoxClicker ok("OK");
    ok.arm();
    productionDialogs().error("Mislukt");
    EXPECT_EQ(ok.buttons, QStringList{"OK"});
    for (const auto& [click, answer] : {std::pair{"OK", true}, std::pair{"Annuleren", false}}) {
        BoxClicker clicker(click);
        clicker.arm();
        EXPECT_EQ(productionDialogs().errorOkCancel("Niets gevonden"), answer) << click;
        QStringList buttons = clicker.buttons;
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Annuleren", "OK"}));
    }
}

TEST(QtDialogs, OldFileFiltersBecomeQtFilters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Tabellen|*.db;*.dbf|Alle bestanden|*.*", "Tabellen (*.db *.dbf);;Alle bestanden (*)"},
        {"Tekst (*.txt);;Alle (*)", "Tekst (*.txt);;Alle (*)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(c.in), QString(c.out)) << c.in;
}
