// pelmora-archiver, the installation's "rar32", "rar64" and "arjl", run as the programs run it:
// packing a folder or its contents, unpacking into a folder without regard to case, and refusing
// whole an archive with an entry that would leave the target folder.
#include "support/arjarchief.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>


using pel::test::readAll;
namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    pel::test::writeAll(path, bytes);
}

QString archiver() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/archiver/pelmora-archiver";
}

struct Uitkomst {
    int code = -1;
    QString err;
};

// The archiver under a name (a link, as the installation makes it) in a working folder.
Uitkomst run(const QString& link, const QStringList& args, const QString& workDir) {
    if (!QFileInfo(link).isSymLink()) {
        QDir().mkpath(QFileInfo(link).absolutePath());
        EXPECT_TRUE(QFile::link(archiver(), link));
    }
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(link, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

// Every file below a folder, relative, with its bytes.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out.insert(QDir(folder).relativeFilePath(f), readAll(f));
    }
    return out;
}

QStringList entriesIn(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

using pel::test::arjArchive;
using Entry = pel::test::ArjEntry;

class ArchiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PELMORA_BUILD_DIR"));
        // Drive F besides the sandbox's C.
        writeAll(sb.platformIni(), QStringLiteral("[Drives]\r\nC=%1\r\nF=%2\r\n").arg(sb.driveC(), sb.makeDir("F")).toUtf8());
    }
    pel::test::Sandbox sb;
};

} // namespace

// "a -r F:\ZovBack.rar <base>\data": the folder by its own name, recursively; "a -r zovrback.rar
// <company>\*.*" in the program folder: what the folder holds. Both are ARJ archives that Debian's
// arj reads back byte for byte, also under a name without ".arj".
TEST_F(ArchiverTest, PacksFolderOrItsContents) {
    writeAll(sb.driveC() + "/Pelmora/Data/1/art.DB", "artikelen");
    writeAll(sb.driveC() + "/Pelmora/Data/1/sub/Kassa.db", QByteArray("\0\x01\x02 binair", 10));
    writeAll(sb.driveC() + "/Pelmora/Data/bdrksn.DB", "bedrijven");

    Uitkomst r = run(sb.driveC() + "/Pelmora/rar64", {"a", "-r", "F:\\ZovBack.rar", "C:\\pelmora\\data"}, sb.path("F"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(QFileInfo(sb.path("F/ZovBack.rar")).isFile());
    QProcess arj;
    const QString uit = sb.makeDir("uit1");
    arj.start("arj", {"x", "-y", sb.path("F/ZovBack.rar"), uit + "/"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    ASSERT_EQ(arj.exitCode(), 0);
    EXPECT_EQ(contents(uit), (QMap<QString, QByteArray>({
                                 {"Data/1/art.DB", "artikelen"},
                                 {"Data/1/sub/Kassa.db", QByteArray("\0\x01\x02 binair", 10)},
                                 {"Data/bdrksn.DB", "bedrijven"},
                             })));

    r = run(sb.driveC() + "/Pelmora/rar32", {"a", "-r", "zovrback.rar", "C:\\Pelmora\\Data\\1\\*.*"},
            sb.driveC() + "/Pelmora");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString uit2 = sb.makeDir("uit2");
    arj.start("arj", {"x", "-y", sb.driveC() + "/Pelmora/zovrback.rar", uit2 + "/"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    EXPECT_EQ(contents(uit2).keys(), QStringList({"art.DB", "sub/Kassa.db"}));

    // The e-mail to head office: "a -va -r -jm C:\Hoofd.arj <company>\ToMid" in "C:\".
    writeAll(sb.driveC() + "/Pelmora/Data/1/ToMid/sub/order.txt", "order");
    r = run(sb.driveC() + "/Pelmora/bin/arjl", {"a", "-va", "-r", "-jm", "C:\\Hoofd.arj", "C:\\Pelmora\\Data\\1\\ToMid"},
            sb.driveC());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString uit3 = sb.makeDir("uit3");
    arj.start("arj", {"x", "-y", sb.driveC() + "/Hoofd.arj", uit3 + "/"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    ASSERT_EQ(arj.exitCode(), 0);
    EXPECT_EQ(contents(uit3), (QMap<QString, QByteArray>({{"ToMid/sub/order.txt", "order"}})));
}

TEST_F(ArchiverTest, PackingFailuresSayWhy) {
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"a", "-r", "F:\\ZovBack.rar", "C:\\bestaat\\niet"}, "bestaat niet"},
        {{"a", "-r", "Q:\\ZovBack.rar", "C:\\"}, "Q"},
        {{"a", "-r", "F:\\geen\\map\\ZovBack.rar", "C:\\"}, "bestaat niet"},
        {{"b", "iets"}, "gebruik"},
        {{}, "gebruik"},
        {{"a", "-r", "F:\\ZovBack.rar"}, "gebruik"},
        {{"a", "-r", "F:\\ZovBack.rar", "C:\\", "C:\\"}, "gebruik"},
        {{"a", "-q", "F:\\ZovBack.rar", "C:\\"}, "onbekende optie -q"},
        {{"x", "-v", "-hf2", "-jyno"}, "gebruik"},
        {{"x", "-v", "--alles", "F:\\ZovBack.rar", "C:\\"}, "onbekende optie --alles"},
    };
    for (const auto& c : cases) {
        const Uitkomst r = run(sb.driveC() + "/rar64", c.args, sb.path("F"));
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(sb.path("F/ZovBack.rar")));
}

// "x -v -hf2 -jyno F:\Ruvoback.arj C:\": an archive of Debian's arj lands in the folders that are
// there, found without regard to case, replacing the files; nothing is left of the unpacking.
TEST_F(ArchiverTest, UnpacksIntoTheFoldersThatAreThere) {
    const QString bron = sb.makeDir("bron");
    writeAll(bron + "/PELMORA/DATA/1/ART.DB", "teruggezet");
    writeAll(bron + "/PELMORA/DATA/1/nieuw.db", "nieuw");
    QProcess arj;
    arj.setWorkingDirectory(bron);
    arj.start("arj", {"a", "-r", "-y", sb.path("F/Ruvoback.arj"), "PELMORA"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    ASSERT_EQ(arj.exitCode(), 0);
    writeAll(sb.driveC() + "/Pelmora/Data/1/art.DB", "oud");
    writeAll(sb.driveC() + "/Pelmora/Data/1/blijft.db", "blijft");

    qputenv("TILLSIM_JOURNAL", sb.path("journaal").toLocal8Bit());
    const Uitkomst r = run(sb.driveC() + "/Pelmora/bin/arjl", {"x", "-v", "-hf2", "-jyno", "F:\\Ruvoback.arj", "C:\\"},
                      sb.path("F"));
    qunsetenv("TILLSIM_JOURNAL");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(contents(sb.driveC()), (QMap<QString, QByteArray>({
                                         {"Pelmora/Data/1/art.DB", "teruggezet"},
                                         {"Pelmora/Data/1/blijft.db", "blijft"},
                                         {"Pelmora/Data/1/nieuw.db", "nieuw"},
                                         {"Pelmora/bin/arjl", readAll(archiver())},
                                     })));
    EXPECT_FALSE(entriesIn(sb.driveC()).join(' ').contains(".arjl-")) << "the unpacking folder is gone";
    const QJsonObject run1 = QJsonDocument::fromJson(readAll(sb.path("journaal/journal.jsonl")).trimmed()).object();
    EXPECT_EQ(run1.value("arguments").toVariant().toStringList(),
              QStringList({"x", "-v", "-hf2", "-jyno", "F:\\Ruvoback.arj", "C:\\"}));
    EXPECT_EQ(QDir(run1.value("workingFolder").toString()).canonicalPath(), QDir(sb.path("F")).canonicalPath());
}

// One entry that would land outside the target folder, or that is no plain file or folder, or an
// archive that is not whole: nothing is written, inside the target or outside it. A hand-made
// archive of plain entries unpacks, so the refusals are the entries' doing.
TEST_F(ArchiverTest, RefusesWholeArchiveWithUnsafeEntry) {
    const Entry goed{"ok/goed.txt", "goed"};
    const QByteArray uLink = QByteArray("U") + QByteArray("\x00\xa1\x00\x00/etc/passwd", 15);
    const struct {
        const char* naam;
        QByteArray archive;
    } cases[] = {
        {"..\\x", arjArchive({goed, {"..\\x", "weg"}})},
        {"../x", arjArchive({goed, {"../x", "weg"}})},
        {"a/../../x", arjArchive({goed, {"a/../../x", "weg"}})},
        {"absoluut", arjArchive({goed, {"/tmp/pelmora-arjl-absoluut", "weg"}})},
        {"station", arjArchive({goed, {"D:\\x", "weg"}})},
        {"koppeling", arjArchive({goed, {"link", "/etc/passwd", 0, uLink}})},
        {"volumelabel", arjArchive({goed, {"label", "", 4}})},
        {"kop beschadigd", arjArchive({goed}, true)},
        {"meer delen", arjArchive({goed}, false, 0x14)},
        {"afgebroken", arjArchive({goed, {"ok/b.txt", "bbbb"}}).left(120)},
        {"na het einde", arjArchive({goed}) + "\x60\xea\x10\x00rest"},
        {"leeg bestand", QByteArray()},
        {"geen archief", QByteArray("PK\x03\x04 geen arj")},
    };
    const QString doel = sb.makeDir("C/doel");
    writeAll(doel + "/bestaand.txt", "bestaand");
    run(sb.driveC() + "/bin/arjl", {}, sb.path("F")); // the link is made before the first look
    for (const auto& c : cases) {
        writeAll(sb.path("F/Ruvoback.arj"), c.archive);
        const QStringList voor = entriesIn(sb.root());
        const Uitkomst r = run(sb.driveC() + "/bin/arjl", {"x", "-v", "F:\\Ruvoback.arj", "C:\\doel\\"}, sb.path("F"));
        EXPECT_NE(r.code, 0) << c.naam;
        EXPECT_FALSE(r.err.isEmpty()) << c.naam;
        EXPECT_EQ(entriesIn(sb.root()), voor) << c.naam << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/pelmora-arjl-absoluut"));

    writeAll(sb.path("F/Ruvoback.arj"), arjArchive({goed, {"ok/sub", "", 3}, {"ok/sub/b.txt", "b"}}));
    const Uitkomst r = run(sb.driveC() + "/bin/arjl", {"x", "F:\\Ruvoback.arj", "C:\\doel\\"}, sb.path("F"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(contents(doel),
              (QMap<QString, QByteArray>({{"bestaand.txt", "bestaand"}, {"ok/goed.txt", "goed"}, {"ok/sub/b.txt", "b"}})));
}
