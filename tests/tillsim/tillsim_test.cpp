// tillsim installed under the drivers' names in a sandbox with a drive C: what it journals, the
// result files of each outcome, its window title, and its limits.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/system/windowtitles.h"
#include "support/files.h"

namespace {

QString tillsimBinary() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
}

struct RunResult {
    int exitCode = -1;
    QString stderrText;
};

class Sandbox {
public:
    Sandbox() {
        QDir().mkpath(root() + "/c");
        QDir().mkpath(root() + "/titles");
        QFile ini(root() + "/platform.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Drives]\nC=" + root() + "/c\n").toUtf8());
    }
    QString root() const { return dir_.path(); }
    QString titles() const { return root() + "/titles"; }
    QString journalDir() const { return root() + "/journal"; }

    // "C:\Tec\plu" -> <sandbox>/c/Tec/plu, spelled exactly as given.
    QString host(QString windowsPath) const { return root() + "/c/" + windowsPath.mid(3).replace('\\', '/'); }

    void install(const QString& windowsPath) const {
        const QString target = host(windowsPath);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::link(tillsimBinary(), target)) << target.toStdString();
    }
    void write(const QString& windowsPath, const QByteArray& bytes) const {
        const QString target = host(windowsPath);
        QDir().mkpath(QFileInfo(target).absolutePath());
        pel::test::writeAll(target, bytes);
    }
    void scenario(const QByteArray& text) const { writeHost(root() + "/scenario.ini", text); }
    void writeHost(const QString& path, const QByteArray& bytes) const { pel::test::writeAll(path, bytes); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELMORA_PLATFORM_INI", root() + "/platform.ini");
        env.insert("PELMORA_TITLE_REGISTRY", titles());
        env.insert("TILLSIM_JOURNAL", journalDir());
        env.remove("TILLSIM_SCENARIO");
        if (QFileInfo::exists(root() + "/scenario.ini"))
            env.insert("TILLSIM_SCENARIO", root() + "/scenario.ini");
        return env;
    }

    void prepare(QProcess& p, const QString& program, const QStringList& args, const QString& workDir) const {
        p.setProcessEnvironment(environment());
        p.setProgram(host(program));
        p.setArguments(args);
        p.setWorkingDirectory(workDir.isEmpty() ? QFileInfo(host(program)).absolutePath() : host(workDir));
    }

    // As the system starts a driver: through the program-start layer, with a Windows parameter
    // string and working folder.
    RunResult run(const QString& program, const QStringList& args) const {
        const QProcessEnvironment env = environment();
        for (const char* name : {"PELMORA_PLATFORM_INI", "PELMORA_TITLE_REGISTRY", "TILLSIM_JOURNAL"})
            qputenv(name, env.value(name).toLocal8Bit());
        if (env.contains("TILLSIM_SCENARIO"))
            qputenv("TILLSIM_SCENARIO", env.value("TILLSIM_SCENARIO").toLocal8Bit());
        else
            qunsetenv("TILLSIM_SCENARIO");
        pel::sys::PathMapper::instance().clearDrives();
        pel::sys::PathMapper::instance().setDrive('C', root() + "/c");
        QStringList quoted;
        for (const QString& a : args)
            quoted << (a.contains(' ') ? '"' + a + '"' : a);
        const QString workDir = program.section('\\', 0, -2);
        return {pel::sys::startAndWait(program, quoted.join(' '), workDir, pel::sys::ShowMode::Normal, 20000),
                {}};
    }

    // Started directly, to see what it says on stderr.
    RunResult runCapturing(const QString& program, const QStringList& args) const {
        QProcess p;
        prepare(p, program, args, {});
        p.start();
        RunResult r;
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "tillsim did not end: " << program.toStdString();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QList<QJsonObject> journal() const {
        QList<QJsonObject> records;
        QFile f(journalDir() + "/journal.jsonl");
        if (!f.open(QIODevice::ReadOnly))
            return records;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (!line.isEmpty())
                records << QJsonDocument::fromJson(line).object();
        }
        return records;
    }

    QStringList titleFiles() const {
        return QDir(titles()).entryList({"*.title"}, QDir::Files);
    }

private:
    QTemporaryDir dir_;
};

using pel::test::readAll;

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// ---------------------------------------------------------------------------------------------
// The journal: arguments, working folder, the old result file, byte copies of the inputs.

struct JournalCase {
    const char* program;
    QStringList args;
    QList<QPair<QString, QByteArray>> inputs; // written by "the system", spelled as on disk
    QString oldResult;                        // an old result file present at the start, or empty
    QString profile;
};

TEST(Tillsim, JournalsArgumentsWorkingFolderOldResultAndInputBytes) {
    const QByteArray bytes("PLU;\xe9\x80\r\nline 2\x00end\r\n", 21);
    const QList<JournalCase> cases{
        {"C:\\Ruvo\\kassa\\UNIV_DRIVER_IND",
         {"-i", "digiu.dat", "-l", "digiulog.txt"},
         {{"C:\\Ruvo\\kassa\\DigiU.dat", bytes}},
         "C:\\Ruvo\\kassa\\digiulog.txt",
         "univ_driver_ind"},
        {"C:\\Mettler\\TransLR.exe",
         {"-iC:\\METTLER\\plu.txt", "-oC:\\Mettler\\foutplu.txt"},
         {{"C:\\Mettler\\PLU.TXT", bytes}},
         {},
         "translr"},
        {"C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe",
         {"3", "98", "C:\\TEC\\PLUTEC", "01"},
         {{"C:\\Tec\\plutec", bytes}},
         "C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret",
         "dcombe32cmd"},
        {"C:\\MX100\\rt_comms",
         {},
         {{"C:\\MX100\\FileDef.ctl", "DigiU.dat\r\ncsv no 1\r\n"}, {"C:\\MX100\\DIGIU.DAT", bytes}},
         {},
         "rt_comms"},
        {"C:\\dec\\digidrv\\digidrv", {}, {{"C:\\dec\\digidrv\\In\\Send.dat", bytes}}, {}, "digidrv"},
        {"C:\\Weda\\RMS", {"extra", "args kept whole"}, {{"C:\\Weda\\MUT.TXT", bytes}}, {}, "rms"},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.program);
        Sandbox box;
        box.install(c.program);
        for (const auto& [name, content] : c.inputs)
            box.write(name, content);
        if (c.profile == "digidrv")
            box.write("C:\\dec\\digidrv\\In\\start.dat", "");
        if (!c.oldResult.isEmpty())
            box.write(c.oldResult, "old\r\n");
        ASSERT_EQ(box.run(c.program, c.args).exitCode, 0);

        const QList<QJsonObject> journal = box.journal();
        ASSERT_EQ(journal.size(), 1);
        const QJsonObject r = journal[0];
        EXPECT_EQ(r["profile"].toString(), c.profile);
        EXPECT_EQ(r["run"].toInt(), 1);
        EXPECT_EQ(r["arguments"].toVariant().toStringList(), c.args);
        EXPECT_EQ(canonical(r["workingFolder"].toString()),
                  canonical(QFileInfo(box.host(c.program)).absolutePath()));
        EXPECT_EQ(r["oldResultExisted"].toBool(), !c.oldResult.isEmpty());
        const QJsonArray inputs = r["inputs"].toArray();
        ASSERT_EQ(inputs.size(), c.inputs.size());
        for (int i = 0; i < inputs.size(); ++i) {
            const QString onDisk = QFileInfo(box.host(c.inputs[i].first)).fileName();
            EXPECT_EQ(inputs[i].toObject()["copy"].toString(), "1-" + onDisk);
            EXPECT_EQ(readAll(box.journalDir() + "/1-" + onDisk), c.inputs[i].second);
        }
    }
}

TEST(Tillsim, JournalsAMissingInputWithoutCopy) {
    Sandbox box;
    box.install("C:\\Weda\\RMS");
    ASSERT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    const QJsonObject input = box.journal().value(0)["inputs"].toArray().at(0).toObject();
    EXPECT_TRUE(input["path"].isNull());
    EXPECT_FALSE(input.contains("copy"));
}

// ---------------------------------------------------------------------------------------------
// Outcomes, judged by the system's own test of each make's result file.

enum class Rule { SuccessAt, FailureAt, FailureOnAnyLine, EveryLineBegins };
enum class Expect { Pass, Fail, Absent, Unreadable, Untouched };

struct Check {
    Rule rule;
    int line;
    int column;
    QString text;
};

QStringList linesOf(const QByteArray& bytes) {
    QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool passes(const Check& c, const QByteArray& bytes) {
    const QStringList lines = linesOf(bytes);
    auto at = [&](const QString& line) { return line.mid(c.column - 1, c.text.size()) == c.text; };
    switch (c.rule) {
    case Rule::SuccessAt:
        return c.line <= lines.size() && at(lines[c.line - 1]);
    case Rule::FailureAt:
        return !(c.line <= lines.size() && at(lines[c.line - 1]));
    case Rule::FailureOnAnyLine:
        return std::none_of(lines.begin(), lines.end(), at);
    case Rule::EveryLineBegins:
        return std::all_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.startsWith(c.text); });
    }
    return false;
}

struct OutcomeCase {
    QString program;
    QStringList args;
    QByteArray scenario;
    QString result;
    Check check;
    Expect expect;
};

TEST(Tillsim, EachOutcomeLeavesTheResultTheSystemExpects) {
    const QString univ = "C:\\Ruvo\\kassa\\UNIV_DRIVER_IND";
    const QStringList univArgs{"-i", "digiu.dat", "-l", "digiulog.txt"};
    const Check univCheck{Rule::SuccessAt, 1, 1, "SOK"};
    const QString tec = "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe";
    const QString tecRet = "C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret";
    const Check tecCheck{Rule::SuccessAt, 1, 65, "0000"};
    const Check wedaCheck{Rule::SuccessAt, 2, 1, "OK"};
    const QString mettler = "C:\\Mettler\\TransLR.exe";
    const QString mettlerLog = "C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log";
    const Check mettlerCheck{Rule::FailureOnAnyLine, 1, 46, "Error"};
    const Check maximaCheck{Rule::FailureAt, 1, 1, "WMPLW"};
    const QString digidrv = "C:\\dec\\digidrv\\digidrv";
    const Check digiCheck{Rule::EveryLineBegins, 1, 1, "0;OK"};
    const Check mx100Check{Rule::SuccessAt, 1, 2, "OK"};

    const QList<OutcomeCase> cases{
        {univ, univArgs, "outcome=ok", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck, Expect::Pass},
        {univ,
         {"-i", "digiK.dat", "-l", "digiKlog.txt"},
         "outcome=ok",
         "C:\\Ruvo\\kassa\\digiKlog.txt",
         univCheck,
         Expect::Pass},
        {univ, univArgs, "outcome=fail", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck, Expect::Fail},
        {univ, univArgs, "outcome=short", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck, Expect::Fail},
        {univ, univArgs, "outcome=missing", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck, Expect::Absent},
        {univ, univArgs, "outcome=unreadable", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck,
         Expect::Unreadable},
        {univ, univArgs, "outcome=stale", "C:\\Ruvo\\kassa\\digiulog.txt", univCheck, Expect::Untouched},
        {tec, {"3", "98", "C:\\TEC\\PLUTEC", "01"}, "outcome=ok", tecRet, tecCheck, Expect::Pass},
        {tec, {"3", "98", "C:\\TEC\\PLUTEC", "01"}, "outcome=fail", tecRet, tecCheck, Expect::Fail},
        {tec, {"3", "98", "C:\\TEC\\PLUTEC", "01"}, "outcome=short", tecRet, tecCheck, Expect::Fail},
        {QString("C:\\Weda\\RMS"), {}, "outcome=ok", "C:\\Weda\\error.txt", wedaCheck, Expect::Pass},
        {QString("C:\\Weda\\RMS"), {}, "outcome=fail", "C:\\Weda\\error.txt", wedaCheck, Expect::Fail},
        {QString("C:\\Weda\\RMS"), {}, "outcome=short", "C:\\Weda\\error.txt", wedaCheck, Expect::Fail},
        {mettler, {"-iC:\\Mettler\\plu.txt"}, "outcome=ok", mettlerLog, mettlerCheck, Expect::Pass},
        {mettler, {"-iC:\\Mettler\\plu.txt"}, "outcome=fail", mettlerLog, mettlerCheck, Expect::Fail},
        // The log folder is a setting of the system; the scenario moves the log with it.
        {mettler,
         {},
         "outcome=fail\nresult=C:\\Mettler\\Logs\\TransLR.log",
         "C:\\Mettler\\Logs\\TransLR.log",
         mettlerCheck,
         Expect::Fail},
        {QString("C:\\Maxima\\WMPLW.exe"),
         {"S", "3", "0", "120", "plu.txt"},
         "outcome=ok",
         "C:\\Maxima\\ordenes.err",
         maximaCheck,
         Expect::Pass},
        {QString("C:\\Maxima\\WMPLW.exe"),
         {"S", "3", "0", "120", "plu.txt"},
         "outcome=fail",
         "C:\\Maxima\\ordenes.err",
         maximaCheck,
         Expect::Fail},
        {digidrv, {}, "outcome=ok", "C:\\dec\\digidrv\\out\\unitlog.csv", digiCheck, Expect::Pass},
        {digidrv, {}, "outcome=ok", "C:\\dec\\digidrv\\out\\commlog.csv", digiCheck, Expect::Pass},
        {digidrv, {}, "outcome=fail", "C:\\dec\\digidrv\\out\\unitlog.csv", digiCheck, Expect::Fail},
        {digidrv, {}, "outcome=short", "C:\\dec\\digidrv\\out\\commlog.csv", digiCheck, Expect::Fail},
        {digidrv, {}, "outcome=missing", "C:\\dec\\digidrv\\out\\unitlog.csv", digiCheck, Expect::Absent},
        {QString("C:\\MX100\\rt_comms"), {}, "outcome=ok", "C:\\MX100\\status.log", mx100Check, Expect::Pass},
        {QString("C:\\MX100\\rt_comms"),
         {},
         "outcome=fail",
         "C:\\MX100\\status.log",
         mx100Check,
         Expect::Fail},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(QString("%1 %2 -> %3").arg(c.program, QString(c.scenario), c.result).toStdString());
        Sandbox box;
        box.install(c.program);
        box.scenario("[default]\n" + c.scenario + "\n");
        const bool newDigi = c.program.endsWith("digidrv");
        if (newDigi)
            box.write("C:\\dec\\digidrv\\in\\start.dat", "");
        const QByteArray old("SOK old run\r\n");
        if (c.expect == Expect::Untouched)
            box.write(c.result, old);
        const RunResult r = box.run(c.program, c.args);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();

        const QString path = box.host(c.result);
        switch (c.expect) {
        case Expect::Pass:
        case Expect::Fail:
            ASSERT_TRUE(QFileInfo::exists(path));
            EXPECT_EQ(passes(c.check, readAll(path)), c.expect == Expect::Pass)
                << readAll(path).toStdString();
            break;
        case Expect::Absent:
            EXPECT_FALSE(QFileInfo::exists(path));
            break;
        case Expect::Unreadable:
            ASSERT_TRUE(QFileInfo::exists(path));
            EXPECT_EQ(
                QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther), 0);
            EXPECT_TRUE(readAll(path).contains('\0')); // not text, even for a reader that ignores permissions
            break;
        case Expect::Untouched:
            EXPECT_EQ(readAll(path), old);
            break;
        }
        if (newDigi) { // the system waits for this; every outcome that ends removes it
            EXPECT_FALSE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\in\\start.dat")));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scenario layers, per-run sections, extra files and the exit code.

TEST(Tillsim, ScenarioLayersPerRunSectionsFilesAndExitCode) {
    Sandbox box;
    const QString tec = "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe";
    box.install(tec);
    box.install("C:\\Weda\\RMS");
    box.writeHost(box.root() + "/answer.bin", QByteArray("\x00\x01\xe9\r\n", 5));
    box.scenario("; a failing default, one make that works except on its second run\n"
                 "[default]\noutcome = fail\n"
                 "[default.files]\nC:\\Tec\\PluOmz = \"PLU;12\\r\\n\\xe9 \"\n"
                 "[T]\noutcome = ok\n"
                 "[dcombe32cmd#2]\noutcome = fail\nexit = 7\n"
                 "[dcombe32cmd#2.files]\nC:\\Tec\\PluOmz = @answer.bin\n");
    const Check tecCheck{Rule::SuccessAt, 1, 65, "0000"};
    const QString ret = box.host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret");

    EXPECT_EQ(box.run(tec, {"3", "44", "C:\\TEC\\REQ", "01"}).exitCode, 0);
    EXPECT_TRUE(passes(tecCheck, readAll(ret)));
    EXPECT_EQ(readAll(box.host("C:\\Tec\\PluOmz")), QByteArray("PLU;12\r\n\xe9 "));

    EXPECT_EQ(box.run(tec, {"3", "44", "C:\\TEC\\REQ", "01"}).exitCode, 7);
    EXPECT_FALSE(passes(tecCheck, readAll(ret)));
    EXPECT_EQ(readAll(box.host("C:\\Tec\\PluOmz")), QByteArray("\x00\x01\xe9\r\n", 5));

    EXPECT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    EXPECT_FALSE(passes({Rule::SuccessAt, 2, 1, "OK"}, readAll(box.host("C:\\Weda\\error.txt"))));

    const QList<QJsonObject> journal = box.journal();
    ASSERT_EQ(journal.size(), 3);
    EXPECT_EQ(journal[1]["run"].toInt(), 2);
    EXPECT_EQ(journal[1]["profileRun"].toInt(), 2);
    EXPECT_EQ(journal[2]["run"].toInt(), 3);
    EXPECT_EQ(journal[2]["profileRun"].toInt(), 1);
}

TEST(Tillsim, AResultFileNamedInTheScenarioReplacesTheGeneratedOne) {
    Sandbox box;
    box.install("C:\\Weda\\RMS");
    box.scenario("[rms.files]\nerror.txt = anything\\r\\nOK\\r\\n\n");
    ASSERT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Weda\\error.txt")), "anything\r\nOK\r\n");
}

// ---------------------------------------------------------------------------------------------
// The installed name picks the profile; names it does not know and bad scenarios are refused.

TEST(Tillsim, InstalledNameAndFolderChooseTheProfile) {
    const QList<QPair<QString, QString>> cases{
        {"C:\\BIZERBA\\Winkel.bat", "bizerba-winkel"},
        {"C:\\CAS\\WINKEL.BAT", "cas-winkel"},
        {"C:\\Bizerba\\SEND.BAT", "bizerba-send"},
        {"C:\\Maxima\\wmacvnr.EXE", "wmacvnr"},
        {"C:\\Mx100\\RT_TRANS", "rt_trans"},
        {"C:\\Pelmora\\bin\\1\\VanMid.bat", "vanmid"}, // the head-office batch files, in any folder
        {"C:\\Pelmora\\bin\\1\\FILTOMID.BAT", "filtomid"},
        {"C:\\Elders\\Winkel.bat", ""}, // shared name, unknown folder
        {"C:\\Tools\\notepad.exe", ""},
    };
    for (const auto& [program, profile] : cases) {
        SCOPED_TRACE(program.toStdString());
        Sandbox box;
        box.install(program);
        const RunResult r = box.runCapturing(program, {});
        if (profile.isEmpty()) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_TRUE(r.stderrText.contains("no driver profile")) << r.stderrText.toStdString();
            EXPECT_TRUE(box.journal().isEmpty());
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
            EXPECT_EQ(box.journal().value(0)["profile"].toString(), profile);
        }
    }
}

TEST(Tillsim, RefusesABadScenarioClearly) {
    const QList<QPair<QByteArray, QString>> cases{
        {"[default]\noutcome = maybe\n", "unknown outcome 'maybe'"},
        {"[default]\ndelay = soon\n", "delay = 'soon'"},
        {"[default]\nspeed = 3\n", "unknown key 'speed'"},
        {"outcome = ok\n", "inside a section"},
        {"[rms.files]\nerror.txt = @nowhere.txt\n", "nowhere.txt"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text.toStdString());
        Sandbox box;
        box.install("C:\\Weda\\RMS");
        box.scenario(text);
        const RunResult r = box.runCapturing("C:\\Weda\\RMS", {});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.stderrText.contains(message)) << r.stderrText.toStdString();
        EXPECT_FALSE(QFileInfo::exists(box.host("C:\\Weda\\error.txt")));
        EXPECT_TRUE(box.titleFiles().isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// The window title while it runs; never-writes is bounded and ends cleanly on SIGTERM.

bool waitFor(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        QThread::msleep(20);
    }
    return done();
}

TEST(Tillsim, RegistersItsTitleWhileRunningAndDropsItAfter) {
    Sandbox box;
    const QString tec = "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe";
    const QString ret = box.host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret");
    box.install(tec);
    box.scenario("[default]\ndelay = 800\nlinger = 400\n");
    QProcess p;
    box.prepare(p, tec, {"3", "98", "C:\\TEC\\PLUTEC", "01"}, {});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    const QString title = box.titles() + "/" + QString::number(p.processId()) + ".title";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(title); }, 5000));
    EXPECT_EQ(readAll(title).trimmed(), "DCombe32cmd");
    // What the system's wait sees.
    EXPECT_EQ(pel::sys::matchTitles(pel::sys::registryWindows(box.titles()), "DCombe32", false),
              QStringList{"DCombe32cmd"});
    EXPECT_FALSE(QFileInfo::exists(ret)); // still "busy": nothing written during the delay
    // The result comes before the window goes, as with the real driver.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(ret); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(title));
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(box.titleFiles().isEmpty());
}

TEST(Tillsim, NeverWritesGivesUpAfterItsHoldAndStopsCleanlyOnTerm) {
    for (const bool terminate : {false, true}) {
        SCOPED_TRACE(terminate ? "SIGTERM" : "hold");
        Sandbox box;
        const QString digidrv = "C:\\dec\\digidrv\\digidrv";
        box.install(digidrv);
        box.write("C:\\dec\\digidrv\\in\\start.dat", "");
        box.scenario(terminate ? "[default]\noutcome = never-writes\n"
                               : "[D]\noutcome = never-writes\nhold = 300\n");
        QProcess p;
        box.prepare(p, digidrv, {}, {});
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return !box.titleFiles().isEmpty(); }, 5000));
        if (terminate) {
            QThread::msleep(300);
            EXPECT_EQ(p.state(), QProcess::Running);
            p.terminate();
        }
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_TRUE(box.titleFiles().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\in\\start.dat")));
        EXPECT_FALSE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\out\\unitlog.csv")));
        EXPECT_EQ(box.journal().size(), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The export side: where the answers go, the newer DIGI driver's start file, the Macchi listener.

TEST(Tillsim, TheMettlerLogGoesIntoTheInstallationsDriverFolder) {
    Sandbox box;
    const QString mettler = "C:\\Mettler\\TransLR.exe";
    box.install(mettler);
    box.writeHost(box.root() + "/Kassa.ini", "[METTLER]\r\nDRIVERPAD=C:\\Mettler\\Eigen Logs\r\n");
    QDir().mkpath(box.host("C:\\Mettler\\Eigen Logs"));
    qputenv("PELMORA_PROGRAM_DIR", box.root().toLocal8Bit());
    box.scenario("[default]\noutcome = fail\n");
    const int exitCode = box.run(mettler, {"-iC:\\Mettler\\plu.txt"}).exitCode;
    qunsetenv("PELMORA_PROGRAM_DIR");
    ASSERT_EQ(exitCode, 0);
    const QStringList lines = linesOf(readAll(box.host("C:\\Mettler\\Eigen Logs\\TransLR.log")));
    EXPECT_GE(std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.mid(45, 5) == "Error"; }), 2);
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log")));
}

TEST(Tillsim, TecAnswersInTheMacchiLogToWhereThatFolderExists) {
    const QString tec = "C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe";
    for (const bool macchi : {false, true}) {
        SCOPED_TRACE(macchi);
        Sandbox box;
        box.install(tec);
        if (macchi)
            QDir().mkpath(box.host("C:\\Macchi"));
        ASSERT_EQ(box.run(tec, {"3", "98", "C:\\TEC\\PLUTEC", "01"}).exitCode, 0);
        const QByteArray ret = readAll(box.host("C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret"));
        EXPECT_EQ(linesOf(ret).value(0).mid(64, 4), "0000");
        EXPECT_EQ(QFileInfo::exists(box.host("C:\\Macchi\\macchi.log")), macchi);
        if (macchi) {
            EXPECT_EQ(readAll(box.host("C:\\Macchi\\macchi.log")), ret);
        }
    }
}

// The system and the newer DIGI driver share its in folder: the driver takes Send.dat only once the
// system has put the start file there, and removes the start file when it is done.
TEST(Tillsim, TheNewerDigiDriverWaitsForItsStartFile) {
    Sandbox box;
    const QString digidrv = "C:\\dec\\digidrv\\digidrv";
    box.install(digidrv);
    QProcess p;
    box.prepare(p, digidrv, {}, {});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(300);
    EXPECT_EQ(p.state(), QProcess::Running);
    EXPECT_TRUE(box.journal().isEmpty());
    box.write("C:\\dec\\digidrv\\in\\Send.dat", "data");
    box.write("C:\\dec\\digidrv\\in\\start.dat", "");
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\in\\start.dat")));
    EXPECT_TRUE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\out\\unitlog.csv")));
    EXPECT_TRUE(QFileInfo::exists(box.host("C:\\dec\\digidrv\\out\\commlog.csv")));
    ASSERT_EQ(box.journal().size(), 1);
    EXPECT_EQ(readAll(box.journalDir() + "/1-Send.dat"), "data");
}

// One scenario answers the newer DIGI driver's total and transaction requests alike: a section
// chosen by the first request code of send.dat, read after [digidrv] and before [digidrv#n].
TEST(Tillsim, TheNewerDigiDriverTakesTheSectionOfItsFirstRequest) {
    Sandbox box;
    const QString digidrv = "C:\\dec\\digidrv\\digidrv";
    box.install(digidrv);
    box.scenario("[digidrv.files]\nout\\receive.dat = totalen\n"
                 "[digidrv@0390.files]\nout\\receive.dat = transacties\n"
                 "[digidrv@0790]\noutcome = fail\n"
                 "[digidrv#4]\noutcome = ok\n");
    struct Geval {
        QByteArray send;
        QByteArray receive; // empty: none written
        bool ok;
    } gevallen[] = {
        {"010304\x1f" "AE01\x1f\r\n010307\x1f" "AE01\x1f\r\n", "totalen", true},
        {"1230390\x1f" "AE90\x1f\r\n", "transacties", true},
        {"010790\x1f" "AE90\x1f\r\n", "totalen", false},
        {"010790\x1f" "AE90\x1f\r\n", "totalen", true},
        {"", "totalen", true},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.send.toStdString());
        QFile::remove(box.host("C:\\dec\\digidrv\\out\\receive.dat"));
        box.write("C:\\dec\\digidrv\\in\\send.dat", g.send);
        box.write("C:\\dec\\digidrv\\in\\start.dat", "");
        ASSERT_EQ(box.run(digidrv, {}).exitCode, 0);
        EXPECT_EQ(readAll(box.host("C:\\dec\\digidrv\\out\\receive.dat")), g.receive);
        EXPECT_EQ(!readAll(box.host("C:\\dec\\digidrv\\out\\commlog.csv")).contains("1;ER"), g.ok);
    }
}

TEST(Tillsim, TheMacchiListenerJournalsEachConnectionAndItsBytes) {
    Sandbox box;
    QProcess p;
    p.setProcessEnvironment(box.environment());
    p.start(tillsimBinary(), {"--macchi-listener", "--port", "0"});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return p.canReadLine() || p.waitForReadyRead(50); }, 5000));
    const QString line = QString::fromLatin1(p.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("tillsim: luistert op 127.0.0.1:")) << line.toStdString();
    const quint16 port = quint16(line.section(':', -1).toUInt());
    for (const QByteArray& bytes : {QByteArray(), QByteArray("abc")}) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(s.waitForConnected(5000));
        if (!bytes.isEmpty()) {
            s.write(bytes);
            s.waitForBytesWritten(5000);
        }
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(5000);
    }
    ASSERT_TRUE(waitFor([&] { return box.journal().size() == 2; }, 5000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    const QList<QJsonObject> journal = box.journal();
    EXPECT_EQ(journal[0]["profile"].toString(), "macchi-listener");
    EXPECT_EQ(journal[0]["bytes"].toString(), "");
    EXPECT_EQ(journal[1]["bytes"].toString(), "616263");
    EXPECT_TRUE(journal[1]["peer"].toString().startsWith("127.0.0.1:"));
}

// A second demo's listener takes another loopback address; one outside that range is refused.
TEST(Tillsim, TheMacchiListenerTakesAnotherLoopbackAddress) {
    Sandbox box;
    QProcess p;
    p.setProcessEnvironment(box.environment());
    p.start(tillsimBinary(), {"--macchi-listener", "--address", "127.0.0.2", "--port", "0"});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return p.canReadLine() || p.waitForReadyRead(50); }, 5000));
    const QString line = QString::fromLatin1(p.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("tillsim: luistert op 127.0.0.2:")) << line.toStdString();
    QTcpSocket s;
    s.connectToHost(QHostAddress("127.0.0.2"), quint16(line.section(':', -1).toUInt()));
    EXPECT_TRUE(s.waitForConnected(5000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));

    QProcess buiten;
    buiten.start(tillsimBinary(), {"--macchi-listener", "--address", "192.0.2.1", "--port", "0"});
    ASSERT_TRUE(buiten.waitForFinished(5000));
    EXPECT_EQ(buiten.exitCode(), 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MX100 readings from the till's register.

namespace {

QByteArray q(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << '"' + f + '"';
    return quoted.join(',').toLatin1() + "\r\n";
}

const QByteArray kSales = "; two receipts of clerk 3 and one of clerk 4\n"
                          "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                          "12 = 13-12-2025 10:05 4 815 ; 1002 2x 250 label\n"
                          "13 = 13-12-2025 10:20 3 0 skip ; 1001 250g 400\n";

} // namespace

// rt_comms renders each report the control file names from the register, "-z" and "_nul" reports
// zero what they read (after the whole run), and status.log comes with them; a data file can be
// left out and every file can end with an empty line. A control file naming the export's data
// file stays an export: no report is written.
TEST(Tillsim, Mx100ReportsFromTheRegisterAndTheirZeroing) {
    Sandbox box;
    box.install("C:\\MX100\\rt_comms");
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.scenario("[rt_comms]\nsales = kassa1.sales\n[rt_comms#3]\nleave-out = Bed_x.dat\ntrailing-empty-line = yes\n");
    const QByteArray lees = "Plu-x.rap Plu-x.dat clear\r\ncsv no 1\r\nOmzet_x.rap Omzet_x.dat clear\r\ncsv no 1\r\n"
                            "Bed_x.rap Bed_x.dat clear\r\ncsv no 1\r\nUur_x.rap Uur_x.dat clear\r\ncsv no 1\r\n";
    const QByteArray plu = q({"1", "PLU 1001", "1001", "1650", "0", "1000", "2"}) +
                           q({"1", "PLU 1002", "1002", "750", "1", "6", "2"});
    const QByteArray omzet = q({"1", "0", "2400", "3", "4"});
    const QByteArray bed = q({"1", "3", "2150", "2"}) + q({"1", "4", "250", "1"});
    const QByteArray uur = q({"1", "9", "1750", "1"}) + q({"1", "10", "650", "2"});

    box.write("C:\\MX100\\FileDef.ctl", lees);
    ASSERT_EQ(box.run("C:\\MX100\\rt_comms", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Plu-x.dat")), plu);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Omzet_x.dat")), omzet);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Bed_x.dat")), bed);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Uur_x.dat")), uur);
    EXPECT_TRUE(readAll(box.host("C:\\MX100\\status.log")).startsWith(".OK"));

    // End of day: Plu-z reads what Plu-x read and zeroes the PLUs; Omzet_x still sees the day,
    // Omzet_nul zeroes it.
    box.write("C:\\MX100\\FileDef.ctl", "Plu-z.rap Plu-z.dat clear\r\ncsv no 1\r\nOmzet_x.rap Omzet_x.dat clear\r\n"
                                        "csv no 1\r\nOmzet_nul.rap Omzet_nul.dat clear\r\ncsv no 1\r\n");
    ASSERT_EQ(box.run("C:\\MX100\\rt_comms", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Plu-z.dat")), plu);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Omzet_x.dat")), omzet);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Omzet_nul.dat")), omzet);

    // The third run leaves Bed_x.dat out and ends each file with an empty line; PLUs and store
    // are zeroed, clerks and hours are not.
    for (const char* f : {"Plu-x.dat", "Omzet_x.dat", "Bed_x.dat", "Uur_x.dat"})
        QFile::remove(box.host(QString("C:\\MX100\\") + f));
    box.write("C:\\MX100\\FileDef.ctl", lees);
    ASSERT_EQ(box.run("C:\\MX100\\rt_comms", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Plu-x.dat")), "\r\n");
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Omzet_x.dat")), "\r\n");
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\MX100\\Bed_x.dat")));
    EXPECT_EQ(readAll(box.host("C:\\MX100\\Uur_x.dat")), uur + "\r\n");

    // Every run is journalled with its control file.
    const QList<QJsonObject> runs = box.journal();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(readAll(box.journalDir() + "/3-FileDef.ctl"), lees);

    // The export's control file.
    QFile::remove(box.host("C:\\MX100\\Plu-x.dat"));
    box.write("C:\\MX100\\FileDef.ctl", "DigiU.dat\r\ncsv no 1\r\n");
    box.write("C:\\MX100\\DigiU.dat", "\"01\",\"1001\"\r\n");
    ASSERT_EQ(box.run("C:\\MX100\\rt_comms", {}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\MX100\\Plu-x.dat")));
    EXPECT_EQ(box.journal().last()["inputs"].toArray()[1].toObject()["copy"].toString(), "4-DigiU.dat");
}

// rt_trans writes the receipt buffer as I_ascii.dat (headers "59", lines "61", 21 commas each),
// then tstatus.log, under its own title; the buffer stays for the next reading.
TEST(Tillsim, Mx100TransactionsFromTheRegister) {
    Sandbox box;
    box.install("C:\\MX100\\rt_trans");
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.scenario("[rt_trans]\nsales = kassa1.sales\ndelay = 300\n");
    QProcess p;
    box.prepare(p, "C:\\MX100\\rt_trans", {}, {});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    const QString title = box.titles() + "/" + QString::number(p.processId()) + ".title";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(title); }, 5000));
    EXPECT_EQ(readAll(title).trimmed(), "rt_trans");
    ASSERT_TRUE(p.waitForFinished(5000));
    auto kop = [](const char* bon, const char* uur, const char* min, const char* klant, const char* bed,
                  const char* aantal, const char* centen, const char* overslaan) {
        return q({"59", bon, "13", "12", "2025", uur, min, "0", "0", klant, "0", "0", bed, aantal, "1", centen, "0",
                  "0", "0", centen, "0", overslaan});
    };
    auto regel = [](const char* plu, const char* hoeveel, const char* stuks, const char* centen,
                    const char* label = "0") {
        return q({"61", plu, hoeveel, stuks, centen, "0", "0", "0", "0", "0", "0", label, "0", "0", "0", "0", "0",
                  "0", "0", "0", "0", "0"});
    };
    const QByteArray verwacht = kop("11", "09", "41", "", "3", "5", "1750", "0") + regel("1001", "750", "0", "1250") +
                                regel("1002", "4", "1", "500") + kop("12", "10", "05", "815", "4", "2", "250", "0") +
                                regel("1002", "2", "1", "250", "1") + kop("13", "10", "20", "", "3", "1", "400", "1") +
                                regel("1001", "250", "0", "400");
    EXPECT_EQ(readAll(box.host("C:\\MX100\\I_ascii.dat")), verwacht);
    EXPECT_TRUE(QFileInfo::exists(box.host("C:\\MX100\\tstatus.log")));
    ASSERT_EQ(box.run("C:\\MX100\\rt_trans", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\MX100\\I_ascii.dat")), verwacht);
}

// TransLR answers from the scale's register by its command file: "005" lines per clerk for the
// store total, the buffer's receipts as "300512" lines; an 813 record deletes its receipt from the
// buffer (a failing run deletes nothing), "nul-omzet.txt" zeroes the totals and empties the buffer.
// The scenario may give the runs of one command file a section of their own.
TEST(Tillsim, MettlerAnswersFromTheRegisterAndItsClearing) {
    Sandbox box;
    const QString translr = "C:\\Mettler\\TransLR.exe";
    box.install(translr);
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.write("C:\\Mettler\\Log\\leeg.txt", "");
    box.writeHost(box.root() + "/Kassa.ini", "[METTLER]\r\nDRIVERPAD=C:\\Mettler\\Log\r\n");
    for (const char* opdracht : {"lees-winkeltotaal", "lees-trans", "nul-omzet"})
        box.write(QString("C:\\Mettler\\%1.txt").arg(opdracht), "opdracht\r\n");
    qputenv("PELMORA_PROGRAM_DIR", box.root().toLocal8Bit());
    const auto guard = qScopeGuard([] { qunsetenv("PELMORA_PROGRAM_DIR"); });
    box.scenario("[m]\nsales = kassa1.sales\n[translr@nul-trans]\noutcome = fail\n[translr#4]\noutcome = ok\n");
    auto lees = [&](const char* opdracht, const char* antwoord) {
        EXPECT_EQ(box.run(translr, {QString("-iC:\\Mettler\\%1").arg(opdracht), QString("-oC:\\Mettler\\%1").arg(antwoord)})
                      .exitCode,
                  0);
        return readAll(box.host(QString("C:\\Mettler\\%1").arg(antwoord)));
    };
    const auto kop11 = [](const char* soort) { return "3005120001000000" + QString(soort) + "0011131225094100000103"; };
    EXPECT_EQ(lees("lees-winkeltotaal.txt", "winkeltot.txt"),
              "3000050000000003005" "00000002150" "00000001000" "00000000004" "00000000000" "00000000002\r\n"
              "3000050000000004005" "00000000250" "00000000000" "00000000002" "00000000000" "00000000001\r\n");
    const QByteArray trans = lees("lees-trans.txt", "output-trans.txt");
    const QList<QByteArray> regels = trans.split('\n');
    ASSERT_EQ(regels.size(), 8) << trans.constData();
    EXPECT_EQ(regels[0].toStdString(), (kop11("000") + "000" "001001" "00000000750" "00000001250\r").toStdString());
    EXPECT_EQ(regels[2].toStdString(), (kop11("003") + "00" "00000000005" "00000000000" "00000001750\r").toStdString());
    EXPECT_EQ(regels[6].mid(16, 25), "0030013131225102000000103");
    EXPECT_EQ(regels[6].at(41), '1') << "the receipt the register skips is voided";

    // Run 3 deletes nothing (its section fails it), run 4 deletes receipt 11.
    box.write("C:\\Mettler\\nul-trans.txt", "000813000100000000111312250941000\r\n");
    EXPECT_TRUE(lees("nul-trans.txt", "output-nul-trans.txt").contains("niet gevonden"));
    EXPECT_TRUE(lees("nul-trans.txt", "output-nul-trans.txt").contains("gewist"));
    EXPECT_FALSE(lees("lees-trans.txt", "output-trans.txt").contains("0011131225"));
    lees("nul-omzet.txt", "output-nul-omzet.txt");
    EXPECT_EQ(lees("lees-trans.txt", "output-trans.txt"), "");
    EXPECT_EQ(lees("lees-winkeltotaal.txt", "winkeltot.txt"), "");
}

// The master-data sends ("btw.txt", "afdeling.txt") are journaled byte for byte as "plu.txt" is,
// with the clean and the "Error" log; they answer nothing and touch no register, also where a
// department number reads like a receipt delete.
TEST(Tillsim, MettlerMasterDataSendsAreJournaledAndTouchNoRegister) {
    const QByteArray btw = "0002180000000000010000\r\n0002180000000000031250\r\n";
    const QByteArray afdeling = "0002040000000000813BROOD               \r\n";
    for (const char* uitkomst : {"ok", "fail"}) {
        SCOPED_TRACE(uitkomst);
        Sandbox box;
        const QString translr = "C:\\Mettler\\TransLR.exe";
        box.install(translr);
        box.writeHost(box.root() + "/kassa1.sales", kSales);
        box.write("C:\\Mettler\\btw.txt", btw);
        box.write("C:\\Mettler\\afdeling.txt", afdeling);
        box.write("C:\\Mettler\\lees-trans.txt", "opdracht\r\n");
        box.scenario(QByteArray("[m]\nsales = kassa1.sales\noutcome = ") + uitkomst + "\n[translr@lees-trans]\noutcome = ok\n");
        const QString log = "C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log";
        for (const auto& [bestand, fout] : {std::pair{"btw.txt", "foutbtw.txt"}, {"afdeling.txt", "foutafd.txt"}}) {
            ASSERT_EQ(box.run(translr, {QString("-iC:\\Mettler\\") + bestand, QString("-oC:\\Mettler\\") + fout})
                          .exitCode,
                      0);
            EXPECT_FALSE(QFileInfo::exists(box.host(QString("C:\\Mettler\\") + fout))) << "no answer file " << fout << readAll(box.host(QString("C:\\Mettler\\") + fout)).toStdString();
            const bool fouten = readAll(box.host(log)).contains("Error");
            EXPECT_EQ(fouten, QByteArray(uitkomst) == "fail");
        }
        const QList<QJsonObject> journal = box.journal();
        ASSERT_EQ(journal.size(), 2);
        EXPECT_EQ(readAll(box.journalDir() + "/" + journal[0]["inputs"].toArray()[0].toObject()["copy"].toString()), btw);
        EXPECT_EQ(readAll(box.journalDir() + "/" + journal[1]["inputs"].toArray()[0].toObject()["copy"].toString()),
                  afdeling);
        ASSERT_EQ(box.run(translr, {"-iC:\\Mettler\\lees-trans.txt", "-oC:\\Mettler\\output-trans.txt"}).exitCode, 0);
        EXPECT_FALSE(readAll(box.host("C:\\Mettler\\output-trans.txt")).isEmpty()) << "the buffer is whole";
    }
}

// The older DIGI driver answers an invoice request from the scale's register: each receipt with a
// customer as a header line and its article lines in the driver's columns; "DEL" clears them from
// the till (a failing run clears nothing), and a request of another kind gets no invoice answer.
TEST(Tillsim, DigiInvoicesFromTheRegisterAndTheirClearing) {
    Sandbox box;
    box.install("C:\\Kassa\\UNIV_DRIVER_IND");
    box.writeHost(box.root() + "/digi.sales", "scale = 3\n"
                                              "11 = 13-12-2025 09:41 3 42 ; 1001 750g 1250 ; 1002 4x 500\n"
                                              "12 = 13-12-2025 09:45 3 0 ; 1001 100g 200\n");
    box.scenario("[d]\nsales = digi.sales\n[univ_driver_ind#2]\noutcome = fail\n");
    const QStringList haal{"-i", "digiFp.dat", "-o", "digiF.dat", "-l", "digiFlog.txt"};
    const QStringList wis{"-i", "digiFp.dat", "-o", "digiFz.dat", "-l", "digiFzlog.txt"};
    auto verzoek = [&](const char* operatie) {
        box.write("C:\\Kassa\\digiFp.dat", QByteArray("REV_FAKT_DAY***") + operatie + "**\"3\"\r\n");
    };
    QByteArray kop(75, ' '), plu1(69, ' '), plu2(69, ' ');
    kop.replace(2, 1, "2").replace(7, 8, "00110003").replace(19, 8, "13122025").replace(32, 1, "1").replace(69, 6, "000042");
    plu1.replace(2, 13, "1100100110003").replace(32, 37, "0+00000001250000000000750000000000000");
    plu2.replace(2, 13, "1100200110003").replace(32, 37, "0+00000000500000000000000000000000004");
    const QByteArray facturen = kop + "\r\n" + plu1 + "\r\n" + plu2 + "\r\n";

    verzoek("REA");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", haal).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Kassa\\digiF.dat")), facturen);
    EXPECT_TRUE(readAll(box.host("C:\\Kassa\\digiFlog.txt")).startsWith("SOK"));
    verzoek("DEL");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", wis).exitCode, 0); // run 2 fails: nothing cleared
    EXPECT_TRUE(readAll(box.host("C:\\Kassa\\digiFzlog.txt")).startsWith("SER"));
    verzoek("REA");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", haal).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Kassa\\digiF.dat")), facturen);
    verzoek("DEL");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", wis).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Kassa\\digiFz.dat")), "");
    verzoek("REA");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", haal).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Kassa\\digiF.dat")), "");
    // A reading's request is no invoice request: the file it names is not written.
    box.write("C:\\Kassa\\digip.dat", "REV_ART_DAY****REA**\"3\"\r\n");
    ASSERT_EQ(box.run("C:\\Kassa\\UNIV_DRIVER_IND", {"-i", "digip.dat", "-o", "digid.dat", "-l", "digidlog.txt"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\Kassa\\digid.dat")));
}

// A reading batch shows its programs' windows one after the other, each up before the one before
// drops: two pairs at an interim batch, one at the store-total batch; the answer is there before
// the last window drops.
TEST(Tillsim, ABatchShowsItsWindowsInOverlappingPairs) {
    Sandbox box;
    for (const char* batch : {"C:\\Bizerba\\Omzet.bat", "C:\\Bizerba\\Winkel.bat", "C:\\CAS\\Omzet.bat"})
        box.install(batch);
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.scenario("[default]\nsales = kassa1.sales\nwindow = 150\n");
    const struct {
        const char* batch;
        const char* answer;
        QStringList states; // the titles up, in turn
    } cases[] = {
        {"C:\\Bizerba\\Omzet.bat", "C:\\Bizerba\\plum.txt",
         {"SXCom", "SWASCII|SXCom", "SWASCII", "SWASCII|SXCom", "SXCom", "SWASCII|SXCom", "SWASCII", ""}},
        {"C:\\Bizerba\\Winkel.bat", "C:\\Bizerba\\beum.txt", {"SXCom", "SWASCII|SXCom", "SWASCII", ""}},
        {"C:\\CAS\\Omzet.bat", "C:\\CAS\\plum.txt", {"CAS", "CAS|CAS", "CAS", "CAS|CAS", "CAS", "CAS|CAS", "CAS", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        QFile::remove(box.host(c.answer));
        QProcess p;
        box.prepare(p, c.batch, {}, {});
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        QStringList states;
        bool answerBeforeLastDrop = false;
        QElapsedTimer looked;
        looked.start();
        while (looked.elapsed() < 20000) {
            QStringList up;
            for (const auto& w : pel::sys::registryWindows(box.titles()))
                if (w.title != "tillsim")
                    up << w.title;
            up.sort();
            const QString state = up.join('|');
            if (states.isEmpty() ? !state.isEmpty() : states.last() != state)
                states << state;
            if (!state.isEmpty() && states.size() == c.states.size() - 1 && QFileInfo::exists(box.host(c.answer)))
                answerBeforeLastDrop = true;
            if (p.state() == QProcess::NotRunning && state.isEmpty())
                break;
            p.waitForFinished(2);
        }
        EXPECT_EQ(states, c.states);
        EXPECT_TRUE(answerBeforeLastDrop);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(box.titleFiles().isEmpty());
    }
}

// The answers from the register: Bizerba's per PLU and per clerk, CAS's in the Mettler layout;
// the end-of-day batch clears the register, a batch without windows answers at once.
TEST(Tillsim, BatchAnswersFromTheRegisterAndTheEndOfDayClearing) {
    Sandbox box;
    for (const char* batch : {"C:\\Bizerba\\Omzet.bat", "C:\\Bizerba\\Omzetl.bat", "C:\\Bizerba\\Winkel.bat",
                              "C:\\CAS\\Winkel.bat", "C:\\CAS\\Omzet.bat"})
        box.install(batch);
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.scenario("[default]\nsales = kassa1.sales\nwindow = 0\n");
    EXPECT_EQ(box.run("C:\\Bizerba\\Omzet.bat", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Bizerba\\plum.txt")), "1001 1000 0 1650\r\n1002 0 6 750\r\n");
    EXPECT_EQ(readAll(box.host("C:\\Bizerba\\beum.txt")), "3 3 2150 2\r\n4 1 250 1\r\n");
    EXPECT_EQ(box.run("C:\\CAS\\Winkel.bat", {}).exitCode, 0);
    EXPECT_TRUE(readAll(box.host("C:\\CAS\\beum.txt")).startsWith("3000050000000003005" "00000002150"));
    EXPECT_EQ(box.run("C:\\CAS\\Omzet.bat", {}).exitCode, 0);
    EXPECT_TRUE(readAll(box.host("C:\\CAS\\plum.txt")).startsWith("3005120001000000000"));
    EXPECT_TRUE(box.titleFiles().isEmpty());
    const QList<QJsonObject> runs = box.journal();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0]["profile"].toString(), "bizerba-omzet");
    EXPECT_EQ(runs[1]["profile"].toString(), "cas-winkel");

    EXPECT_EQ(box.run("C:\\Bizerba\\Omzetl.bat", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Bizerba\\plum.txt")), "1001 1000 0 1650\r\n1002 0 6 750\r\n");
    EXPECT_EQ(box.run("C:\\Bizerba\\Winkel.bat", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Bizerba\\beum.txt")), "");
    EXPECT_EQ(box.run("C:\\CAS\\Omzet.bat", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\CAS\\plum.txt")), "");
}

// RMS answers a read command with total.txt from the register and journals position 20 of the
// command; the end-of-day command clears the register; a PLU file gets no total.txt.
TEST(Tillsim, WedaReadCommandsFromTheRegister) {
    Sandbox box;
    box.install("C:\\Weda\\RMS");
    box.writeHost(box.root() + "/kassa1.sales", kSales);
    box.scenario("[w]\nsales = kassa1.sales\n");
    const QString kb = "00KB50122557377035465959592557370000";
    box.write("C:\\Weda\\mut.txt", (kb + "\r\n").toLatin1());
    EXPECT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    const QByteArray total = readAll(box.host("C:\\Weda\\total.txt"));
    const QList<QByteArray> regels = total.split('\n');
    ASSERT_EQ(regels.size(), 5) << total.constData(); // F1, one F6, two F4, the end
    EXPECT_EQ(regels[1].trimmed(), "00F60000000" "001001" "0" "0001000" "0" "000001650" "00002"
                                   "001002" "0" "0000006" "0" "000000750" "00002"
                                   "000000" "00000000000000000000000" "000000" "00000000000000000000000");
    EXPECT_EQ(regels[2].trimmed().left(30), "00F40000003" "0000" "00002" "0" "000002150");
    EXPECT_EQ(regels[2].trimmed().mid(60, 5), "00003");
    EXPECT_EQ(readAll(box.host("C:\\Weda\\error.txt")), "tillsim\r\nOK\r\n");

    box.write("C:\\Weda\\mut.txt", (QString(kb).replace(19, 1, "5") + "\r\n").toLatin1());
    EXPECT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Weda\\total.txt")), total);
    QFile::remove(box.host("C:\\Weda\\total.txt"));
    box.write("C:\\Weda\\mut.txt", (kb + "\r\n").toLatin1());
    EXPECT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    EXPECT_EQ(readAll(box.host("C:\\Weda\\total.txt")).split('\n').size(), 2) << "only the F1 line";
    box.write("C:\\Weda\\mut.txt", "00Z1500000Kaas\r\n");
    QFile::remove(box.host("C:\\Weda\\total.txt"));
    EXPECT_EQ(box.run("C:\\Weda\\RMS", {}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(box.host("C:\\Weda\\total.txt")));
    const QList<QJsonObject> runs = box.journal();
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0]["request"].toString(), "6");
    EXPECT_EQ(runs[1]["request"].toString(), "5");
    EXPECT_FALSE(runs[3].contains("request"));
}

// The master-data exports of the customer, clerk, LED-text and date windows: each make journals
// its data file byte for byte and leaves the result its run is tested on; none of them renders an
// answer from the register, and a newer-DIGI customer send chooses the section of its code 0102.
TEST(Tillsim, TheMasterDataExportsOfEveryMakeAreJournaledByteForByte) {
    const QByteArray data("30,7,Caf\xe9 Noord\r\n32,3,LATE,1,0,9\r\n");
    const struct {
        const char* program;
        QStringList args;
        const char* dataFile;
        const char* control; // MX100's FileDef.ctl naming the data file
        const char* result;
        QByteArray ok; // what the result's tested place holds
        int column;
    } cases[] = {
        {"C:\\Ruvo\\kassa\\UNIV_DRIVER_IND", {"-i", "digiK.dat", "-l", "digiKlog.txt"}, "C:\\Ruvo\\kassa\\DigiK.dat",
         nullptr, "C:\\Ruvo\\kassa\\digiKlog.txt", "SOK", 1},
        {"C:\\MX100\\rt_comms", {}, "C:\\MX100\\debiteur.prg", "Debiteur.prg", "C:\\MX100\\status.log", "OK", 2},
        {"C:\\MX100\\rt_comms", {}, "C:\\MX100\\bediende.prg", "Bediende.prg", "C:\\MX100\\status.log", "OK", 2},
        {"C:\\MX100\\rt_comms", {}, "C:\\MX100\\lkrant.prg", "lkrant.prg", "C:\\MX100\\status.log", "OK", 2},
        {"C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe", {"0", "189", "C:\\TEC\\DEBTEC", "01"}, "C:\\TEC\\DEBTEC",
         nullptr, "C:\\Program Files\\Tec\\DCOMbe32\\Dcombe32.ret", "0000", 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataFile);
        Sandbox box;
        box.install(c.program);
        box.write(c.dataFile, data);
        if (c.control)
            box.write("C:\\MX100\\FileDef.ctl", QByteArray(c.control) + "\r\ncsv no 1\r\n");
        ASSERT_EQ(box.run(c.program, c.args).exitCode, 0);
        const QList<QJsonObject> journal = box.journal();
        ASSERT_EQ(journal.size(), 1);
        const QJsonArray inputs = journal[0]["inputs"].toArray();
        EXPECT_EQ(readAll(box.journalDir() + "/" + inputs[c.control ? 1 : 0].toObject()["copy"].toString()), data);
        EXPECT_EQ(readAll(box.host(c.result)).split('\r').first().mid(c.column - 1, c.ok.size()), c.ok);
        EXPECT_EQ(readAll(box.host(c.dataFile)), data) << "no answer over the data file";
    }

    for (const char* bestand : {"bediende.txt", "lkrant.txt", "dattijd.txt"}) {
        SCOPED_TRACE(bestand);
        Sandbox box;
        const QString translr = "C:\\Mettler\\TransLR.exe";
        box.install(translr);
        const QByteArray record = "0002380000000000311227074500\r\n";
        box.write(QString("C:\\Mettler\\") + bestand, record);
        ASSERT_EQ(box.run(translr, {QString("-iC:\\Mettler\\") + bestand, "-oC:\\Mettler\\fout.txt"}).exitCode, 0);
        EXPECT_EQ(readAll(box.journalDir() + "/" +
                          box.journal()[0]["inputs"].toArray()[0].toObject()["copy"].toString()),
                  record);
        EXPECT_FALSE(QFileInfo::exists(box.host("C:\\Mettler\\fout.txt")));
        EXPECT_FALSE(readAll(box.host("C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log")).contains("Error"));
    }

    Sandbox box;
    const QString digidrv = "C:\\dec\\digidrv\\digidrv";
    box.install(digidrv);
    box.scenario("[digidrv@0102]\noutcome = fail\n");
    box.write("C:\\dec\\digidrv\\in\\Send.dat", "010102\x1f" "AA00000007\x1f\r\n");
    box.write("C:\\dec\\digidrv\\in\\start.dat", "");
    ASSERT_EQ(box.run(digidrv, {}).exitCode, 0);
    EXPECT_TRUE(readAll(box.host("C:\\dec\\digidrv\\out\\commlog.csv")).contains("1;ER"));
    EXPECT_EQ(readAll(box.journalDir() + "/1-Send.dat"), "010102\x1f" "AA00000007\x1f\r\n");
}
