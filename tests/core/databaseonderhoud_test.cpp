// "Reorganiseren database" and "Database onderhoud": their texts, the start of Tabelherstel and
// Tabelkijk from "bin" under the base folder, the end of the program after it, and a program that
// is missing.
#include "core/databaseonderhoud.h"
#include "core/hulpfuncties.h"
#include "platform/system/program.h"
#include "support/demoinstallatie.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks the two windows that show a warning and then start a maintenance program from bin under
// the base folder. The fixture puts a shell script in the program's place, and the first test
// reads back the report that script writes. Start and BeeindigProgramma of a window can be
// replaced, so a test can record the start and count the ending while the test process runs on.
// The second test takes the program away and expects an error and a window that stays open.
class DatabaseOnderhoudTest : public pel::test::DemoInstallatieTest {
protected:
    // A stand-in program at bin/<naam> that writes its own path, its number of arguments and its
    // working folder into "gestart.txt" beside itself.
    void programma(const QString& naam) {
        const QString pad = paden.basis + "/bin/" + naam;
        QDir().mkpath(paden.basis + "/bin");
        QFile::remove(pad);
        // The report is written under a temporary name and then renamed in the same folder, so a
        // test waiting for gestart.txt never reads half of it.
        pel::test::writeAll(pad, "#!/bin/sh\n{ echo \"$0\"; echo \"$#\"; pwd; } > \"$(dirname \"$0\")/gestart.tmp\"\n"
                                 "mv \"$(dirname \"$0\")/gestart.tmp\" \"$(dirname \"$0\")/gestart.txt\"\n");
        // A newly written file has no execute permission, and without it the script could not be
        // started by its path.
        QFile::setPermissions(pad, QFile::permissions(pad) | QFile::ExeOwner);
    }
};

TEST_F(DatabaseOnderhoudTest, DoorgaanStartsTheProgramFromBinAndEndsPelmora) {
    const struct {
        const char* programma;
        // A function instead of a window, so that each window is made in its own round, after its
        // program has been put in place.
        std::function<TDatabaseProgrammaForm*()> maak;
        QString titel;
        QStringList regels;
    } gevallen[] = {
        {"Tabelherstel", []() -> TDatabaseProgrammaForm* { return new TReorganiserenDatabaseForm; }, "Reorganiseren database",
         {"Alleen gebruiken als er problemen zijn met de database !", "Werkwijze :",
          "Indien mogelijk altijd eerst overleg met de Helpdesk !!!", "",
          "Dit programma alleen draaien op de hoofdcomputer.", "",
          "Eerst het hele systeem afsluiten (computers uit !)",
          "Als dit niet eerst wordt gedaan, dan kan de database beschadigd raken !",
          "Controleer of het probleem nog aanwezig is !?", "", "Nog aanwezig, dan :",
          "Maak voor de zekerheid een backup op een aparte set.",
          "Systeem nogmaals opnieuw opstarten, deze  functie weer opstarten", " en kiezen voor Doorgaan !", "",
          "Daarna kiezen : Database opnieuw opbouwen."}},
        {"Tabelkijk", []() -> TDatabaseProgrammaForm* { return new TDatabaseOnderhoudForm; }, "Database onderhoud",
         {"Alleen gebruiken als er problemen zijn met de database !",
          "Alleen gebruiken na overleg met de Helpdesk!!!", "Gebruik van dit programma is voor eigen risico.",
          "Maak eerst een backup op een aparte set!"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.programma);
        programma(g.programma);
        // Both rounds use the same report file; the one of the first round would end the wait of
        // the second at once.
        QFile::remove(paden.basis + "/bin/gestart.txt");
        // The window frees itself when it closes.
        QPointer<TDatabaseProgrammaForm> form = g.maak();
        EXPECT_EQ(form->windowTitle(), g.titel);
        EXPECT_EQ(form->Label1->text().split('\n'), g.regels);
        EXPECT_EQ(form->BasisDir, paden.basis);
        QStringList gestart;
        // The replacement records the arguments and then calls the function kept here, so the
        // script really runs.
        const auto echt = form->Start;
        form->Start = [&](const QString& bestand, const QString& parameters, const QString& werkmap, int toon) {
            gestart << bestand << parameters << werkmap << QString::number(toon);
            return echt(bestand, parameters, werkmap, toon);
        };
        int beeindigd = 0;
        form->BeeindigProgramma = [&] { ++beeindigd; };
        form->Show();
        form->DoorgaanBitBtn->click();
        EXPECT_EQ(gestart, QStringList({paden.basis + "\\bin\\" + g.programma, " ", "C:", QString::number(SW_SHOWNORMAL)}));
        EXPECT_EQ(beeindigd, 1);
        // After closing, the window may be gone already, which makes the QPointer null, or be
        // hidden and still waiting for its deletion. Both are accepted.
        EXPECT_TRUE(!form || !form->isVisible());
        ASSERT_TRUE(pel::test::wachtOp([&] { return QFileInfo::exists(paden.basis + "/bin/gestart.txt"); }));
        const QStringList regels = QString::fromUtf8(pel::test::readAll(paden.basis + "/bin/gestart.txt")).split('\n');
        // Canonical paths are compared, because the same file can be spelled in several ways, for
        // instance through a link.
        EXPECT_EQ(QFileInfo(regels.value(0)).canonicalFilePath(),
                  QFileInfo(paden.basis + "/bin/" + g.programma).canonicalFilePath());
        EXPECT_EQ(regels.value(1), "0") << "the single blank is no argument";
        // The working folder was given as "C:", and the script must find itself in the sandbox's
        // folder for that drive.
        EXPECT_EQ(QFileInfo(regels.value(2)).canonicalFilePath(), QFileInfo(sandbox.driveC()).canonicalFilePath());
    }
}

TEST_F(DatabaseOnderhoudTest, AProgramThatDoesNotStartIsReportedAndPelmoraStaysOpen) {
    QFile::remove(paden.basis + "/bin/Tabelkijk");
    QPointer<TDatabaseOnderhoudForm> form = new TDatabaseOnderhoudForm;
    int beeindigd = 0;
    form->BeeindigProgramma = [&] { ++beeindigd; };
    form->Show();
    pel::test::ScriptedDialogs dialogs;
    // The expected error is set before the click, because click runs the handler of the button
    // before it returns.
    dialogs.expectError("Het programma " + QDir::toNativeSeparators(paden.basis + "\\bin\\Tabelkijk") +
                        " kan niet worden gestart.\nDe Kassa-module blijft open.");
    form->DoorgaanBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(beeindigd, 0);
    EXPECT_TRUE(form->isVisible());
    form->AfsluitenBitBtn->click();
    EXPECT_TRUE(!form || !form->isVisible());
    // No event loop runs here to carry out a deleteLater, so the pending deletions are carried out
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

} // namespace
