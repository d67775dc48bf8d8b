// The parameters window over "Kassa.ini", the configuration-file editor and the log viewer.
#include "core/parameters.h"
#include "support/files.h"
#include "support/recordingdesktop.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the parameters window, the log viewer and the configuration-file editor against files in
// a sandbox. The tests seed a file where the case needs one, build the form, work it through
// clicks, keys and setters, and then compare the widgets, the files' bytes or the recorded desktop
// calls. For the parameters window, getoond() takes a snapshot of eleven fields in this struct,
// verwacht() compares two snapshots, and alleenLezen() checks which buttons and tab are enabled.
// An expected dialog is scripted before the step that raises it, which for a bad stored time is
// the construction of the form.
struct Getoond {
    QString automatisch, tijd1, dag1, tijd2, dag2, tijd3, dag3, actie, plu, extra, ingr;
};

Getoond getoond(const TOnderhoudParametersForm& f) {
    // The values are matched to the struct by position and all are QString, so two swapped entries
    // would still compile. Keep this order equal to the declaration order.
    return {f.AutomatischOphalenComboBox->currentText(), f.TijdOphalen1MaskEdit->value(),
            f.DagAfsl1ComboBox->currentText(),           f.TijdOphalen2MaskEdit->value(),
            f.DagAfsl2ComboBox->currentText(),           f.TijdOphalen3MaskEdit->value(),
            f.DagAfsl3ComboBox->currentText(),           f.ActiePrijzenComboBox->currentText(),
            f.LetPluOmschrEdit->text(),                  f.LetPluExOmschrEdit->text(),
            f.LetIngrOmschrEdit->text()};
}

// Uses EXPECT, not ASSERT, so one run reports every field that differs.
void verwacht(const Getoond& g, const Getoond& v) {
    EXPECT_EQ(g.automatisch, v.automatisch);
    EXPECT_EQ(g.tijd1, v.tijd1);
    EXPECT_EQ(g.dag1, v.dag1);
    EXPECT_EQ(g.tijd2, v.tijd2);
    EXPECT_EQ(g.dag2, v.dag2);
    EXPECT_EQ(g.tijd3, v.tijd3);
    EXPECT_EQ(g.dag3, v.dag3);
    EXPECT_EQ(g.actie, v.actie);
    EXPECT_EQ(g.plu, v.plu);
    EXPECT_EQ(g.extra, v.extra);
    EXPECT_EQ(g.ingr, v.ingr);
}

// With ja true the tab sheet, save and cancel are disabled while change and close are enabled;
// with ja false all five are the other way round.
void alleenLezen(const TOnderhoudParametersForm& f, bool ja) {
    EXPECT_EQ(f.AlgemeenTabSheet->isEnabled(), !ja);
    EXPECT_EQ(f.OpslaanBitBtn->isEnabled(), !ja);
    EXPECT_EQ(f.AnnulerenBitBtn->isEnabled(), !ja);
    EXPECT_EQ(f.WijzigenBitBtn->isEnabled(), ja);
    EXPECT_EQ(f.AfsluitenBitBtn->isEnabled(), ja);
}

// Types a time into the edit as a user would: the old text selected away, then the keys.
void typ(QWidget* veld, const QString& tekst) {
    veld->setFocus();
    // Home puts the cursor at the first position, so the digits fill the mask from the left:
    // "0730" ends as 07:30.
    QTest::keyClick(veld, Qt::Key_Home);
    QTest::keyClicks(veld, tekst);
}

} // namespace

TEST(ParametersForm, ShowsTheDefaultsReadOnlyAndSavesTheElevenKeysLeavingTheRestAsItWas) {
    pel::test::Sandbox s;
    // A comment, spaces around a value and a blank line: details that a rewrite of the whole file
    // could lose. Neither section of the window is present, so the form has to show its defaults.
    const QByteArray rest = "; eigen notities\r\n[BEDRIJF]\r\nBEDRIJFSNAAM=  De Kaasboer \r\n\r\n[DIGI]\r\nSM70=JA\r\n";
    pel::test::writeAll(s.kassaIni(), rest);
    auto form = pel::ui::makeForm<TOnderhoudParametersForm>(s.kassaIni());
    EXPECT_EQ(form->windowTitle(), "Parameters");
    EXPECT_EQ(form->PageControl1->tabText(0), "Algemeen");
    verwacht(getoond(*form), {"N", "23:00", "J", "00:00", "N", "00:00", "N", "N", "8", "3", "3"});
    alleenLezen(*form, true);

    // The focus check below needs a window that is really shown and active.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->WijzigenBitBtn->click();
    alleenLezen(*form, false);
    EXPECT_TRUE(form->AutomatischOphalenComboBox->hasFocus());
    // Index 1 is "J" and index 0 is "N", as the saved text below shows.
    form->AutomatischOphalenComboBox->setCurrentIndex(1);
    form->DagAfsl1ComboBox->setCurrentIndex(0);
    form->DagAfsl3ComboBox->setCurrentIndex(1);
    form->ActiePrijzenComboBox->setCurrentIndex(1);
    typ(form->TijdOphalen2MaskEdit, "0730");
    form->LetIngrOmschrEdit->setText("12");
    form->OpslaanBitBtn->click();
    alleenLezen(*form, true);
    // The old bytes must come back unchanged, with both sections added after them. Fields nobody
    // touched are written too, such as TIJDOPHALEN1=23:00 and PLUOMSCHRIJVING=8.
    EXPECT_EQ(pel::test::readAll(s.kassaIni()).toStdString(),
              (rest + "[AUTOMATISCH]\r\nAUTOMATISCHOPHALEN=J\r\nTIJDOPHALEN1=23:00\r\n"
                                         "DAGAFSLUITING1=N\r\nTIJDOPHALEN2=07:30\r\nDAGAFSLUITING2=N\r\n"
                                         "TIJDOPHALEN3=00:00\r\nDAGAFSLUITING3=J\r\nACTIEPRIJZENMEESTUREN=J\r\n"
                                         "[LETTERTYPE]\r\nPLUOMSCHRIJVING=8\r\nPLUEXTRAOMSCHRIJVING=3\r\n"
                                         "INGREDIENTOMSCHRIJVING=12\r\n").toStdString());
    form->Close();
}

TEST(ParametersForm, LoadsStoredValuesInAnyCaseAndCancelBringsThemBack) {
    pel::test::Sandbox s;
    // Sections and keys are found in any case, " J " counts as J, 9:05 is shown as 09:05 and
    // 18:45:00 loses its seconds. Keys that are absent, such as TIJDOPHALEN2, take their defaults.
    pel::test::writeAll(s.kassaIni(), "[automatisch]\r\nautomatischophalen= J \r\ntijdophalen1=9:05\r\n"
                                      "DagAfsluiting1=j\r\nTIJDOPHALEN3=18:45:00\r\nDAGAFSLUITING3=J\r\n"
                                      "ACTIEPRIJZENMEESTUREN=JA\r\n[LETTERTYPE]\r\nPLUOMSCHRIJVING= 9\r\n");
    auto form = pel::ui::makeForm<TOnderhoudParametersForm>(s.kassaIni());
    // "j" and "JA" are no "J"; the font number is shown as stored, untrimmed.
    const Getoond opgeslagen{"J", "09:05", "N", "00:00", "N", "18:45", "J", "N", " 9", "3", "3"};
    verwacht(getoond(*form), opgeslagen);
    form->WijzigenBitBtn->click();
    // One change in each kind of field: a combo box, a time and a font number.
    form->AutomatischOphalenComboBox->setCurrentIndex(0);
    form->TijdOphalen1MaskEdit->setValue("11:11");
    form->LetPluOmschrEdit->setText("4");
    form->AnnulerenBitBtn->click();
    verwacht(getoond(*form), opgeslagen);
    alleenLezen(*form, true);
}

TEST(ParametersForm, AStoredTimeThatIsNoTimeIsNamedAndTheRestStillShows) {
    pel::test::Sandbox s;
    pel::test::writeAll(s.kassaIni(), "[AUTOMATISCH]\r\nTIJDOPHALEN1=25:00\r\nDAGAFSLUITING2=J\r\n"
                                      "TIJDOPHALEN3=06:15\r\n[LETTERTYPE]\r\nINGREDIENTOMSCHRIJVING=5\r\n");
    // Must exist before the form is made, because loading the values already reports the bad time.
    pel::test::ScriptedDialogs dialogen;
    dialogen.expectError("De opgeslagen tijd '25:00' bij [AUTOMATISCH] TIJDOPHALEN1 in Kassa.ini is geen geldige tijd.");
    auto form = pel::ui::makeForm<TOnderhoudParametersForm>(s.kassaIni());
    // The refused time leaves an empty mask, not the default 23:00, and the keys after it are
    // still loaded.
    verwacht(getoond(*form), {"N", "  :  ", "J", "00:00", "J", "06:15", "N", "N", "8", "3", "5"});
}

// A time that is no whole time of day is refused before anything is written.
TEST(ParametersForm, RefusesTimesThatAreNoTimeOfDayAndWritesNothing) {
    struct Geval {
        const char* getypt;
        const char* getoond; // in the box
        bool verlaatbaar;    // the edit lets the focus go (a half-typed time keeps it)
    };
    // An hour above 23, a minute above 59, a half-typed time and an empty one.
    const Geval gevallen[] = {
        {"2400", "24:00", true}, {"1260", "12:60", true}, {"1", "1-:--", false}, {"", "--:--", true}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.getypt);
        pel::test::Sandbox s;
        // A valid stored time, so that any write of the typed value would show in the byte
        // comparison.
        const QByteArray voor = "[AUTOMATISCH]\r\nTIJDOPHALEN3=05:00\r\n";
        pel::test::writeAll(s.kassaIni(), voor);
        auto form = pel::ui::makeForm<TOnderhoudParametersForm>(s.kassaIni());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        form->WijzigenBitBtn->click();
        // Without this the stored 05:00 would stay behind the typed digits, and the single "1"
        // would not give the half-typed "1-:--".
        form->TijdOphalen3MaskEdit->setEditText(form->TijdOphalen3MaskEdit->editMask().blankEditText());
        typ(form->TijdOphalen3MaskEdit, QString::fromLatin1(g.getypt));
        // Moving away first makes the focus check below prove that the refused save brings the
        // focus back. The half-typed time never loses it.
        if (g.verlaatbaar)
            form->TijdOphalen1MaskEdit->setFocus();
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectError(QStringLiteral("De tijd bij automatisch ophalen 3 ('%1') is geen geldige tijd; geef "
                                            "uren van 0 tot en met 23 en minuten van 00 tot en met 59. Er is "
                                            "niets opgeslagen.")
                                 .arg(QString::fromLatin1(g.getoond)));
        form->OpslaanBitBtnClick();
        EXPECT_EQ(pel::test::readAll(s.kassaIni()), voor);
        EXPECT_TRUE(form->TijdOphalen3MaskEdit->hasFocus());
        // After the refusal the window is still in change mode, so the user can correct the time
        // or cancel.
        alleenLezen(*form, false);
        form->AnnulerenBitBtn->click();
        form->Close();
    }
}

TEST(ParametersForm, FontEditsTakeDigitsAndBackspaceOnly) {
    pel::test::Sandbox s;
    auto form = pel::ui::makeForm<TOnderhoudParametersForm>(s.kassaIni());
    form->WijzigenBitBtn->click();
    QLineEdit* e = form->LetPluExOmschrEdit;
    // Sets the start value directly; only the keys that follow go through the digit filter.
    e->setText("3");
    e->setCursorPosition(1);
    QTest::keyClicks(e, "a4-");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); // no paste through the keys
    // From "a4-" only the 4 gets through, placed after the 3.
    EXPECT_EQ(e->text(), "34");
    QTest::keyClick(e, Qt::Key_Backspace);
    // Backspace has left "3"; Left puts the cursor before it, so that Delete has a digit to
    // remove.
    QTest::keyClick(e, Qt::Key_Left);
    QTest::keyClick(e, Qt::Key_Delete); // not a typed key: the edit itself removes
    EXPECT_EQ(e->text(), "");
}

TEST(LogBekijkenForm, ShowsAndClearsTheLogOnlyAfterYes) {
    pel::test::Sandbox s;
    // Records the files handed to the desktop, so the test can see which ones were opened.
    pel::test::RecordingDesktop bureaublad;
    const QString log = s.programDir() + "/pelmora.log";
    EXPECT_EQ(LogBestandPad(), log);
    TLogBekijkenForm form(log);
    EXPECT_EQ(form.windowTitle(), "Log bekijken / opschonen");
    {
        pel::test::ScriptedDialogs dialogen;
        // There is no log yet. The two texts differ only in "al": the first belongs to showing,
        // the second to clearing.
        dialogen.expectMessage("Logfile is leeg, of is niet gevonden!")
            .expectMessage("Logfile is al leeg, of is niet gevonden!");
        form.TonenBitBtn->click();
        form.OpschonenBitBtn->click();
    }
    EXPECT_TRUE(bureaublad.shown.isEmpty());

    pel::test::writeAll(log, "Kassa 1: export gelukt\r\n");
    form.TonenBitBtn->click();
    EXPECT_EQ(bureaublad.shown, QStringList{log});
    {
        pel::test::ScriptedDialogs dialogen;
        // Answered with no, so the log must still exist afterwards.
        dialogen.expectQuestion("\nWeet u zeker dat u de logfile wilt opschonen ?", false);
        form.OpschonenBitBtn->click();
    }
    EXPECT_TRUE(QFile::exists(log));
    {
        pel::test::ScriptedDialogs dialogen;
        // Answered with yes: the log is removed from disk, not just emptied, and a message
        // confirms it.
        dialogen.expectQuestion("\nWeet u zeker dat u de logfile wilt opschonen ?", true)
            .expectMessage("Logfile is opgeschoond!");
        form.OpschonenBitBtn->click();
    }
    EXPECT_FALSE(QFile::exists(log));
}

TEST(IniFileAanpassenForm, OpensKassaIniOrSaysItIsMissing) {
    pel::test::Sandbox s;
    pel::test::RecordingDesktop bureaublad;
    // Makes sure the first click finds no file.
    QFile::remove(s.kassaIni());
    TIniFileAanpassenForm form(s.kassaIni());
    EXPECT_EQ(form.windowTitle(), "Aanpassen configuratiebestand");
    {
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage("Configuratiebestand is niet gevonden!");
        form.ConfigurerenBitBtn->click();
    }
    // The same form now finds the file, so its existence is checked at each click and not once at
    // construction.
    pel::test::writeAll(s.kassaIni(), "[DIGI]\r\n");
    form.ConfigurerenBitBtn->click();
    EXPECT_EQ(bureaublad.shown, QStringList{s.kassaIni()});
}
