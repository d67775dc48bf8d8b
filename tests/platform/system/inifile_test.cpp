#include "platform/system/inifile.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace pel::sys;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using pel::test::writeAll;

const QByteArray kKassaIni = "; instellingen\r\n"
                             "los=voor elke sectie\r\n"
                             "[BEDRIJF]\r\n"
                             "BEDRIJFSNAAM=  Slagerij de Vries \r\n"
                             "\r\n"
                             "[Defaults]\n"
                             "PW=geheim\n"
                             "Punten = 12\n"
                             "pad=C:\\x=y\n"
                             "citaat=\"tussen aanhalingstekens\"\n"
                             "pw=tweede\n"
                             "[ digi ]\r"
                             "NIEUWEDRIVER=JA\r"
                             "DRIVERPAD=c:\\program files\\dec\\digidrv";

} // namespace

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path = tmp.filePath("Kassa.ini");
};

TEST_F(IniFileTest, ReadsWithTheOldRules) {
    writeAll(path, kKassaIni);
    const IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"bedrijf", "bedrijfsnaam", "  Slagerij de Vries "}, // untrimmed, case-insensitive
        {"DEFAULTS", "pw", "geheim"},                        // first of two
        {"Defaults", "punten", " 12"},
        {"Defaults", "PAD", "C:\\x=y"},
        {"Defaults", "citaat", "\"tussen aanhalingstekens\""},
        {"DIGI", "NieuweDriver", "JA"}, // CR line ends, blanks round the section name
        {"DIGI", "DRIVERPAD", "c:\\program files\\dec\\digidrv"},
        {"DIGI", "ONTBREEKT", "standaard"},
        {"GEEN", "PW", "standaard"},
        {"", "los", "standaard"}, // lines before the first section belong to none
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "standaard"), c.expected) << c.section << "/" << c.key;

    EXPECT_EQ(ini.readSections(), QStringList({"BEDRIJF", "Defaults", "digi"}));
    EXPECT_EQ(ini.readSection("defaults"), QStringList({"PW", "Punten", "pad", "citaat"}));
    EXPECT_EQ(ini.readSectionValues("DIGI"),
              QStringList({"NIEUWEDRIVER=JA", "DRIVERPAD=c:\\program files\\dec\\digidrv"}));
    EXPECT_TRUE(ini.sectionExists("Digi"));
    EXPECT_FALSE(ini.sectionExists("Kassa"));
    EXPECT_TRUE(ini.valueExists("defaults", "PUNTEN"));
    EXPECT_FALSE(ini.valueExists("defaults", "BEDRIJFSNAAM"));

    writeAll(path, "\xEF\xBB\xBF[BEDRIJF]\r\nBEDRIJFSNAAM=X\r\n");
    EXPECT_EQ(ini.readString("BEDRIJF", "BEDRIJFSNAAM"), "X");
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    writeAll(path,
             "[S]\r\nnul=0\r\neen=1\r\nmin=-5\r\nblank= 7 \r\nhex=$1F\r\nhex2=0x10\r\ntekst=JA\r\nleeg=\r\n");
    const IniFile ini(path);
    const std::tuple<const char*, int, bool> cases[] = {
        // key, readInteger(def 99), readBool(def true)
        {"nul", 0, false},   {"een", 1, true},   {"min", -5, true},
        {"blank", 7, true},  {"hex", 31, true},  {"hex2", 16, true},
        {"tekst", 99, true}, {"leeg", 99, true}, {"ontbreekt", 99, true},
    };
    for (const auto& [key, integer, boolean] : cases) {
        EXPECT_EQ(ini.readInteger("s", key, 99), integer) << key;
        EXPECT_EQ(ini.readBool("s", key, true), boolean) << key;
    }
    EXPECT_FALSE(ini.readBool("s", "tekst", false));
}

TEST_F(IniFileTest, WritingChangesOnlyWhatItMust) {
    using Op = std::function<void(IniFile&)>;
    const struct {
        const char* name;
        QByteArray before;
        Op op;
        QByteArray after;
    } cases[] = {
        {"replace keeps every other byte", "; x\n[A]\r\nK1 = oud\r\nk2=b\n\n[B]\rk1=c",
         [](IniFile& i) { i.writeString("a", "k1", "nieuw"); }, "; x\n[A]\r\nK1 =nieuw\r\nk2=b\n\n[B]\rk1=c"},
        {"new key after the section's last line", "[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n",
         [](IniFile& i) { i.writeString("A", "Nieuw", "v"); }, "[A]\r\nk=1\r\nNieuw=v\r\n\r\n[B]\r\nx=2\r\n"},
        {"new key in an empty last section", "[A]\r\nk=1\r\n[B]",
         [](IniFile& i) { i.writeString("b", "x", "2"); }, "[A]\r\nk=1\r\n[B]\r\nx=2\r\n"},
        {"new section at the end", "[A]\r\nk=1", [](IniFile& i) { i.writeInteger("KEY", "Datum", 5); },
         "[A]\r\nk=1\r\n[KEY]\r\nDatum=5\r\n"},
        {"Windows-1252 value", "[A]\r\nk=x\r\n", [](IniFile& i) { i.writeString("A", "k", "café €"); },
         "[A]\r\nk=caf\xe9 \x80\r\n"},
        {"line breaks in a value cannot add keys", "[A]\r\n",
         [](IniFile& i) { i.writeString("A", "k", "a\r\n[B]\nx=1"); }, "[A]\r\nk=a  [B] x=1\r\n"},
        {"empty value", "[A]\r\nk=x\r\n", [](IniFile& i) { i.writeString("A", "K", ""); }, "[A]\r\nk=\r\n"},
        {"delete one key", "[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n", [](IniFile& i) { i.deleteKey("a", "K"); },
         "[A]\r\nj=2\r\n[B]\r\nk=3\r\n"},
        {"erase every occurrence of a section", "[A]\r\nk=1\r\n[B]\r\nx=2\r\n[a]\r\nj=3\r\n",
         [](IniFile& i) { i.eraseSection("A"); }, "[B]\r\nx=2\r\n"},
        {"deleting what is not there leaves the file", "[A]\nk=1",
         [](IniFile& i) {
             i.deleteKey("A", "x");
             i.deleteKey("Z", "k");
             i.eraseSection("Z");
         },
         "[A]\nk=1"},
    };
    for (const auto& c : cases) {
        writeAll(path, c.before);
        IniFile ini(path);
        c.op(ini);
        EXPECT_EQ(readAll(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite) {
    IniFile ini(path);
    EXPECT_EQ(ini.readString("KEY", "Datum", "leeg"), "leeg");
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ini.writeString("KEY", "Datum", "01-02-2024");
    EXPECT_EQ(readAll(path), "[KEY]\r\nDatum=01-02-2024\r\n");
    // A second object on the same file sees the change at once.
    EXPECT_EQ(IniFile(path).readString("key", "datum"), "01-02-2024");
}

TEST_F(IniFileTest, Windows1252RoundTrip) {
    writeAll(path, "[Tekst]\r\nnaam=Caf\xe9 \x80 \x81\xff\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("tekst", "naam"), QString::fromUtf8("Café € \u0081ÿ"));
    ini.writeString("Tekst", "ander", ini.readString("tekst", "naam") + QString::fromUtf8(" Ł"));
    EXPECT_EQ(readAll(path), "[Tekst]\r\nnaam=Caf\xe9 \x80 \x81\xff\r\nander=Caf\xe9 \x80 \x81\xff ?\r\n");
}

// A file saved as UTF-8 with its byte-order mark (as some Windows editors save "Kassa.ini") reads as
// UTF-8 and is written in UTF-8, every other byte (the mark too) as it was; without the mark the
// same bytes are Windows-1252, and what is written to it too.
TEST_F(IniFileTest, AUtf8FileWithItsMarkIsReadAndWrittenAsUtf8) {
    const QByteArray utf8 = "\xEF\xBB\xBF[BEDRIJF]\r\nBEDRIJFSNAAM=Caf\xC3\xA9\r\n";
    struct Geval {
        QByteArray voor;
        const char* gelezen;
        QByteArray na; // after writing "Crème €" to PLAATS and "Bäcker" to BEDRIJFSNAAM
    };
    const Geval gevallen[] = {
        {utf8, "Café",
         "\xEF\xBB\xBF[BEDRIJF]\r\nBEDRIJFSNAAM=B\xC3\xA4" "cker\r\nPLAATS=Cr\xC3\xA8me \xE2\x82\xAC\r\n"},
        {utf8.mid(3), "CafÃ©", "[BEDRIJF]\r\nBEDRIJFSNAAM=B\xE4" "cker\r\nPLAATS=Cr\xE8me \x80\r\n"},
    };
    for (const Geval& g : gevallen) {
        writeAll(path, g.voor);
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Bedrijf", "BEDRIJFSNAAM"), QString::fromUtf8(g.gelezen));
        EXPECT_EQ(ini.readSections(), QStringList{"BEDRIJF"});
        // A write that changes nothing leaves the file byte for byte.
        ini.writeString("BEDRIJF", "BEDRIJFSNAAM", ini.readString("BEDRIJF", "BEDRIJFSNAAM"));
        EXPECT_EQ(readAll(path), g.voor);
        ini.writeString("BEDRIJF", "PLAATS", QString::fromUtf8("Crème €"));
        ini.writeString("BEDRIJF", "BEDRIJFSNAAM", QString::fromUtf8("Bäcker"));
        EXPECT_EQ(readAll(path), g.na);
        EXPECT_EQ(IniFile(path).readString("BEDRIJF", "PLAATS"), QString::fromUtf8("Crème €"));
    }
}

TEST_F(IniFileTest, UnreadableOrUnwritableFile) {
    // A folder in the file's place cannot be read as a file.
    QDir().mkpath(path);
    IniFile ini(path);
    EXPECT_EQ(ini.readString("A", "k", "def"), "def");
    EXPECT_THROW(ini.writeString("A", "k", "v"), IniError);

    IniFile nowhere(tmp.filePath("geen/map/x.ini"));
    try {
        nowhere.writeString("A", "k", "v");
        FAIL() << "no error";
    } catch (const IniError& e) {
        EXPECT_TRUE(e.message().contains("x.ini")) << e.message().toStdString();
    }
}
