// The makes' drivers as a shop runs them: the Windows driver double under wine, on an X11 display
// (with and without a window manager, one ctest run each), on an installation made by the
// installation tool. The PLU export window sends to an MX100 till, a TEC till under "Program
// Files", a Mettler scale through a console program and a DIGI till with the newer driver; the
// turnover import window reads a DIGI till through the older driver in the program's Kassa folder
// and a Bizerba till through its batch file. Each checks the driver's command line and working
// folder as it saw them, the files it read byte for byte, and what the program booked, logged and
// left in the PLU-change table. The failed communications (no result, a failing result, a broken
// prefix, a driver that never ends) each end within seconds or at the wait limit.
#include "wineomgeving.h"

#include "export/driveraanroep.h"
#include "export/exportartikeldigi.h"
#include "import/importerenomzetgegevenskassa.h"
#include "core/programmainstellingen.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/form.h"
#include "support/scripteddialogs.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <unistd.h>

using pel::test::ScriptedDialogs;

namespace {

using Velden = QList<QPair<QString, QVariant>>;

const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";
const QString kAfgebroken = "COMMUNICATIE AFGEBROKEN!!";
const QString kVerstuurd = "Plu-mutaties naar de kassa verstuurd";
const QString kLeeg = "Plu-mutatiebestand is leeggemaakt";
const QString kLeegmaken = "\nPlu-mutatiebestand leegmaken?";
const QDate kDag(2025, 12, 13);

QByteArray regels(const QList<QByteArray>& r) {
    QByteArray b;
    for (const QByteArray& l : r)
        b += l + "\r\n";
    return b;
}

// The installation and its prefix: made by the installation tool as a shop's (no demo), once per
// test run; the other tests need it (ctest fixture). A machine without wine or without the double
// fails here instead of skipping.
TEST(WineInstallatie, TheToolMakesTheInstallationWithItsPrefix) {
    ASSERT_FALSE(QStandardPaths::findExecutable("wine").isEmpty()) << "wine is niet geinstalleerd (scripts/setup)";
    ASSERT_TRUE(QFileInfo::exists(pel::test::dubbelProgramma())) << "driverdubbel.exe is niet gebouwd";
    ASSERT_TRUE(QFileInfo::exists(pel::test::dubbelProgramma(true))) << "driverdubbel-console.exe is niet gebouwd";
    ASSERT_FALSE(pel::test::wineTestMap().isEmpty());
    QDir().mkpath(pel::test::wineTestMap() + "/home");
    auto maak = [] {
        QProcess tool;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", pel::test::wineTestMap() + "/home");
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/installatie/pelmora-installatie",
                   {pel::test::wineInstallatie()});
        EXPECT_TRUE(tool.waitForFinished(300000));
        EXPECT_EQ(tool.exitCode(), 0);
    };
    const bool nieuw = !QFileInfo::exists(pel::test::wineInstallatie() + "/Kassa.ini");
    QElapsedTimer t;
    t.start();
    maak();
    std::printf("Installatie met wine-prefix %s in %lld ms\n", nieuw ? "gemaakt" : "bijgewerkt", t.elapsed());
    const QByteArray platform = pel::test::readAll(pel::test::wineInstallatie() + "/platform.ini");
    t.restart();
    maak();
    std::printf("Nog eens: %lld ms\n", t.elapsed());
    EXPECT_EQ(pel::test::readAll(pel::test::wineInstallatie() + "/platform.ini"), platform)
        << "the second run changes nothing";
    QFile::remove(pel::test::wineTestMap() + "/Kassa.ini.installatie");
}

class WineExport : public pel::test::WineDriverTest {
protected:
    WineExport() : WineDriverTest(true) {}
    void kassa(const char* type, int machineNr = 1, int schaalNr = 1) {
        vervang("Kassa.db", {{{"KassaNummer", 1}, {"KassaLocatie", "Toonbank 1"}, {"Type", type}, {"Afdeling", 1},
                              {"SchaalNr", schaalNr}, {"MachineNr", machineNr}, {"Update", true}, {"Result", 0}}});
    }
    // Two pending changes for the tills.
    void mutaties() {
        vervang("ArtKassa.DB",
                {{{"Kode", 1001}, {"Omschrijving", "Rundergehakt"}, {"Eenheid", "gewicht"}, {"Verkoopprijs", 12.95},
                  {"BTW", "L"}, {"ArtikelgroepKassa", 1}, {"ExportKassa", true}, {"Nieuw", true}},
                 {{"Kode", 2002}, {"Omschrijving", "Leverworst"}, {"Eenheid", "stuks"}, {"Verkoopprijs", 2.49},
                  {"BTW", "H"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", true}}});
    }
    QStringList wachtend() { return kolom("ArtKassa.DB", {"Kode"}); }

    // One PLU export through the window, the boxes it is to show scripted; its log lines and
    // how long it took.
    struct Uitkomst {
        QStringList log;
        qint64 ms = 0;
    };
    Uitkomst exporteer(bool gelukt, int fouten = 0, int maxWachttijd = 60) {
        auto f = pel::ui::makeForm<TExportArtikelDigiForm>();
        f->Communicatie->MaxWachttijd = maxWachttijd;
        pel::report::ScopedCapturingOutput uitvoer;
        ScriptedDialogs dozen;
        for (int i = 0; i < fouten; ++i)
            dozen.expectError(kMislukt);
        if (gelukt)
            dozen.expectQuestion(kLeegmaken, true);
        QElapsedTimer t;
        t.start();
        f->ExportBitBtnClick();
        Uitkomst u{f->Communicatie->LogMemo->toPlainText().split('\n'), t.elapsed()};
        dozen.verify();
        if (HasFailure()) // a box the run should not have shown: its log says why
            ADD_FAILURE() << "het logboek van de export:\n" << u.log.join('\n').toStdString();
        return u;
    }
};

// MX100: the fixed delay and the title wait. The double writes its summary just before its window
// goes, so the export can only have emptied the change table after it had seen the window go:
// also when the window comes only after 4 s, long after the fixed delay, and when the program
// started hands the work to another process and ends at once, also one whose window comes late.
TEST_F(WineExport, AnMx100TillGetsTheChangesAlsoFromADriverThatStartsSlowlyOrHandsOn) {
    struct Geval {
        const char* naam;
        int vertraging; // ms before the window
        bool overdracht;
    } gevallen[] = {{"at once", 0, false},
                    {"slowly", 4000, false},
                    {"handed on", 500, true},
                    {"handed on, the other's window late", 4000, true}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        kassa("B");
        mutaties();
        const QByteArray venster = QString("vertraging=%1\ntitel=MX100 Comms\nduur=1500\n").arg(g.vertraging).toUtf8();
        const QString journaal = installeer(
            "C:\\MX100\\rt_comms",
            (g.overdracht ? "einde=overdracht\n[overdracht]\n" + venster : venster) + "[lees]\n" +
                leesRegel("FileDef.ctl", "FileDef.ctl").toUtf8() + leesRegel("DigiU.dat", "DigiU.dat").toUtf8() +
                "[schrijf]\nsummary.log=" + bron("summary.log", "klaar\r\n").toUtf8() + "\n");
        QFile::remove(host("C:\\MX100\\summary.log"));
        const Uitkomst u = exporteer(true);
        EXPECT_TRUE(QFileInfo::exists(host("C:\\MX100\\summary.log"))) << "the export did not wait for the driver";
        EXPECT_TRUE(dubbelVensters().isEmpty());
        EXPECT_GE(u.ms, g.vertraging + 1500);
        const QList<pel::test::DubbelRun> r = runs(journaal);
        ASSERT_EQ(r.size(), g.overdracht ? 2 : 1);
        EXPECT_EQ(r[0].argumenten(), QStringList{});
        EXPECT_EQ(r[0].werkmapLang.toUpper(), "C:\\MX100");
        EXPECT_EQ(r[0].programma.toUpper(), "C:\\MX100\\RT_COMMS.EXE");
        if (g.overdracht) {
            EXPECT_EQ(r[1].argumenten(), QStringList{"/overdracht"});
        }
        EXPECT_EQ(gelezen("FileDef.ctl"), "DigiU.dat\r\ncsv no 1\r\n");
        EXPECT_EQ(gelezen("DigiU.dat"), pel::test::readAll(host("C:\\MX100\\DigiU.dat")));
        EXPECT_EQ(gelezen("DigiU.dat").count("\r\n"), 2);
        EXPECT_TRUE(u.log.contains(kLeeg)) << u.log.join('\n').toStdString();
        EXPECT_EQ(wachtend(), QStringList{});
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
    }
}

// TEC under "Program Files": the two runs' command lines as the till's fields make them, the
// working folder, both files byte for byte.
TEST_F(WineExport, ATecTillUnderProgramFiles) {
    kassa("T", 4, 4);
    mutaties();
    QDir().mkpath(host("C:\\TEC"));
    const QByteArray ret = QByteArray(64, ' ') + "0000\r\n";
    const QString journaal = installeer(
        "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe",
        "titel=DCombe32cmd\nduur=600\n[lees]\n" + leesRegel("C:\\TEC\\PLUTEC", "PLUTEC").toUtf8() +
            leesRegel("C:\\TEC\\INGTEC", "INGTEC").toUtf8() + "[schrijf]\nDcombe32.ret=" + bron("ret", ret).toUtf8() + "\n");
    const Uitkomst u = exporteer(true);
    const QList<pel::test::DubbelRun> r = runs(journaal);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].argumenten(), (QStringList{"4", "98", "C:\\TEC\\PLUTEC", "04"})) << r[0].opdrachtregel.toStdString();
    EXPECT_EQ(r[1].argumenten(), (QStringList{"4", "93", "C:\\TEC\\INGTEC", "04"})) << r[1].opdrachtregel.toStdString();
    for (const pel::test::DubbelRun& run : r) {
        EXPECT_EQ(run.werkmapLang.toUpper(), "C:\\PROGRAM FILES\\TEC\\DCOMBE32");
        EXPECT_EQ(run.programma.toUpper(), "C:\\PROGRAM FILES\\TEC\\DCOMBE32\\DCOMBE32CMD.EXE");
    }
    EXPECT_EQ(gelezen("PLUTEC"), pel::test::readAll(host("C:\\TEC\\PLUTEC")));
    EXPECT_EQ(gelezen("INGTEC"), pel::test::readAll(host("C:\\TEC\\INGTEC")));
    EXPECT_FALSE(gelezen("PLUTEC").isEmpty());
    EXPECT_TRUE(u.log.contains(kVerstuurd));
    EXPECT_TRUE(u.log.contains("Ingredienten naar de kassa verstuurd"));
    EXPECT_EQ(wachtend(), QStringList{});
}

// Mettler through a console program: its console window carries its path, so the title wait
// holds while it runs; the log gets its last line only as the program ends, and a failing last
// line is reported, the changes kept.
TEST_F(WineExport, AMettlerScaleThroughAConsoleProgram) {
    const QString logMap = "C:\\Program Files\\Mettler Toledo\\LogFiles";
    for (bool fout : {false, true}) {
        SCOPED_TRACE(fout);
        kassa("M");
        mutaties();
        QDir().mkpath(host(logMap));
        const QByteArray eerst = QByteArray(45, ' ') + "Ready\r\n";
        const QByteArray laatst = eerst + QByteArray(45, ' ') + (fout ? "Error" : "Ready") + "\r\n";
        const QString journaal = installeer(
            "C:\\Mettler\\TransLR.exe",
            "duur=2000\nschrijfna=200\n[lees]\n" + leesRegel("C:\\Mettler\\plu.txt", "plu.txt").toUtf8() +
                "[schrijf]\n" + logMap.toUtf8() + "\\TransLR.log=" + bron("eerst.log", eerst).toUtf8() + "\n[daarna]\n" +
                logMap.toUtf8() + "\\TransLR.log=" + bron("laatst.log", laatst).toUtf8() + "\n",
            true);
        const Uitkomst u = exporteer(!fout, fout ? 1 : 0);
        const QList<pel::test::DubbelRun> r = runs(journaal);
        ASSERT_EQ(r.size(), 1);
        EXPECT_TRUE(r[0].console.startsWith("C:\\Mettler\\TransLR")) << r[0].console.toStdString();
        EXPECT_EQ(r[0].argumenten(), (QStringList{"-iC:\\Mettler\\plu.txt", "-oC:\\Mettler\\foutplu.txt"}));
        EXPECT_EQ(r[0].werkmapLang.toUpper(), "C:\\METTLER");
        EXPECT_EQ(gelezen("plu.txt"), pel::test::readAll(host("C:\\Mettler\\plu.txt")));
        EXPECT_FALSE(gelezen("plu.txt").isEmpty());
        EXPECT_EQ(u.log.contains(kAfgebroken), fout) << u.log.join('\n').toStdString();
        EXPECT_EQ(u.log.contains(kVerstuurd), !fout);
        EXPECT_EQ(wachtend(), fout ? (QStringList{"1001", "2002"}) : QStringList{});
    }
}

// The newer DIGI driver removes its start file right after its window shows and writes its unit
// log only as the window goes: the run that saw the start file go must see that window too. Its
// folder is a setting ([DIGI] DRIVERPAD), typed as a shop types it: with blanks (the program goes
// on the command line in wine's short form), with letters outside ASCII (wine has no short form
// to give: the path goes as it is) and a unit log with a byte-order mark; in the 8.3 form of
// Windows (which wine's hashed short names do not have) or in quotes, a clear message, nothing
// sent and the changes kept.
TEST_F(WineExport, TheNewerDigiDriverThatRemovesItsStartFileAtOnce) {
    pel::sys::IniFile(paden.programma + "/Kassa.ini").writeString("DIGI", "NIEUWEDRIVER", "JA");
    const QString standaard = "C:\\program files\\dec\\digidrv";
    const struct Geval {
        const char* naam;
        QString pad;       // DRIVERPAD
        QByteArray bom;    // before the unit log
        const char* fout;  // the message of a path that is refused; nullptr: sent
    } gevallen[] = {
        {"blanks", standaard, "", nullptr},
        {"non-ASCII letters, a byte-order mark", "C:\\Caisse \u00C9t\u00E9\\digidrv", "\xEF\xBB\xBF", nullptr},
        {"8.3 form", "C:\\PROGRA~1\\dec\\digidrv", "", "korte (8.3) vorm"},
        {"quotes", "\"" + standaard + "\"", "", "aanhalingstekens"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        pel::sys::IniFile(paden.programma + "/Kassa.ini").writeString("DIGI", "DRIVERPAD", g.pad);
        // The double lies where the path means, under its long name.
        const QString pad = g.fout ? standaard : g.pad;
        QDir(host("C:\\Caisse \u00C9t\u00E9")).removeRecursively();
        for (const char* map : {"\\in", "\\out"}) {
            QDir(host(pad + map)).removeRecursively();
            QDir().mkpath(host(pad + map));
        }
        kassa("D");
        mutaties();
        const QString journaal = installeer(
            pad + "\\digidrv", "wachtop=in\\start.dat\ntitel=DIGI-Driver\nduur=1200\nverwijder=in\\start.dat\n[lees]\n" +
                                     leesRegel("in\\send.dat", "send.dat").toUtf8() + "[daarna]\nout\\unitlog.csv=" +
                                     bron("unitlog.csv", g.bom + "0;OK\r\n0;OK\r\n").toUtf8() + "\n");
        QFile::remove(host("C:\\dubbel\\gelezen\\send.dat"));
        const Uitkomst u = exporteer(!g.fout, g.fout ? 1 : 0);
        const QList<pel::test::DubbelRun> r = runs(journaal);
        if (g.fout) {
            EXPECT_TRUE(r.isEmpty());
            EXPECT_TRUE(u.log.join('\n').contains(g.fout)) << u.log.join('\n').toStdString();
            EXPECT_FALSE(u.log.contains(kVerstuurd));
            EXPECT_EQ(wachtend(), (QStringList{"1001", "2002"}));
            continue;
        }
        ASSERT_EQ(r.size(), 1) << u.log.join('\n').toStdString();
        EXPECT_EQ(r[0].argumenten(), QStringList{});
        EXPECT_EQ(r[0].werkmapLang.toUpper(), g.pad.toUpper());
        EXPECT_EQ(r[0].programma.toUpper(), (g.pad + "\\digidrv.exe").toUpper());
        // How the program went on its command line: wine's short form, or the path itself.
        const QString programma = pel::sys::splitWindowsCommandLine(r[0].opdrachtregel).value(0);
        if (g.pad.contains(u'\u00C9')) {
            EXPECT_EQ(programma.toUpper(), r[0].programma.toUpper());
        } else {
            EXPECT_FALSE(programma.contains(' ')) << programma.toStdString();
            EXPECT_TRUE(programma.contains('~')) << programma.toStdString();
        }
        EXPECT_TRUE(gelezen("send.dat").startsWith("010101\x1F" "AA001001\x1F")) << gelezen("send.dat").toStdString();
        EXPECT_EQ(gelezen("send.dat"), pel::test::readAll(host(pad + "\\in\\Send.dat")));
        EXPECT_FALSE(QFileInfo::exists(host(pad + "\\in\\start.dat")));
        EXPECT_TRUE(u.log.contains(kVerstuurd)) << u.log.join('\n').toStdString();
        EXPECT_EQ(wachtend(), QStringList{});
    }
    QDir(host("C:\\Caisse \u00C9t\u00E9")).removeRecursively();
}

// Failed communications with a TEC till (two runs, each failing): each within seconds, far below
// the wait limit of two minutes (a loaded machine starts wine slowly), but the driver that never
// ends only at its wait limit of 3 s. The box each time, the failure in the log, the
// changes kept.
TEST_F(WineExport, FailedCommunicationsEndWithinSeconds) {
    const QByteArray fout = QByteArray(64, ' ') + "0001\r\n";
    const QByteArray goed = QByteArray(64, ' ') + "0000\r\n";
    const auto utf16 = [](const QByteArray& tekst) {
        const QString t = QString::fromLatin1(tekst);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    };
    struct Geval {
        const char* naam;
        QByteArray scenario;
        int maxWachttijd;
        qint64 minimaal, hoogstens; // ms
        bool prefixKapot = false;
        const char* melding = nullptr; // in the log
    } gevallen[] = {
        {"ends without a result", "titel=DCombe32cmd\nduur=300\n", 120, 0, 60000},
        {"writes a failing result", "titel=DCombe32cmd\nduur=300\n[schrijf]\nDcombe32.ret=" + bron("fout.ret", fout).toUtf8() + "\n",
         120, 0, 60000},
        {"writes a passing result in UTF-16, which is not read",
         "titel=DCombe32cmd\nduur=300\n[schrijf]\nDcombe32.ret=" + bron("utf16.ret", utf16(goed)).toUtf8() + "\n", 120, 0,
         60000, false, "opgeslagen als UTF-16"},
        {"crashes", "titel=DCombe32cmd\nduur=300\neinde=crash\n", 120, 0, 60000},
        {"a broken prefix", "titel=DCombe32cmd\nduur=300\n", 120, 0, 60000, true},
        {"never ends", "titel=DCombe32cmd\nduur=-1\n", 3, 2 * 3000, 60000},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        kassa("T", 4, 4);
        mutaties();
        QDir().mkpath(host("C:\\TEC"));
        QFile::remove(host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret"));
        const QString journaal = installeer("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe", g.scenario);
        if (g.prefixKapot) {
            // The prefix of the platform settings becomes a folder of another user, which wine
            // refuses at once; where this test cannot give it away, a file.
            QString kapot = pel::test::wineTestMap() + "/kapot";
            QFile::remove(kapot);
            QDir().mkpath(kapot);
            if (::chown(QFile::encodeName(kapot).constData(), 65534, 65534) != 0) {
                QDir(kapot).removeRecursively();
                pel::test::writeAll(kapot, "geen map\n");
            }
            QString tekst = QString::fromUtf8(pel::test::readAll(paden.platformIni));
            bool gevonden = false;
            for (QString& regel : tekst.split('\n')) {
                const QString waarde = regel.section('=', 1).trimmed();
                if (!waarde.isEmpty() && QFileInfo::exists(waarde + "/system.reg")) {
                    tekst.replace(waarde, kapot);
                    gevonden = true;
                }
            }
            ASSERT_TRUE(gevonden) << "platform.ini names no wine prefix";
            pel::test::writeAll(pel::test::wineTestMap() + "/kapot-platform.ini", tekst.toUtf8());
            laadPlatform(pel::test::wineTestMap() + "/kapot-platform.ini");
        }
        const Uitkomst u = exporteer(false, 2, g.maxWachttijd);
        if (g.prefixKapot)
            laadPlatform(paden.platformIni);
        EXPECT_GE(u.ms, g.minimaal);
        EXPECT_LE(u.ms, g.hoogstens);
        EXPECT_EQ(u.log.count(kAfgebroken), 2) << u.log.join('\n').toStdString();
        EXPECT_FALSE(u.log.contains(kVerstuurd));
        EXPECT_EQ(wachtend(), (QStringList{"1001", "2002"}));
        EXPECT_EQ(kolom("Kassa.db", {"Result"}), QStringList{"1"});
        if (g.melding) {
            EXPECT_TRUE(u.log.join('\n').contains(g.melding)) << u.log.join('\n').toStdString();
        }
        if (g.prefixKapot) {
            EXPECT_TRUE(runs(journaal).isEmpty());
            EXPECT_TRUE(u.log.join('\n').contains("wine")) << "the runner is named";
        } else {
            EXPECT_EQ(runs(journaal).size(), 2);
        }
        // The next case starts clean: what never ended ends now.
        pel::test::writeAll(host(kStop), "stop");
        EXPECT_TRUE(pel::sys::waitUntil([] { return dubbelVensters().isEmpty(); }, 20000));
        QFile::remove(host(kStop));
    }
}

// Readings through the turnover import window.
class WineLezing : public pel::test::WineDriverTest {
protected:
    void TearDown() override {
        venster_.reset();
        WineDriverTest::TearDown();
    }
    void kassa(const char* type) {
        vervang("Kassa.db", {{{"KassaNummer", 1}, {"KassaLocatie", "Toonbank 1"}, {"Type", type}, {"Omzet", true},
                              {"SchaalNr", 1}, {"MachineNr", 1}, {"Result", 0}}});
    }
    // An interim reading of the day.
    QStringList leesTussentijds() {
        venster_ = std::make_unique<TImporterenOmzetgegevenskassaForm>();
        pel::report::ScopedCapturingOutput rapporten;
        ScriptedDialogs dozen;
        venster_->DateTimePicker1->setDate(kDag);
        venster_->TussenRapportBitBtnClick();
        dozen.verify();
        const QStringList log = venster_->LogMemo->toPlainText().split('\n');
        if (HasFailure()) // a box the reading should not have shown: its log says why
            ADD_FAILURE() << "het logboek van de lezing:\n" << log.join('\n').toStdString();
        return log;
    }
    // PLU number, turnover and pieces booked for the day.
    QStringList dagOmzet() {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/7");
        t.setTableName("KasDgOmz.db");
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("Datum").asDate() == kDag)
                r << t.fieldByName("ArtNr").asString() + "|" + t.fieldByName("Omzet").asString() + "|" +
                         t.fieldByName("Stuks").asString();
        return r;
    }
    std::unique_ptr<TImporterenOmzetgegevenskassaForm> venster_;
};

// An older-driver PLU answer line (kind 1, PLU, sign, amount in cents, pieces).
QByteArray univPlu(int plu, int centen, int stuks) {
    return "  1" + QByteArray::number(plu).rightJustified(4, '0') + QByteArray(30, ' ') + "+" +
           QByteArray::number(centen).rightJustified(11, '0') + QByteArray(12, '0') +
           QByteArray::number(stuks).rightJustified(12, '0') + QByteArray(12, '0');
}

// The older DIGI driver in the program's Kassa folder is started on a drive path, in that folder.
TEST_F(WineLezing, TheOlderDigiDriverInTheProgramsKassaFolder) {
    kassa("D");
    const QString kassaMap = windows(paden.basis + "/Kassa");
    ASSERT_TRUE(QRegularExpression("^[A-Y]:\\\\").match(kassaMap).hasMatch())
        << "the program folder lies on no drive: " << kassaMap.toStdString();
    const QString journaal = installeer(
        kassaMap + "\\UNIV_DRIVER_IND",
        "titel=DIGI Driver\nduur=1000\n[lees]\n" + leesRegel("digip.dat", "digip.dat").toUtf8() + "[schrijf]\ndigid.dat=" +
            bron("digid.dat", regels({univPlu(1001, 1250, 0), univPlu(1002, 500, 4)})).toUtf8() +
            "\ndigidlog.txt=" + bron("digidlog.txt", "SOK\r\nSOK\r\n").toUtf8() + "\n");
    const QStringList log = leesTussentijds();
    const QList<pel::test::DubbelRun> r = runs(journaal);
    ASSERT_EQ(r.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(r[0].argumenten(), (QStringList{"-i", "digip.dat", "-o", "digid.dat", "-l", "digidlog.txt"}));
    EXPECT_EQ(r[0].werkmapLang.toUpper(), kassaMap.toUpper());
    EXPECT_EQ(gelezen("digip.dat"), regels({"REV_ART_DAY****REA**\"1\"", "REV_CLERK_DAY**REA**\"1\"",
                                            "REV_HOUR_DAY***REA**\"1\""}));
    EXPECT_TRUE(venster_->CommunicatieGelukt);
    EXPECT_EQ(dagOmzet(), (QStringList{"1001|12,5|0", "1002|5|4"})) << log.join('\n').toStdString();
}

// Bizerba: the interim batch file, run by wine's command interpreter, starts the communication
// programs in turn, each window up before the one before it goes; the answer that tillsim renders
// from the till's register is written while the last one shows, and the program books it.
TEST_F(WineLezing, ABizerbaTillThroughItsBatchFile) {
    kassa("Z");
    pel::sys::IniFile(paden.programma + "/Kassa.ini").writeString("BIZERBA", "STOP", "NEE");
    // tillsim renders the answer of an interim reading from the register, at once and windowless.
    QTemporaryDir werk;
    QDir().mkpath(werk.path() + "/Bizerba");
    pel::test::writeAll(werk.path() + "/kassa1.sales", "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                                                      "12 = 13-12-2025 10:05 1 0 ; 1001 250g 400\n");
    pel::test::writeAll(werk.path() + "/scenario.ini", "[default]\nsales = kassa1.sales\nwindow = 0\n");
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim",
                            werk.path() + "/Bizerba/Omzet.bat"));
    {
        QProcess tillsim;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TILLSIM_SCENARIO", werk.path() + "/scenario.ini");
        env.insert("PELMORA_TITLE_REGISTRY", werk.path() + "/titels");
        env.remove("TILLSIM_JOURNAL");
        tillsim.setProcessEnvironment(env);
        tillsim.setWorkingDirectory(werk.path() + "/Bizerba");
        tillsim.start(werk.path() + "/Bizerba/Omzet.bat", {});
        ASSERT_TRUE(tillsim.waitForFinished(20000));
        ASSERT_EQ(tillsim.exitCode(), 0);
    }
    const QByteArray plum = pel::test::readAll(werk.path() + "/Bizerba/plum.txt");
    const QByteArray beum = pel::test::readAll(werk.path() + "/Bizerba/beum.txt");
    ASSERT_FALSE(plum.isEmpty());
    ASSERT_FALSE(beum.isEmpty());

    struct Programma {
        const char* naam;
        const char* titel;
        int vertraging;
    } programmas[] = {{"SXCom1", "SXCom", 0}, {"SWASCII1", "SWASCII", 1500}, {"SXCom2", "SXCom", 3000},
                      {"SWASCII2", "SWASCII", 4500}};
    QStringList journalen;
    for (const Programma& p : programmas)
        journalen << installeer(QString("C:\\Bizerba\\%1.exe").arg(p.naam),
                                QString("vertraging=%1\ntitel=%2\nduur=2000\n").arg(p.vertraging).arg(p.titel).toUtf8() +
                                    (QString(p.naam) == "SWASCII2" ? "schrijfna=200\n[schrijf]\nplum.txt=" + bron("plum.txt", plum).toUtf8() +
                                                                         "\nbeum.txt=" + bron("beum.txt", beum).toUtf8() + "\n"
                                                                   : QByteArray()));
    pel::test::maakBestand(host("C:\\Bizerba\\Omzet.bat"), "@echo off\r\n"
                                                           "start \"\" C:\\Bizerba\\SXCom1.exe\r\n"
                                                           "start \"\" C:\\Bizerba\\SWASCII1.exe\r\n"
                                                           "start \"\" C:\\Bizerba\\SXCom2.exe\r\n"
                                                           "C:\\Bizerba\\SWASCII2.exe\r\n");
    const QStringList log = leesTussentijds();
    for (const QString& j : journalen) {
        const QList<pel::test::DubbelRun> r = runs(j);
        ASSERT_EQ(r.size(), 1) << j.toStdString();
        EXPECT_EQ(r[0].werkmapLang.toUpper(), "C:\\BIZERBA");
    }
    EXPECT_EQ(pel::test::readAll(host("C:\\Bizerba\\plum.txt")), plum);
    EXPECT_TRUE(venster_->CommunicatieGelukt);
    EXPECT_EQ(dagOmzet(), (QStringList{"1001|16,5|0", "1002|5|4"})) << log.join('\n').toStdString();
}

} // namespace
