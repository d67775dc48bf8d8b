#pragma once
// The tests that run the makes' drivers the real way: Windows programs under wine, on an X11
// display, on an installation made by the installation tool (not the demo). The installation and
// its wine prefix are made once per test run, by the fixture test WineInstallatie (making a prefix
// costs seconds and hundreds of megabytes), in $PELMORA_WINE_TEST_DIR; the other tests run one
// after the other on it, each on a company and driver folders made afresh.
//
// The Windows driver double (tools/driverdubbel) is copied under a driver's path with its scenario
// beside it; it journals its command line and working folder, copies what it reads and writes
// what it is told. Header only; the tests link pelmora_import and pelmora_installatie.
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/programmainstellingen.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/kassabestand.h"
#include "import/kassamerklezingen.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/system/windowtitles.h"
#include "platform/widgets/clock.h"
#include "support/beeldscherm.h"
#include "support/demoinstallatie.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

namespace pel::test {

inline QString wineTestMap() { return qEnvironmentVariable("PELMORA_WINE_TEST_DIR"); }
inline QString wineInstallatie() { return wineTestMap() + "/inst"; }
inline QString dubbelProgramma(bool console = false) {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") +
           (console ? "/tools/driverdubbel/driverdubbel-console.exe" : "/tools/driverdubbel/driverdubbel.exe");
}

// One run of the double, as its journal holds it.
struct DubbelRun {
    QString opdrachtregel;
    QString werkmap;     // as the program was given it
    QString werkmapLang; // its long form
    QString programma;   // the program's own file, long form
    QString console;     // the console build: its console's title
    QStringList argumenten() const { return sys::splitWindowsCommandLine(opdrachtregel).mid(1); }
};

// A test on the shared installation: its settings (HOME and the user's settings in the test
// folder), company 7 made afresh from the template, and the driver folders of the makes emptied.
class WineDriverTest : public ::testing::Test {
protected:
    // handmatig: the runs are the user's (HandmatigeActie: a box before the change table is
    // emptied), not a timed one's.
    explicit WineDriverTest(bool handmatig = false) : handmatig_(handmatig) {}

    // One display for the whole test program, ended as it exits: the program's title waits keep
    // their connection to it.
    static void SetUpTestSuite() {
        static Beeldscherm scherm;
        scherm_ = &scherm;
    }

    void SetUp() override {
        ASSERT_TRUE(scherm_->fout().isEmpty()) << scherm_->fout().toStdString();
        ASSERT_TRUE(QFileInfo::exists(wineInstallatie() + "/Kassa.ini"))
            << "de installatie van de wine-tests ontbreekt: de test WineInstallatie maakt haar";
        paden = PadenVanInstallatie(wineInstallatie());
        qputenv("PELMORA_PROGRAM_DIR", paden.programma.toLocal8Bit());
        qputenv("PELMORA_ENGINE_CONFIG", paden.engineConfig.toLocal8Bit());
        qputenv("PELMORA_PLATFORM_INI", paden.platformIni.toLocal8Bit());
        qunsetenv("PELMORA_TITLE_REGISTRY");
        qputenv("HOME", (wineTestMap() + "/home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (wineTestMap() + "/config").toLocal8Bit());
        qputenv("PELMORA_REGISTRY_INI", (wineTestMap() + "/registry.ini").toLocal8Bit());
        laadPlatform(paden.platformIni);
        pel::db::EngineConfig::instance() = pel::db::EngineConfig(paden.engineConfig);

        // The program's settings as the installation left them, and no driver of an earlier test.
        const QString bewaard = wineTestMap() + "/Kassa.ini.installatie";
        if (!QFileInfo::exists(bewaard)) {
            ASSERT_TRUE(QFile::copy(paden.programma + "/Kassa.ini", bewaard));
        }
        QFile::remove(paden.programma + "/Kassa.ini");
        ASSERT_TRUE(QFile::copy(bewaard, paden.programma + "/Kassa.ini"));
        QFile::remove(paden.programma + "/pelmora.log");
        for (const char* map : {"C:\\MX100", "C:\\TEC", "C:\\Mettler", "C:\\Bizerba", "C:\\dubbel",
                                "C:\\Program Files\\Tec", "C:\\Program Files\\Mettler Toledo",
                                "C:\\Program Files\\dec"})
            QDir(host(map)).removeRecursively();
        for (const QString& f : QDir(paden.basis + "/Kassa").entryList({"UNIV_DRIVER_IND*", "digi*"}, QDir::Files))
            QFile::remove(paden.basis + "/Kassa/" + f);
        QDir().mkpath(host("C:\\dubbel\\bron"));
        QDir().mkpath(host("C:\\dubbel\\gelezen"));

        const QString map = paden.data + "/7";
        QDir(map).removeRecursively();
        kopieerMap(paden.template_, map);
        openDataModule(paden, config, module);
        HoofdDataModule = module.get();
        {
            pel::db::Table t;
            t.setDatabaseName(paden.data);
            t.setTableName("bdrksn.DB");
            t.open();
            if (!t.locate("Nummer", 7)) {
                t.append();
                t.fieldByName("Nummer").setValue(7);
                t.fieldByName("Naam").setValue("Slagerij Wijn");
                t.post();
            }
        }
        HuidigBedrijfDirectory = map;
        HuidigBedrijfNummer = 7;
        HuidigBedrijfNaam = "Slagerij Wijn";
        HoofdDataModule->ZetBedrijfsDirectory(map);

        // The program's own delays, steps and readers, runs by hand, and a wait limit of a minute.
        pel::ui::setDelayScale(1.0);
        AutomatischOphalen = false;
        HandmatigeActie = handmatig_;
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        sys::IniFile(paden.programma + "/Kassa.ini").writeString("COMMUNICATIE", "MAXWACHTTIJD", "60");
    }
    void TearDown() override {
        HandmatigeActie = false;
        if (!HoofdDataModule)
            return; // SetUp stopped early
        // A double that was to run for ever, or one a failed test left, ends now.
        writeAll(host(kStop), "stop");
        EXPECT_TRUE(sys::waitUntil([] { return dubbelVensters().isEmpty(); }, 20000)) << "er staan nog vensters";
        QFile::remove(host(kStop));
        HoofdDataModule = nullptr;
        module.reset();
        config.reset();
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
    }

    static void laadPlatform(const QString& ini) {
        sys::PlatformSettings::setCurrent(sys::PlatformSettings::load(ini));
        sys::PathMapper::instance().reload();
    }

    // A Windows path (or a host path) on this host.
    static QString host(const QString& pad) { return sys::hostPath(pad); }
    // The Windows path of a host path on one of the installation's drives.
    static QString windows(const QString& hostPad) { return sys::PathMapper::instance().toWindows(hostPad); }

    // The double under a driver's path (".exe" added where the path has no extension), with
    // the scenario beside it; its journal is C:\dubbel\<name>.txt unless the scenario names one.
    // Returns the journal's host path.
    QString installeer(const QString& windowsPad, const QByteArray& scenario, bool console = false) {
        QString exe = windowsPad;
        if (QFileInfo(QString(exe).replace('\\', '/')).suffix().isEmpty())
            exe += ".exe";
        const QString doel = host(exe);
        QDir().mkpath(QFileInfo(doel).absolutePath());
        QFile::remove(doel);
        EXPECT_TRUE(QFile::copy(dubbelProgramma(console), doel)) << doel.toStdString();
        const QString naam = QFileInfo(doel).completeBaseName();
        const QString journaal = "C:\\dubbel\\" + naam + ".txt";
        QByteArray tekst = "\xEF\xBB\xBF[dubbel]\r\njournaal=" + journaal.toUtf8() + "\r\nstop=" + kStop.toUtf8() +
                           "\r\n" + scenario;
        tekst.replace("\r\n", "\n").replace("\n", "\r\n");
        maakBestand(QFileInfo(doel).absolutePath() + "/" + naam + ".dubbel", tekst);
        QFile::remove(host(journaal));
        return host(journaal);
    }
    // A prepared file the double copies: C:\dubbel\bron\<naam>; its Windows path.
    QString bron(const QString& naam, const QByteArray& bytes) {
        maakBestand(host("C:\\dubbel\\bron\\" + naam), bytes);
        return "C:\\dubbel\\bron\\" + naam;
    }
    // The double's copy of a file it read (the [lees] line "<file> = C:\dubbel\gelezen\<naam>").
    QByteArray gelezen(const QString& naam) { return readAll(host("C:\\dubbel\\gelezen\\" + naam)); }
    static QString leesRegel(const QString& bestand, const QString& naam) {
        return bestand + "=C:\\dubbel\\gelezen\\" + naam + "\n";
    }

    static QList<DubbelRun> runs(const QString& journaal) {
        QList<DubbelRun> r;
        DubbelRun run;
        for (const QString& regel : QString::fromUtf8(readAll(journaal)).split("\r\n")) {
            const QString sleutel = regel.section('=', 0, 0), waarde = regel.section('=', 1);
            if (sleutel == "opdrachtregel")
                run.opdrachtregel = waarde;
            else if (sleutel == "werkmap")
                run.werkmap = waarde;
            else if (sleutel == "werkmaplang")
                run.werkmapLang = waarde;
            else if (sleutel == "programma")
                run.programma = waarde;
            else if (sleutel == "console")
                run.console = waarde;
            else if (regel == "einde") {
                r << run;
                run = {};
            }
        }
        return r;
    }

    // The titled windows of the doubles still on the display.
    static QStringList dubbelVensters() {
        QStringList r;
        for (const sys::WindowInfo& w : sys::x11Windows())
            for (const char* titel : {"MX100", "DCombe32cmd", "DIGI", "C:\\Mettler", "SXCom", "SWASCII", "Dubbel"})
                if (w.title.startsWith(QLatin1String(titel)))
                    r << w.title;
        return r;
    }

    // The rows of a table of company 7, the fields joined by "|".
    QStringList kolom(const QString& tabel, const QStringList& velden) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/7");
        t.setTableName(tabel);
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next()) {
            QStringList w;
            for (const QString& v : velden)
                w << t.fieldByName(v).asString();
            r << w.join('|');
        }
        return r;
    }
    // Empties the table of company 7 and fills it with the rows.
    void vervang(const QString& naam, const QList<QList<QPair<QString, QVariant>>>& rijen) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/7");
        t.setTableName(naam);
        t.open();
        t.emptyTable();
        for (const auto& rij : rijen) {
            t.append();
            for (const auto& [veld, waarde] : rij)
                t.fieldByName(veld).setValue(waarde);
            t.post();
        }
    }

    inline static const QString kStop = QStringLiteral("C:\\dubbel\\stop");
    inline static Beeldscherm* scherm_ = nullptr;
    const bool handmatig_;
    InstallatiePaden paden;
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
};

} // namespace pel::test
