/*
 * Tests the start-up of the program from its first checks to the open databases, and the box for
 * errors nobody handled. The fixture builds a folder tree and an engine configuration with three
 * aliases; each test changes one condition, calls start() and compares the result, the boxes shown
 * and whether a data module exists. Changes to the configuration in memory last until laadConfig()
 * reads the file again, so the order of the two matters. The check on a second instance needs a
 * real second process, for which the test program starts itself with a filter and passes the key
 * and the configuration path through the environment.
 */
#include "core/opstart.h"
#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/system/desktop.h"
#include "platform/widgets/errorhook.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

namespace {

// The tests append the version found, such as "499", to the end of this text.
const QString kVersieMelding =
    QStringLiteral("De Kassa-Module kan alleen werken met BDE versie 500 of hoger nodig!\nUw BDE-versie is ");
const QString kLocalShareMelding = QStringLiteral(
    "Database configuratie is niet goed ingesteld.\nUw systeem moet opnieuw worden opgestart.");
const QString kDatabaseMelding =
    QStringLiteral("De database kan niet worden geopend. Controleer uw instellingen.");

// Gives every test its own folders, configuration file and instance key, so that no test depends
// on what another has left behind.
class Opstart : public ::testing::Test {
protected:
    void SetUp() override {
        basis = dir.path() + "/inst";
        // These folders match the aliases below. The base folder is the RuvoDatabase path without
        // its last two parts, /Data/Default, which is why the tree has this shape.
        ASSERT_TRUE(QDir().mkpath(basis + "/Data/Default"));
        ASSERT_TRUE(QDir().mkpath(basis + "/ZovReken"));
        configPad = dir.path() + "/engine.cfg";
        // A new key for each test; with a shared one, a start could be taken for the second
        // instance of a program or test that is still running.
        sleutel = "pelmora-test-" + QUuid::createUuid().toString(QUuid::Id128);
        pel::db::EngineConfig c(configPad);
        c.addAlias("RuvoDatabase", {"PATH=" + basis + "/Data/Default"});
        c.addAlias("RuvoBedrijven", {"PATH=" + basis + "/Data"});
        c.addAlias("ZovReken", {"PATH=" + basis + "/ZovReken"});
        c.save();
        laadConfig();
    }
    void TearDown() override {
        // The start-up goes first, while the configuration it points to still exists. The error
        // handler is process-wide and would otherwise remain set for the tests that follow.
        opstart.reset();
        pel::ui::setErrorHandler({});
    }
    // Replaces the object by what is on disk, so changes that were not saved are lost. Tests that
    // need a certain version must call setVersion after this, not before.
    void laadConfig() { config = std::make_unique<pel::db::EngineConfig>(configPad); }
    // Adds raw text to the file, which lets a test write sections exactly as it wants them, and
    // then reads it again. The file is closed first so that the new text is on disk when it is
    // read.
    void voegToe(const QByteArray& tekst) {
        QFile f(configPad);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(tekst);
        f.close();
        laadConfig();
    }

    // Makes a new TOpstart for each call, with the current configuration and a pretended screen
    // size, so a test can start several times under different conditions.
    OpstartResultaat start(QSize scherm = {1024, 768}) {
        TOpstart::Omgeving o;
        o.schermGrootte = [scherm] { return scherm; };
        o.instantieSleutel = sleutel;
        // Only a pointer is passed; the fixture keeps the ownership, and the configuration must
        // outlive the start-up.
        o.config = config.get();
        opstart.reset(); // frees the single-instance key of an earlier start in the same test
        opstart = std::make_unique<TOpstart>(o);
        return opstart->Start();
    }

    // Members are destroyed in reverse order: the start-up before its configuration, and the
    // folder last, when nothing uses its files any more.
    QTemporaryDir dir;
    QString basis;
    QString configPad;
    QString sleutel;
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<TOpstart> opstart;
};

} // namespace

// Tests both sides of the limit: 499 is refused with a message that names it, and 500 starts. The
// refusal must come before any data module is made.
TEST_F(Opstart, EngineVersieGrens) {
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectMessage(kVersieMelding + "499");
        config->setVersion(499);
        EXPECT_EQ(start(), OpstartResultaat::TeOudeEngine);
        EXPECT_EQ(opstart->dataModule, nullptr);
    }
    {
        pel::test::ScriptedDialogs dialogs; // no box at all
        config->setVersion(500);
        EXPECT_EQ(start(), OpstartResultaat::Gestart);
        ASSERT_NE(opstart->dataModule, nullptr);
        // The global pointer and the start-up must mean the same module; the start-up owns it.
        EXPECT_EQ(HoofdDataModule, opstart->dataModule.get());
        EXPECT_TRUE(opstart->dataModule->RuvoSession.active());
        // Derived from the alias: basis + "/Data/Default" without its last two folders is basis.
        EXPECT_EQ(opstart->dataModule->RuvoSession.netFileDir(), basis);
        EXPECT_TRUE(opstart->dataModule->RuvoDatabase.connected());
        EXPECT_TRUE(opstart->dataModule->RuvoBedrijfDatabase.connected());
        EXPECT_EQ(opstart->basisDirectory, basis);
        EXPECT_EQ(HuidigBedrijfNummer, 0);
    }
}

// The boxes of the start-up carry the program's name from the first one on, and the name is no
// display name (which the platform would append to every window title).
TEST_F(Opstart, MeldingenDragenDeProgrammanaam) {
    // Notes the application name at the moment a box appears, since a check after start() would
    // not show that it was set in time. The call then goes on to the base class, which still
    // compares the text with the script.
    struct NaamPerMelding : pel::test::ScriptedDialogs {
        QStringList namen;
        void message(const QString& tekst) override {
            namen << QCoreApplication::applicationName();
            ScriptedDialogs::message(tekst);
        }
        void warning(const QString& tekst) override {
            namen << QCoreApplication::applicationName();
            ScriptedDialogs::warning(tekst);
        }
    };
    // The name belongs to the whole process, so it is kept here and put back at the end for the
    // other tests.
    const QString vorige = QCoreApplication::applicationName();
    {
        // Starts from another name, so that "Pelmora" in the list can only have been set during
        // this start.
        QCoreApplication::setApplicationName("opstart_test");
        NaamPerMelding dialogs;
        dialogs.expectMessage(kVersieMelding + "499");
        config->setVersion(499);
        EXPECT_EQ(start(), OpstartResultaat::TeOudeEngine);
        EXPECT_EQ(dialogs.namen, QStringList{"Pelmora"});
    }
    {
        QCoreApplication::setApplicationName("opstart_test");
        NaamPerMelding dialogs;
        dialogs.expectWarning(kLocalShareMelding);
        voegToe("[INIT]\nLOCAL SHARE=FALSE\n");
        // Comes after voegToe, which reads the configuration again and would discard a version set
        // earlier.
        config->setVersion(500);
        EXPECT_EQ(start(), OpstartResultaat::LocalShareGezet);
        EXPECT_EQ(dialogs.namen, QStringList{"Pelmora"});
    }
    // Qt returns the application name as display name as long as no display name was set. If the
    // start-up had set one, it would stay as it was and not follow to "ander".
    QCoreApplication::setApplicationName("ander");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "ander");
    QCoreApplication::setApplicationName(vorige);
}

TEST_F(Opstart, SchermBreedteGrens) {
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectMessage("Schermresolutie is: 799x600\nSchermresolutie moet minstens 800x600 zijn.\n"
                              "De Kassa-module kan niet opgestart worden");
        // One pixel below the limit of 800. No module may exist afterwards, neither in the
        // start-up nor in the global pointer.
        EXPECT_EQ(start({799, 600}), OpstartResultaat::SchermTeSmal);
        EXPECT_EQ(opstart->dataModule, nullptr);
        EXPECT_EQ(HoofdDataModule, nullptr);
    }
    {
        pel::test::ScriptedDialogs dialogs;
        EXPECT_EQ(start({800, 480}), OpstartResultaat::Gestart) << "the height is not tested";
        // From here on errors that escape a handler reach the program's own box.
        QWidget form;
        // The box takes its "Module" and "Caused by" lines from the object names of the window and
        // of the control passed to handleError.
        form.setObjectName("HoofdForm");
        auto* knop = new QWidget(&form);
        knop->setObjectName("PluColorBtn");
        dialogs.expectError(
            "Een niet afgehandelde fout is opgetreden met de melding:\n\nboem\nModule: HoofdForm\n"
            "Caused by: PluColorBtn\n\nNeem contact op met uw softwareleverancier als het probleem "
            "zich blijft voordoen.");
        // Called directly, as if the exception had escaped a handler of the button. This works
        // only after a successful start, which has put the program's own handler in place.
        pel::ui::handleError(std::runtime_error("boem"), knop);
    }
}

// Each case breaks the aliases in another way, and all must end in the same warning and result,
// without a half-opened data module left in the global pointer.
TEST_F(Opstart, DatabaseNietTeOpenen) {
    struct Geval {
        const char* naam;
        std::function<void(pel::db::EngineConfig&)> breek;
    };
    const Geval gevallen[] = {
        {"company folder missing",
         [&](pel::db::EngineConfig& c) {
             // The folder Weg is never created, so the alias exists but its path does not.
             c.modifyAlias("RuvoDatabase", {"PATH=" + basis + "/Weg/Default"});
         }},
        {"company list alias missing", [](pel::db::EngineConfig& c) { c.deleteAlias("RuvoBedrijven"); }},
        {"no aliases at all",
         [](pel::db::EngineConfig& c) {
             for (const auto& a : c.aliasNames())
                 c.deleteAlias(a);
         }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Brings back the full set of aliases from the file. The previous case removed or changed
        // them in memory only, so without this the cases would add up.
        laadConfig();
        g.breek(*config);
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectWarning(kDatabaseMelding);
        EXPECT_EQ(start(), OpstartResultaat::DatabaseFout);
        EXPECT_EQ(opstart->dataModule, nullptr);
        EXPECT_EQ(HoofdDataModule, nullptr);
    }
}

// Without an INIT section nothing is changed. With one, LOCAL SHARE must be true in any case of
// letters; a missing, empty or other value is set to TRUE, and the program then asks for a
// restart.
TEST_F(Opstart, LocalShare) {
    struct Geval {
        const char* init; // appended to the configuration; nullptr: no INIT section
        bool gewijzigd;
    };
    const Geval gevallen[] = {
        {nullptr, false},
        {"[INIT]\nLOCAL SHARE=TRUE\n", false},
        {"[init]\nlocal share=true\n", false},
        {"[INIT]\nLOCAL SHARE=TrUe\n", false},
        {"[INIT]\n", true},
        {"[INIT]\nLOCAL SHARE=FALSE\n", true},
        {"[INIT]\nLOCAL SHARE=\n", true},
    };
    // The configuration as the fixture saved it. Every case writes it back first, so an INIT
    // section added by the previous case is gone.
    const QByteArray schoon = [&] {
        QFile f(configPad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.init ? g.init : "(no INIT)");
        {
            // The inner block closes the file before laadConfig() reads it, so the reading can't
            // miss text that is still in a buffer.
            QFile f(configPad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(schoon);
        }
        laadConfig();
        if (g.init)
            voegToe(g.init);
        // Taken after the case's section was added and just before the start, so the comparison
        // below shows any byte the start itself writes.
        const QByteArray voor = [&] {
            QFile f(configPad);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        pel::test::ScriptedDialogs dialogs;
        if (g.gewijzigd)
            dialogs.expectWarning(kLocalShareMelding);
        EXPECT_EQ(start(), g.gewijzigd ? OpstartResultaat::LocalShareGezet : OpstartResultaat::Gestart);
        QFile f(configPad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (g.gewijzigd) {
            // Read through a new object from the file, which proves that the value was saved and
            // not only changed in memory.
            EXPECT_EQ(pel::db::EngineConfig(configPad).initValue("LOCAL SHARE"), "TRUE");
            EXPECT_EQ(opstart->dataModule, nullptr) << "the program ends before the databases";
        } else {
            EXPECT_EQ(f.readAll(), voor) << "nothing is written";
        }
    }
}

// The last two folders are cut off, with either kind of slash: "C:\Ruvo\Data\Default" gives
// "C:\Ruvo". When nothing stands before them the result is empty, as it is without the alias.
TEST(OpstartFuncties, BasisDirectoryUitAlias) {
    QTemporaryDir dir;
    struct Geval {
        QString pad;
        QString basis;
    };
    const Geval gevallen[] = {
        {"/srv/pelmora/Data/Default", "/srv/pelmora"},
        {"C:\\Ruvo\\Data\\Default", "C:\\Ruvo"},
        {"x\\Data\\Default", "x"},
        {"\\Data\\Default", ""},
        {"Data\\Default", ""},
        {"", ""},
    };
    for (const auto& g : gevallen) {
        // The file is never saved, so every row starts with an empty configuration. An empty path
        // stands for an alias that is absent, not for an alias without a value.
        pel::db::EngineConfig c(dir.path() + "/e.cfg");
        if (!g.pad.isEmpty())
            c.addAlias("RuvoDatabase", {"PATH=" + g.pad});
        EXPECT_EQ(BasisDirectory(c), g.basis) << g.pad.toStdString();
    }
}

// Both forms of the error box, through the program's hook, with the form's and the control's names.
TEST(ExceptionHandler, ToonFoutBeideVormen) {
    TExceptionHandler handler;
    handler.Installeer();
    QWidget form;
    form.setObjectName("OnderhoudArtikelenForm");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("OmschrijvingEdit");
    auto* ander = new QLineEdit(&form);
    form.show();
    // The focus starts on another field; finding it on edit later shows that the handler moved it
    // there.
    ander->setFocus();

    pel::test::ScriptedDialogs dialogs;
    dialogs.expectError("Een niet afgehandelde fout is opgetreden met de melding:\n\nEr bestaat al een record met deze sleutel.\n"
                        "Module: OnderhoudArtikelenForm\nCaused by: OmschrijvingEdit\n\n"
                        "Neem contact op met uw softwareleverancier als het probleem zich blijft voordoen.");
    // An error of this kind gets the long form with the names of form and control. A
    // ValidationError gets one fixed sentence instead of its own text "Ongeldige datum", and the
    // focus goes to its field.
    pel::ui::handleError(pel::db::KeyViolation(), edit);
    dialogs.expectError("Ongeldige waarde voor dit veld.");
    pel::ui::handleError(pel::db::ValidationError("Ongeldige datum"), edit);
    // Without an active window the application has no focus widget. The form still remembers which
    // of its children should have the focus, so that is used instead.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : form.focusWidget(), edit);
    dialogs.verify();
    // The handler is a local object, so the hook is taken away before it goes out of scope.
    pel::ui::setErrorHandler({});
}

// A helper run: the second start of the program, made by SecondStartBringsFirstForward below.
TEST(OpstartHulp, TweedeStart) {
    // Empty in an ordinary run, which skips this test. The first process sets it to its own
    // instance key, so that both compete for the same one.
    const QString sleutel = qEnvironmentVariable("PELMORA_TEST_TWEEDE_START");
    if (sleutel.isEmpty())
        GTEST_SKIP() << "only run as the second process";
    // Declared before the start-up that points to it, and so destroyed after it.
    pel::db::EngineConfig config(qEnvironmentVariable("PELMORA_TEST_CONFIG"));
    pel::test::ScriptedDialogs dialogs; // a second start shows nothing
    TOpstart::Omgeving o;
    o.schermGrootte = [] { return QSize(1024, 768); };
    o.instantieSleutel = sleutel;
    o.config = &config;
    TOpstart tweede(o);
    EXPECT_EQ(tweede.Start(), OpstartResultaat::AlActief);
    EXPECT_EQ(tweede.dataModule, nullptr);
}

// The first instance runs in this process with a minimised window. The second must report AlActief
// and end, and the first must then restore its window.
TEST_F(Opstart, TweedeStartHaaltEersteNaarVoren) {
    pel::test::ScriptedDialogs dialogs;
    ASSERT_EQ(start(), OpstartResultaat::Gestart);
    QWidget venster;
    venster.setWindowTitle("ZOV Kassa module");
    opstart->ZetHoofdVenster(&venster);
    venster.showMinimized();
    // Lets the window system carry out the minimising; without it, the restoring at the end would
    // prove nothing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(venster.isMinimized());

    QProcess tweede;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PELMORA_TEST_TWEEDE_START", sleutel);
    env.insert("PELMORA_TEST_CONFIG", configPad);
    tweede.setProcessEnvironment(env);
    // Errors of the second process go straight to this test's error output, while its standard
    // output is kept for the check below.
    tweede.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tweede.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OpstartHulp.TweedeStart"});
    ASSERT_TRUE(tweede.waitForStarted());
    // The first instance keeps handling events while the second one talks to it.
    QElapsedTimer klok;
    klok.start();
    // Gives up after 20 seconds, so a second start that hangs makes the test fail instead of
    // blocking it.
    while (tweede.state() != QProcess::NotRunning && klok.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    ASSERT_EQ(tweede.state(), QProcess::NotRunning) << "the second start must end by itself";
    EXPECT_EQ(tweede.exitStatus(), QProcess::NormalExit);
    const QByteArray uitvoer = tweede.readAllStandardOutput();
    EXPECT_EQ(tweede.exitCode(), 0) << uitvoer.toStdString();
    // The exit code is also 0 when the helper test is skipped, for instance if the key did not
    // arrive. Only this line shows that it really ran and passed.
    EXPECT_TRUE(uitvoer.contains("[  PASSED  ] 1 test")) << uitvoer.toStdString();
    // The restoring may arrive after the second process has ended. Up to 50 rounds with 5 ms of
    // sleep each allow for that, and the loop stops as soon as the window is back.
    for (int i = 0; i < 50 && venster.isMinimized(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_FALSE(venster.isMinimized()) << "the first instance's window is restored";
    EXPECT_TRUE(venster.isVisible());
}
