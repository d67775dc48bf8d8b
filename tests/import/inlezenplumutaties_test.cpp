// "Inlezen Plu-mutaties hoofdkantoor" on a copy of the demo installation, with the installation's
// archiver as "bin\arjl" and tillsim as the company's "VanMid.bat" in its head-office batch
// folder: both starts as journaled (file, parameters, working folder), the batch file only after
// the unpacking ended and its box was confirmed, and each fault stopping the read-in with its own
// message before anything after it runs.
#include "import/inlezenplumutaties.h"

#include "core/hoofdkantoorbatch.h"
#include "support/arjarchief.h"
#include "demobedrijf.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using F = TInlezenPluMutatiesForm;
const QString kNiets = "er is niets ingelezen.";

// The scripted boxes, and at each message the runs journaled so far and whether the unpacked file
// was there.
class Dozen : public pel::test::ScriptedDialogs {
public:
    std::function<int()> runs;
    std::function<bool()> uitgepakt;
    QList<std::pair<int, bool>> bijMelding;
    void message(const QString& text) override {
        bijMelding << std::pair{runs(), uitgepakt()};
        ScriptedDialogs::message(text);
    }
    // Set: the error boxes are kept here instead of being matched.
    std::optional<QStringList> fouten;
    void error(const QString& text) override {
        if (fouten)
            *fouten << text;
        else
            ScriptedDialogs::error(text);
    }
};

class InlezenPluMutaties : public pel::test::DemoBedrijfTest {
protected:
    void SetUp() override {
        DemoBedrijfTest::SetUp();
        drivers = std::make_unique<pel::test::TillsimDrivers>(sandbox);
        const QString arjl = paden.basis + "/bin/arjl";
        ASSERT_TRUE(QFile::link(qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/archiver/pelmora-archiver", arjl));
        batchMap = paden.basis + "/bin/1";
        ASSERT_TRUE(QFileInfo(batchMap).isDir()) << "the installation makes the company's batch folder";
        drivers->installeer(batchMap + "/VanMid.bat");
    }
    void TearDown() override {
        drivers.reset();
        DemoBedrijfTest::TearDown();
    }

    // "C:\Filiaal.arj" as Debian's arj packs a folder PluMut with a file in a sub-folder.
    void archiefVanArj() {
        const QString bron = sandbox.makeDir("hoofdkantoor");
        sandbox.writeFile("hoofdkantoor/PluMut/Nieuw/plu.txt", "1001;Karbonade;8,00\r\n");
        QProcess arj;
        arj.setWorkingDirectory(bron);
        arj.start("arj", {"a", "-r", "-y", sandbox.driveC() + "/Filiaal.arj", "PluMut"});
        ASSERT_TRUE(arj.waitForFinished(30000));
        ASSERT_EQ(arj.exitCode(), 0);
    }
    // Everything on drive C but the archive, relative.
    QStringList opC() const {
        QStringList r;
        QDirIterator it(sandbox.driveC(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pad = QDir(sandbox.driveC()).relativeFilePath(it.next());
            if (pad != "Filiaal.arj")
                r << pad;
        }
        r.sort();
        return r;
    }
    // Reads in through a new window as the main window opens it; true when the window closed.
    bool leesIn(Dozen& dozen) {
        dozen.runs = [&] { return int(drivers->journaal().size()); };
        dozen.uitgepakt = [&] { return QFileInfo::exists(sandbox.driveC() + "/PluMut/Nieuw/plu.txt"); };
        QPointer<F> venster = new F;
        EXPECT_EQ(venster->windowTitle(), "Inlezen Plu-mutaties hoofdkantoor");
        venster->InlezenBitBtnClick();
        dozen.verify();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a closed window frees itself
        if (!venster)
            return true;
        EXPECT_TRUE(venster->InlezenBitBtn->isEnabled());
        venster->AfsluitenBitBtnClick();
        return false;
    }

    std::unique_ptr<pel::test::TillsimDrivers> drivers;
    QString batchMap;
};

} // namespace

TEST_F(InlezenPluMutaties, PaktUitWachtEnStartDanHetBatchbestand) {
    archiefVanArj();
    Dozen dozen;
    dozen.expectMessage(F::kUitpakkenMelding)
        .expectMessage("Even wachten tot het kopieren gereed is !!")
        .expectMessage("Inlezen Plu-mutaties gereed !!");
    EXPECT_TRUE(leesIn(dozen)) << "the window closes after the read-in";
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 2);
    const QString c = QDir(sandbox.driveC()).canonicalPath();
    EXPECT_EQ(runs[0]["profile"].toString(), "arjl");
    EXPECT_EQ(QFileInfo(runs[0]["program"].toString()).absoluteFilePath(), paden.basis + "/bin/arjl");
    EXPECT_EQ(runs[0]["arguments"].toVariant().toStringList(),
              QStringList({"x", "-v", "-hf2", "-jyno", "C:\\Filiaal.arj", "C:\\"}));
    EXPECT_EQ(QDir(runs[0]["workingFolder"].toString()).canonicalPath(), c);
    EXPECT_EQ(runs[1]["profile"].toString(), "vanmid");
    EXPECT_EQ(runs[1]["program"].toString(), batchMap + "/VanMid.bat");
    EXPECT_EQ(runs[1]["arguments"].toArray().size(), 0) << "the one blank is no argument";
    EXPECT_EQ(QDir(runs[1]["workingFolder"].toString()).canonicalPath(), c);
    // The unpacking had ended at its box, the batch file ran only after that box.
    EXPECT_EQ(dozen.bijMelding, (QList<std::pair<int, bool>>{{1, true}, {2, true}, {2, true}}));
    EXPECT_EQ(opC(), QStringList({"PluMut", "PluMut/Nieuw", "PluMut/Nieuw/plu.txt"}));
    EXPECT_EQ(pel::test::readAll(sandbox.driveC() + "/PluMut/Nieuw/plu.txt"), "1001;Karbonade;8,00\r\n");
}

// An archive that would write outside "C:\", or one that is no archive, is refused whole by the
// archiver: nothing is written and the batch file is not started. The box says why, in the
// archiver's words: the entry and what is wrong with it.
TEST_F(InlezenPluMutaties, GeweigerdOfBeschadigdArchiefStartGeenBatch) {
    const pel::test::ArjEntry goed{"PluMut/plu.txt", "goed"};
    const struct {
        const char* naam;
        QByteArray archief;
        const char* reden;
    } gevallen[] = {
        {"..", pel::test::arjArchive({goed, {"../buiten.txt", "weg"}}),
         "het archief wordt niet uitgepakt: \"../buiten.txt\" is een pad buiten de doelmap"},
        {"..\\", pel::test::arjArchive({goed, {"..\\evil.txt", "weg", 0, {}, 0}}),
         "het archief wordt niet uitgepakt: \"..\\evil.txt\" is een pad buiten de doelmap"},
        {"absoluut", pel::test::arjArchive({goed, {"/tmp/pelmora-filiaal-absoluut", "weg"}}),
         "het archief wordt niet uitgepakt: \"/tmp/pelmora-filiaal-absoluut\" is een absoluut pad"},
        {"beschadigd", pel::test::arjArchive({goed}, true), "C:\\Filiaal.arj is geen bruikbaar ARJ-archief: "},
        {"leeg", QByteArray(), "C:\\Filiaal.arj is geen bruikbaar ARJ-archief: "},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        pel::test::writeAll(sandbox.driveC() + "/Filiaal.arj", g.archief);
        Dozen dozen;
        dozen.fouten.emplace();
        EXPECT_FALSE(leesIn(dozen));
        ASSERT_EQ(dozen.fouten->size(), 1);
        const QString melding = dozen.fouten->front();
        const QString begin = "Het uitpakken van C:\\Filiaal.arj is mislukt (" + QString(g.reden);
        const QString eind = "); VanMid.bat is niet gestart en " + kNiets;
        EXPECT_TRUE(melding.startsWith(begin) && melding.endsWith(eind) && !melding.contains('\n'))
            << melding.toStdString();
        EXPECT_TRUE(opC().isEmpty()) << opC().join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("buiten.txt")));
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("evil.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/pelmora-filiaal-absoluut"));
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 5);
    for (const QJsonObject& r : runs)
        EXPECT_EQ(r["profile"].toString(), "arjl");
}

// Without the archive or without the batch file nothing starts; a batch file that ends with an
// error says so instead of "gereed".
TEST_F(InlezenPluMutaties, ZonderArchiefOfBatchOfMetFoutGeenGereed) {
    {
        Dozen dozen;
        dozen.expectError("Het bestand C:\\Filiaal.arj met de plu-mutaties van het hoofdkantoor is niet gevonden; " +
                          kNiets);
        EXPECT_FALSE(leesIn(dozen));
    }
    archiefVanArj();
    ASSERT_TRUE(QFile::remove(batchMap + "/VanMid.bat"));
    {
        Dozen dozen;
        dozen.expectError("Het batchbestand VanMid.bat is niet gevonden in de map " + batchMap + "; " + kNiets);
        EXPECT_FALSE(leesIn(dozen));
    }
    EXPECT_TRUE(drivers->journaal().isEmpty());
    EXPECT_TRUE(opC().isEmpty());

    drivers->installeer(batchMap + "/VanMid.bat");
    drivers->scenario("[vanmid]\nexit = 3\n");
    {
        Dozen dozen;
        dozen.expectMessage(F::kUitpakkenMelding);
        dozen.expectError("Het batchbestand VanMid.bat is met een fout geëindigd (code 3); de plu-mutaties zijn niet "
                          "(geheel) ingelezen.");
        EXPECT_FALSE(leesIn(dozen));
    }
    EXPECT_EQ(drivers->journaal().size(), 2);

    // Another company's folder: the setting's, one folder per company number.
    HuidigBedrijfNummer = 7;
    {
        Dozen dozen;
        dozen.expectError("Het batchbestand VanMid.bat is niet gevonden in de map " + paden.basis + "/bin/7; " + kNiets);
        EXPECT_FALSE(leesIn(dozen));
    }
}
