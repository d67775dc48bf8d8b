// The three backup windows on a copy of the demo installation, with the installation's own
// archivers (pelmora-archiver under "rar32", "rar64" and "bin/arjl", journaling every start) and,
// for the online backup, a real FTP server on 127.0.0.1 that speaks TLS with a certificate the
// test makes.
#include "core/backup.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/statusbar.h"
#include "support/demoinstallatie.h"
#include "support/files.h"
#include "support/ftpserver.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

using pel::test::readAll;
using pel::test::TestFtpServer;
using pel::test::writeAll;

namespace {

const QString kWachtwoord = QStringLiteral("Sup3r-Geheim-Backup-7731");

QString archiver() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/archiver/pelmora-archiver";
}

void link(const QString& doel) {
    QDir().mkpath(QFileInfo(doel).absolutePath());
    QFile::remove(doel);
    ASSERT_TRUE(QFile::link(archiver(), doel)) << doel.toStdString();
}

void script(const QString& doel, const QByteArray& tekst) {
    QDir().mkpath(QFileInfo(doel).absolutePath());
    QFile::remove(doel);
    writeAll(doel, tekst);
    QFile::setPermissions(doel, QFile::permissions(doel) | QFile::ExeOwner | QFile::ExeUser);
}

class BackupTest : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        pel::db::EngineConfig::instance() = pel::db::EngineConfig(paden.engineConfig);
        zetStations(sandbox.driveC());
        qputenv("TILLSIM_JOURNAL", sandbox.path("journaal").toLocal8Bit());
        qputenv("PELMORA_PROGRAM_DIR", paden.programma.toLocal8Bit());
        InstalleerInpakProgrammas(paden, archiver());
        HuidigBedrijfNummer = 1;
        HuidigBedrijfDirectory = paden.data + "/1";
        Windows32 = false;
    }
    void TearDown() override {
        qunsetenv("TILLSIM_JOURNAL");
        HuidigBedrijfDirectory.clear();
        HuidigBedrijfNummer = 0;
        Windows32 = true;
        DemoInstallatieTest::TearDown();
    }
    // Drives C and F of the path mapper, in this process and in the archivers it starts.
    void zetStations(const QString& c) {
        writeAll(sandbox.platformIni(),
                 QStringLiteral("[Drives]\r\nC=%1\r\nF=%2\r\n").arg(c, sandbox.makeDir("F")).toUtf8());
        pel::sys::PlatformSettings::setCurrent(pel::sys::PlatformSettings::load(sandbox.platformIni()));
        pel::sys::PathMapper::instance().reload();
    }
    QList<QJsonObject> journaal() const {
        QList<QJsonObject> runs;
        for (const QByteArray& r : readAll(sandbox.path("journaal/journal.jsonl")).split('\n'))
            if (!r.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(r).object();
        return runs;
    }
    static QStringList argumenten(const QJsonObject& run) { return run.value("arguments").toVariant().toStringList(); }
    static QString map(const QJsonObject& run) { return QDir(run.value("workingFolder").toString()).canonicalPath(); }
    QString stationF() const { return QDir(sandbox.path("F")).canonicalPath(); }

    void zetStation(const QString& letter) {
        pel::db::Table t;
        openBedrijvenlijst(t);
        ASSERT_TRUE(t.locate("Nummer", 1));
        t.edit();
        t.fieldByName("StdBackupDriveletter").setValue(letter);
        t.post();
    }
    int artikelen() const {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("art.DB");
        t.open();
        return t.recordCount();
    }
};

} // namespace

// The command line with the program folder "C:\Pelmora\" and drive F, for either archiver: it packs
// a copy of the data folder beside it, under a name of its own that becomes ZovBack.rar once the
// archiver ended well; the click returns only after the archiver ended, the program's timers held
// back meanwhile. A good backup stays silent and leaves no copy behind; an archiver that is missing
// or fails says so, and what it left goes while the previous backup stays as it was.
TEST_F(BackupTest, LokaleBackupStartEnWacht) {
    qputenv("PELMORA_PROGRAM_DIR", "C:\\Pelmora\\");
    link(sandbox.driveC() + "/Pelmora/rar64");
    link(sandbox.driveC() + "/Pelmora/rar32");
    zetStation("F");
    const QString data = BasisDirectory() + "\\data";
    for (const bool w32 : {false, true}) {
        Windows32 = w32;
        QFile::remove(sandbox.path("F/ZovBack.rar"));
        TBackupMakenForm form;
        EXPECT_EQ(form.windowTitle(), "Een backup van de database maken");
        EXPECT_EQ(form.DriveComboBox1->currentText(), "f:");
        int tikken = 0;
        QTimer klok;
        QObject::connect(&klok, &QTimer::timeout, [&] { ++tikken; });
        klok.start(5);
        pel::test::ScriptedDialogs dialogs;
        const qsizetype voor = journaal().size();
        form.BackupMakenBitBtn->click();
        EXPECT_EQ(tikken, 0) << "no timer fires while the archiver runs";
        EXPECT_TRUE(QFileInfo(sandbox.path("F/ZovBack.rar")).size() > 0) << "the archiver has ended";
        ASSERT_EQ(journaal().size(), voor + 1);
        const QJsonObject run = journaal().last();
        EXPECT_EQ(run.value("program").toString(), sandbox.driveC() + (w32 ? "/Pelmora/rar32" : "/Pelmora/rar64"));
        const QStringList args = argumenten(run);
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args.mid(0, 3), QStringList({"a", "-r", "F:\\ZovBack-nieuw.rar"}));
        EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(BasisDirectory()) +
                                       "[\\\\/]ZovBack-kopie-[^\\\\/]+[\\\\/]data$",
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(args[3])
                        .hasMatch())
            << args[3].toStdString() << " beside " << data.toStdString();
        EXPECT_EQ(map(run), stationF());
        EXPECT_FALSE(QFileInfo::exists(sandbox.path("F/ZovBack-nieuw.rar")));
        EXPECT_EQ(QDir(paden.basis).entryList({"ZovBack*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
    const QByteArray vorige = readAll(sandbox.path("F/ZovBack.rar"));

    Windows32 = false;
    TBackupMakenForm form;
    pel::test::ScriptedDialogs dialogs;
    QFile::remove(sandbox.driveC() + "/Pelmora/rar64");
    dialogs.expectError("Het inpakprogramma C:\\Pelmora\\rar64 kan niet worden gestart; de reservekopie op F:\\ "
                        "is niet gemaakt. De vorige reservekopie F:\\ZovBack.rar is ongewijzigd.");
    form.BackupMakenBitBtnClick();
    dialogs.verify();
    // Half an archive written, then the disk full.
    script(sandbox.driveC() + "/Pelmora/rar64",
           "#!/bin/sh\necho kapot > ZovBack-nieuw.rar\necho 'schijf vol' >&2\nexit 5\n");
    dialogs.expectError("Het inpakprogramma is geëindigd met foutcode 5; de reservekopie op F:\\ is niet gemaakt. "
                        "De vorige reservekopie F:\\ZovBack.rar is ongewijzigd.");
    form.BackupMakenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(readAll(sandbox.path("F/ZovBack.rar")), vorige);
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("F/ZovBack-nieuw.rar")));
    // Without a previous backup, and an archiver that ends well without writing one.
    QFile::remove(sandbox.path("F/ZovBack.rar"));
    script(sandbox.driveC() + "/Pelmora/rar64", "#!/bin/sh\nexit 0\n");
    dialogs.expectError("Het inpakprogramma heeft geen archief geschreven; de reservekopie op F:\\ is niet gemaakt.");
    form.BackupMakenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(QDir(sandbox.path("F")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(paden.basis).entryList({"ZovBack*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// An installation in a folder whose name holds a blank: the archiver and the copy of the data each
// reach the command line whole, and the backup is made.
TEST_F(BackupTest, LokaleBackupVanEenMapMetSpatie) {
    const InstallatiePaden p = pel::test::demoInstallatieIn(sandbox.path("Mijn winkel/demo"));
    pel::db::EngineConfig::instance() = pel::db::EngineConfig(p.engineConfig);
    qputenv("PELMORA_PROGRAM_DIR", p.programma.toLocal8Bit());
    InstalleerInpakProgrammas(p, archiver());
    zetStation("F");
    TBackupMakenForm form;
    pel::test::ScriptedDialogs dialogs;
    form.BackupMakenBitBtnClick();
    dialogs.verify();
    EXPECT_GT(QFileInfo(sandbox.path("F/ZovBack.rar")).size(), 0);
    ASSERT_FALSE(journaal().isEmpty());
    const QJsonObject run = journaal().last();
    EXPECT_EQ(run.value("program").toString(), p.programma + "/rar64");
    const QStringList args = argumenten(run);
    ASSERT_EQ(args.size(), 4) << args.join('|').toStdString();
    EXPECT_TRUE(args[3].startsWith(p.basis + "/ZovBack-kopie-")) << args[3].toStdString();
}

// The drive chooser: the path mapper's drives, preset from StdBackupDriveletter when it is filled;
// a letter the mapper does not know is shown and refused with a message, starting nothing.
TEST_F(BackupTest, StationKeuze) {
    const struct {
        const char* veld;
        const char* getoond;
    } gevallen[] = {{"", "c:"}, {"f", "f:"}, {"F", "f:"}, {"q", "q:"}};
    for (const auto& g : gevallen) {
        zetStation(g.veld);
        TBackupOphalenForm ophalen;
        TBackupMakenForm maken;
        for (QComboBox* keuze : {ophalen.DriveComboBox1, maken.DriveComboBox1}) {
            EXPECT_EQ(keuze->currentText(), g.getoond) << g.veld;
            EXPECT_GE(keuze->findText("c:"), 0);
            EXPECT_GE(keuze->findText("f:"), 0);
        }
        EXPECT_EQ(ophalen.windowTitle(), "Een backup van de database ophalen");
        EXPECT_EQ(ophalen.focusProxy(), ophalen.BackupOphalenOkBitBtn);
    }
    const qsizetype voor = journaal().size();
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectError("Station q: is op deze computer niet ingesteld; kies een ander station.")
        .expectError("Station q: is op deze computer niet ingesteld; kies een ander station.");
    TBackupMakenForm maken;
    maken.BackupMakenBitBtnClick();
    TBackupOphalenForm ophalen;
    int beeindigd = 0;
    ophalen.BeeindigProgramma = [&] { ++beeindigd; };
    ophalen.BackupOphalenOkBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(journaal().size(), voor);
    EXPECT_EQ(beeindigd, 0);
    EXPECT_TRUE(HoofdDataModule->RuvoSession.active());
}

// The restore of an archive of Debian's arj that holds a company's table: the databases are
// closed, "bin\arjl" unpacks over the table, and the program ends with its message. A broken
// archive is reported and leaves the table as it was; a missing one starts nothing.
TEST_F(BackupTest, TerugzettenSluitDeDatabasesEnBeeindigt) {
    zetStations(sandbox.root()); // the installation lies on drive C
    zetStation("F");
    const int rijen = artikelen();
    ASSERT_GT(rijen, 0);
    QProcess arj;
    arj.setWorkingDirectory(sandbox.root());
    arj.start("arj", {"a", "-y", sandbox.path("F/Ruvoback.arj"), "inst/Data/1/art.DB"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    ASSERT_EQ(arj.exitCode(), 0);
    {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("art.DB");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
    }
    ASSERT_EQ(artikelen(), 0);

    QPointer<TBackupOphalenForm> form = new TBackupOphalenForm;
    int beeindigd = 0;
    form->BeeindigProgramma = [&] { ++beeindigd; };
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectInformation("De backup is teruggezet. De Kassa-module wordt nu afgesloten; start het programma "
                              "opnieuw om met de teruggezette gegevens te werken.");
    form->show();
    form->BackupOphalenOkBitBtn->click();
    dialogs.verify();
    EXPECT_EQ(beeindigd, 1);
    EXPECT_FALSE(HoofdDataModule->RuvoSession.active());
    EXPECT_FALSE(HoofdDataModule->RuvoDatabase.connected());
    EXPECT_EQ(artikelen(), rijen) << "the table is back with its rows";
    const QJsonObject run = journaal().last();
    EXPECT_EQ(run.value("program").toString(), paden.basis + "/bin/arjl");
    EXPECT_EQ(argumenten(run), QStringList({"x", "-v", "-hf2", "-jyno", "F:\\Ruvoback.arj", "C:\\"}));
    EXPECT_EQ(map(run), stationF());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "freed when closed";

    // A broken archive: reported, the program ends all the same, the table stays as it is.
    pel::test::openDataModule(paden, config, module);
    HoofdDataModule = module.get();
    writeAll(sandbox.path("F/Ruvoback.arj"), "geen archief");
    TBackupOphalenForm tweede;
    tweede.BeeindigProgramma = [&] { ++beeindigd; };
    dialogs.expectError("Het inpakprogramma is geëindigd met foutcode 1; de backup is niet (geheel) teruggezet.")
        .expectInformation("De Kassa-module wordt nu afgesloten; start het programma opnieuw.");
    tweede.BackupOphalenOkBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(beeindigd, 2);
    EXPECT_EQ(artikelen(), rijen);

    pel::test::openDataModule(paden, config, module);
    HoofdDataModule = module.get();
    QFile::remove(sandbox.path("F/Ruvoback.arj"));
    TBackupOphalenForm derde;
    derde.BeeindigProgramma = [&] { ++beeindigd; };
    dialogs.expectError("Op station F: staat geen backup (F:\\Ruvoback.arj).");
    derde.BackupOphalenOkBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(beeindigd, 2);
    EXPECT_TRUE(HoofdDataModule->RuvoSession.active());
}

namespace {

// The writer beside the backups: grouped transactions of 40 rows into two tables of company 1, as
// a reading books a day, with the base folder as its network folder as the program has.
void schrijfRegels(pel::db::Table& t, int eerste) {
    for (int n = eerste; n < eerste + 40; ++n) {
        t.append();
        t.fieldByName("Nummer").setAsInteger(n);
        t.fieldByName("Tekst").setAsString(QStringLiteral("omzetregel %1 ").arg(n).repeated(4));
        t.post();
    }
}

} // namespace

TEST(BackupSchrijver, GroepenInTweeTabellen) {
    const QString map = qEnvironmentVariable("PEL_BACKUP_SCHRIJVER_MAP");
    if (map.isEmpty())
        GTEST_SKIP() << "only run as the writer beside the backup tests";
    pel::db::EngineConfig config(qEnvironmentVariable("PEL_BACKUP_SCHRIJVER_CONFIG"));
    pel::db::Session sessie(QStringLiteral("schrijver"));
    sessie.setConfig(&config);
    sessie.setNetFileDir(qEnvironmentVariable("PEL_BACKUP_SCHRIJVER_NETDIR"));
    sessie.open();
    const QStringList bestanden{map + "/kop.DB", map + "/regel.DB"};
    pel::db::Table kop, regel;
    kop.setTableName(bestanden[0]);
    regel.setTableName(bestanden[1]);
    for (pel::db::Table* t : {&kop, &regel}) {
        t->setSession(&sessie);
        t->open();
    }
    writeAll(map + "/schrijft", {});
    while (!QFile::exists(map + "/stop")) {
        pel::db::Transaction groep(sessie, bestanden);
        const int eerste = kop.recordCount() + 1;
        schrijfRegels(kop, eerste);
        schrijfRegels(regel, eerste);
        groep.commit();
        QThread::msleep(5); // the next booking
    }
}

// 20 local backups while another process writes grouped transactions into two tables of company
// 1: each archive unpacks to tables that all pass the integrity check, the two written with the
// same rows. Meanwhile the restore is refused, starting nothing and closing nothing, because the
// other process uses the data.
TEST_F(BackupTest, BackupsNaastEenSchrijverZijnHeel) {
    zetStation("F");
    const QString bedrijf = paden.data + "/1";
    pel::db::TableDef def;
    def.fields = {pel::db::fieldDef("Nummer", pel::db::FieldType::Integer, 0, true),
                  pel::db::fieldDef("Tekst", pel::db::FieldType::String, 80)};
    def.indexes = {pel::db::primaryKey({"Nummer"})};
    for (const char* naam : {"/kop.DB", "/regel.DB"})
        pel::db::createTable(bedrijf + naam, def);
    QProcess schrijver;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_BACKUP_SCHRIJVER_MAP", bedrijf);
    env.insert("PEL_BACKUP_SCHRIJVER_CONFIG", paden.engineConfig);
    env.insert("PEL_BACKUP_SCHRIJVER_NETDIR", paden.basis);
    schrijver.setProcessEnvironment(env);
    schrijver.setProcessChannelMode(QProcess::ForwardedChannels);
    schrijver.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BackupSchrijver.GroepenInTweeTabellen"});
    ASSERT_TRUE(schrijver.waitForStarted());
    const auto stop = qScopeGuard([&] {
        writeAll(bedrijf + "/stop", {});
        if (!schrijver.waitForFinished(20000))
            schrijver.kill();
        schrijver.waitForFinished();
    });
    ASSERT_TRUE(pel::test::wachtOp([&] { return QFile::exists(bedrijf + "/schrijft"); }));

    TBackupMakenForm form;
    pel::test::ScriptedDialogs dialogs;
    QSet<qint64> gezien;
    for (int archief = 0; archief < 20; ++archief) {
        const std::string bij = " in archive " + std::to_string(archief);
        form.BackupMakenBitBtnClick();
        dialogs.verify();
        ASSERT_TRUE(QFileInfo(sandbox.path("F/ZovBack.rar")).size() > 0) << bij;
        const QString uit = sandbox.path(QStringLiteral("uit%1").arg(archief));
        QDir().mkpath(uit);
        QProcess arj;
        arj.setWorkingDirectory(uit);
        arj.start("arj", {"x", "-y", "-i", sandbox.path("F/ZovBack.rar"), uit + "/"});
        ASSERT_TRUE(arj.waitForFinished(30000));
        ASSERT_EQ(arj.exitCode(), 0) << arj.readAll().toStdString();
        int tabellen = 0;
        const QString data = uit + "/" + QFileInfo(paden.data).fileName(); // the folder's own name first
        QDirIterator it(data, {"*.DB", "*.db"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString tabel = it.next();
            EXPECT_EQ(pel::db::checkTable(tabel), QStringList()) << tabel.toStdString() << bij;
            ++tabellen;
        }
        EXPECT_GT(tabellen, 10) << bij;
        qint64 rijen[2] = {};
        for (int i = 0; i < 2; ++i) {
            pel::db::Table t;
            t.setTableName(data + (i == 0 ? "/1/kop.DB" : "/1/regel.DB"));
            t.open();
            rijen[i] = t.recordCount();
        }
        EXPECT_EQ(rijen[0], rijen[1]) << bij;
        EXPECT_EQ(rijen[0] % 40, 0) << bij;
        gezien << rijen[0];
        QDir(uit).removeRecursively();
    }
    EXPECT_GT(gezien.size(), 1) << "the writer went on between the backups";
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("F/ZovBack-nieuw.rar")));
    EXPECT_EQ(QDir(paden.basis).entryList({"ZovBack*"}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "no copy of the data is left beside it";

    writeAll(sandbox.path("F/Ruvoback.arj"), "archief");
    const qsizetype voor = journaal().size();
    TBackupOphalenForm ophalen;
    int beeindigd = 0;
    ophalen.BeeindigProgramma = [&] { ++beeindigd; };
    dialogs.expectError("De backup kan niet worden teruggezet: de gegevens zijn nog in gebruik op deze computer. "
                        "Sluit daar Pelmora en Tabelkijk af en probeer het opnieuw; er is niets teruggezet.");
    ophalen.BackupOphalenOkBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(journaal().size(), voor) << "arjl was not started";
    EXPECT_EQ(beeindigd, 0);
    EXPECT_TRUE(HoofdDataModule->RuvoSession.active());
}

namespace {

class OnlineBackupTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        ASSERT_TRUE(TestFtpServer::makeCertificate(sandbox.path("cert")));
        instellingen.Server = "127.0.0.1:1"; // set per test
        instellingen.Gebruiker = "klant42";
        instellingen.KlantNummer = "4711";
        instellingen.CaBestand = sandbox.path("cert/cert.pem");
        SchrijfOnlineBackupInstellingen(paden.programma, instellingen);
        QString fout;
        ASSERT_TRUE(SchrijfBackupWachtwoord(paden.programma, kWachtwoord, &fout)) << fout.toStdString();
    }
    void zetServer(const TestFtpServer& server) {
        instellingen.Server = server.address();
        SchrijfOnlineBackupInstellingen(paden.programma, instellingen);
    }

    // Runs "&Start backup" on a shown window; the statuses in order, and whether it closed.
    QStringList start(bool* gesloten = nullptr) {
        QPointer<TBackupOnlineForm> form = new TBackupOnlineForm;
        QStringList statussen;
        form->StatusGezet = [&](const QString& s) { statussen << s; };
        form->show();
        form->BackupStartenBitBtn->click();
        EXPECT_TRUE(form->BackupStartenBitBtn->isEnabled());
        EXPECT_TRUE(form->AfsluitenBitBtn->isEnabled());
        EXPECT_EQ(form->StatusBar1->panelText(0), "");
        const bool dicht = !form->isVisible();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gesloten)
            *gesloten = dicht && form.isNull();
        else if (form)
            delete form.data();
        return statussen;
    }

    TOnlineBackupInstellingen instellingen;
};

} // namespace

// Against the real server: without "Backup" its message and the window closes, and no "Backup" is
// made; with it the customer's folder is made and "zovrback.rar" arrives as the local archive, a
// second run replacing it; the packing command line is the Part's, in the program folder.
TEST_F(OnlineBackupTest, NaarDeServer) {
    TestFtpServer server(sandbox.path("ftp"), instellingen.Gebruiker, kWachtwoord, {}, sandbox.path("cert"));
    zetServer(server);
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
        .expectMessage("Map Backup niet aanwezig op de webserver!");
    bool gesloten = false;
    EXPECT_EQ(start(&gesloten), QStringList({"Inpakken gegevens", "Verbinding maken", ""}));
    dialogs.verify();
    EXPECT_TRUE(gesloten);
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/Backup"));
    const QJsonObject inpakken = journaal().last();
    EXPECT_EQ(inpakken.value("program").toString(), paden.programma + "/rar64");
    // A copy of the company's folder beside the program, gone once packed.
    const QStringList args = argumenten(inpakken);
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args.mid(0, 3), QStringList({"a", "-r", "zovrback.rar"}));
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(paden.programma) +
                                   "/zovrback-kopie-[^\\\\/]+/1\\\\\\*\\.\\*$")
                    .match(args[3])
                    .hasMatch())
        << args[3].toStdString();
    EXPECT_EQ(QDir(paden.programma).entryList({"zovrback-kopie*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(map(inpakken), QDir(paden.programma).canonicalPath());

    QDir().mkpath(server.root() + "/Backup");
    const QString verzonden = server.root() + "/Backup/4711/zovrback.rar";
    const QString lokaal = paden.programma + "/zovrback.rar";
    QByteArray eerste;
    for (int ronde = 0; ronde < 2; ++ronde) {
        if (ronde == 1)
            writeAll(HuidigBedrijfDirectory + "/extra.txt", QByteArray(5000, 'x'));
        dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
            .expectMessage("Backup is op de webserver geplaatst!");
        EXPECT_EQ(start(), QStringList({"Inpakken gegevens", "Verbinding maken",
                                        "Bezig met verzenden van: zovrback.rar", ""}));
        dialogs.verify();
        ASSERT_TRUE(QFileInfo::exists(verzonden));
        EXPECT_EQ(readAll(verzonden), readAll(lokaal)) << "byte for byte";
        if (ronde == 0)
            eerste = readAll(verzonden);
        else
            EXPECT_NE(readAll(verzonden), eerste) << "the second run replaced it";
    }
    const QStringList commands = server.commands();
    EXPECT_LT(commands.indexOf("AUTH TLS"), commands.indexOf("USER klant42"));
    EXPECT_GE(commands.indexOf("AUTH TLS"), 0);
}

// A wrong password, a server that offers no TLS, an untrusted certificate: the Part's connect
// messages, and both buttons come back. With the plain-FTP setting the plain server is used.
TEST_F(OnlineBackupTest, GeenVerbinding) {
    TestFtpServer server(sandbox.path("ftp"), instellingen.Gebruiker, "een ander wachtwoord", {}, sandbox.path("cert"));
    zetServer(server);
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
        .expectMessage("kan geen verbinding maken: aanmelden geweigerd: Authentication failed.")
        .expectMessage("***** Er is geen verbinding met de webserver! *****");
    EXPECT_EQ(start(), QStringList({"Inpakken gegevens", "Verbinding maken", "Verbinding mislukt", ""}));
    dialogs.verify();

    TestFtpServer plat(sandbox.path("plat"), instellingen.Gebruiker, kWachtwoord, {.tls = false});
    QDir().mkpath(plat.root() + "/Backup");
    zetServer(plat);
    dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
        .expectMessage("kan geen verbinding maken: de server biedt geen beveiligde verbinding (AUTH TLS) aan: "
                       "Command \"AUTH\" not understood.")
        .expectMessage("***** Er is geen verbinding met de webserver! *****");
    start();
    dialogs.verify();
    EXPECT_FALSE(plat.commands().contains("USER klant42"));
    instellingen.PlatFtp = true;
    zetServer(plat);
    dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
        .expectMessage("Backup is op de webserver geplaatst!");
    start();
    dialogs.verify();
    EXPECT_TRUE(QFileInfo::exists(plat.root() + "/Backup/4711/zovrback.rar"));

    instellingen.PlatFtp = false;
    instellingen.CaBestand.clear(); // the system's store does not know the test's certificate
    TestFtpServer onbekend(sandbox.path("onbekend"), instellingen.Gebruiker, kWachtwoord, {}, sandbox.path("cert"));
    zetServer(onbekend);
    dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
        .expectMessage("kan geen verbinding maken: het certificaat van de server wordt niet vertrouwd")
        .expectMessage("***** Er is geen verbinding met de webserver! *****");
    start();
    dialogs.verify();
    EXPECT_FALSE(onbekend.commands().contains("USER klant42"));
}

// Bad settings, no company or an archiver that fails: a message before anything is sent (for the
// settings and the company before anything is packed), and nothing reaches the server.
TEST_F(OnlineBackupTest, NietsVerzonden) {
    TestFtpServer server(sandbox.path("ftp"), instellingen.Gebruiker, kWachtwoord, {}, sandbox.path("cert"));
    QDir().mkpath(server.root() + "/Backup");
    const TOnlineBackupInstellingen goed = [&] {
        zetServer(server);
        return instellingen;
    }();
    const struct {
        const char* naam;
        std::function<void(TOnlineBackupInstellingen&)> wijzig;
        const char* melding;
    } gevallen[] = {
        {"geen server", [](auto& i) { i.Server.clear(); },
         "Het adres van de backupserver ([BACKUP] FTPSERVER in Ruvo.ini) is niet ingevuld."},
        {"server ongeldig", [](auto& i) { i.Server = "host:poort"; },
         "Het adres van de backupserver ([BACKUP] FTPSERVER in Ruvo.ini) is ongeldig: \"host:poort\"."},
        {"geen gebruiker", [](auto& i) { i.Gebruiker.clear(); },
         "De gebruikersnaam voor de backupserver ([BACKUP] FTPGEBRUIKER in Ruvo.ini) is niet ingevuld."},
        {"geen klantnummer", [](auto& i) { i.KlantNummer.clear(); },
         "Het klantnummer ([BACKUP] KLANTNUMMER in Ruvo.ini) is niet ingevuld."},
        {"klantnummer /", [](auto& i) { i.KlantNummer = "47/11"; },
         "Het klantnummer ([BACKUP] KLANTNUMMER in Ruvo.ini) mag geen \"/\", \"\\\" of \"..\" bevatten."},
        {"klantnummer \\", [](auto& i) { i.KlantNummer = "47\\11"; },
         "Het klantnummer ([BACKUP] KLANTNUMMER in Ruvo.ini) mag geen \"/\", \"\\\" of \"..\" bevatten."},
        {"klantnummer ..", [](auto& i) { i.KlantNummer = ".."; },
         "Het klantnummer ([BACKUP] KLANTNUMMER in Ruvo.ini) mag geen \"/\", \"\\\" of \"..\" bevatten."},
    };
    const qsizetype voor = journaal().size();
    for (const auto& g : gevallen) {
        TOnlineBackupInstellingen i = goed;
        g.wijzig(i);
        SchrijfOnlineBackupInstellingen(paden.programma, i);
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError(QString(g.melding) + "\nEr is geen online backup gemaakt.");
        TBackupOnlineForm form;
        form.BackupStartenBitBtnClick();
        dialogs.verify();
        EXPECT_TRUE(form.BackupStartenBitBtn->isEnabled()) << g.naam;
    }
    SchrijfOnlineBackupInstellingen(paden.programma, goed);
    HuidigBedrijfDirectory.clear();
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Er is geen bedrijf gekozen; er is geen online backup gemaakt.");
        TBackupOnlineForm form;
        form.BackupStartenBitBtnClick();
    }
    EXPECT_EQ(journaal().size(), voor) << "nothing was packed";
    HuidigBedrijfDirectory = paden.data + "/1";

    // An old archive goes first; a failing archiver sends nothing, not even the old one.
    writeAll(paden.programma + "/zovrback.rar", "oud archief");
    script(paden.programma + "/rar64", "#!/bin/sh\nexit 2\n");
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Het inpakprogramma is geëindigd met foutcode 2; er is niets verzonden.");
        bool gesloten = false;
        EXPECT_EQ(start(&gesloten), QStringList({"Inpakken gegevens", ""}));
        EXPECT_TRUE(gesloten);
    }
    EXPECT_FALSE(QFileInfo::exists(paden.programma + "/zovrback.rar"));
    script(paden.programma + "/rar64", "#!/bin/sh\nexit 0\n"); // ends well but writes nothing
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Het archief zovrback.rar is niet gemaakt; er is niets verzonden.");
        start();
    }
    QFile::remove(paden.programma + "/rar64");
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Het inpakprogramma " + paden.programma + "/rar64 kan niet worden gestart; er is niets "
                            "verzonden.");
        start();
    }
    EXPECT_TRUE(server.commands().isEmpty()) << server.commands().join(" | ").toStdString();
}

// After the settings are set and backups have run (a good one and a failing one), no file of the
// installation but the credentials file (mode 0600) holds the password, nor any journal or log.
TEST_F(OnlineBackupTest, WachtwoordNergensAnders) {
    TestFtpServer server(sandbox.path("ftp"), instellingen.Gebruiker, kWachtwoord, {}, sandbox.path("cert"));
    QDir().mkpath(server.root() + "/Backup");
    zetServer(server);
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectInformation("Wacht tot het inpakken klaar is en druk dan op OK!")
            .expectMessage("Backup is op de webserver geplaatst!");
        start();
    }
    script(paden.programma + "/rar64", "#!/bin/sh\nexit 1\n");
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Het inpakprogramma is geëindigd met foutcode 1; er is niets verzonden.");
        const QStringList statussen = start();
        for (const QString& s : statussen)
            EXPECT_FALSE(s.contains(kWachtwoord));
        for (const QString& s : dialogs.shown())
            EXPECT_FALSE(s.contains(kWachtwoord));
    }
    const QString bestand = BackupWachtwoordBestand(paden.programma);
    EXPECT_EQ(QFileInfo(bestand).absolutePath(), paden.programma) << "beside Ruvo.ini";
    EXPECT_EQ(QFile::permissions(bestand) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(LeesOnlineBackupInstellingen(paden.programma).Wachtwoord, kWachtwoord);
    QStringList metWachtwoord;
    QDirIterator it(sandbox.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (readAll(f).contains(kWachtwoord.toUtf8()))
            metWachtwoord << f;
    }
    EXPECT_EQ(metWachtwoord, QStringList({bestand}));
    EXPECT_FALSE(server.logText().contains(kWachtwoord.toUtf8()));
}

// The credentials file is made with mode 0600 by the open itself and replaced whole.
TEST(BackupWachtwoord, AlleenVoorDeEigenaar) {
    pel::test::Sandbox sb;
    const mode_t oud = ::umask(0);
    QString fout;
    const bool goed = SchrijfBackupWachtwoord(sb.programDir(), "eerste", &fout);
    ::umask(oud);
    ASSERT_TRUE(goed) << fout.toStdString();
    ASSERT_TRUE(SchrijfBackupWachtwoord(sb.programDir(), "tweede"));
    EXPECT_EQ(readAll(BackupWachtwoordBestand(sb.programDir())), "tweede");
    EXPECT_EQ(QFile::permissions(BackupWachtwoordBestand(sb.programDir())) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(BackupWachtwoordBestand(sb.programDir()) + ".nieuw"));
    EXPECT_FALSE(SchrijfBackupWachtwoord(sb.path("bestaat/niet"), "x", &fout));
    EXPECT_FALSE(fout.isEmpty());
}
