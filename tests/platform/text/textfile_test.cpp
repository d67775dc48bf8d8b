#include "platform/text/textfile.h"
#include "support/writeprotection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pel::text;

TEST(Cp1252, EncodeDecode) {
    // Every byte decodes and encodes back to itself, the undefined five included.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);

    EXPECT_EQ(fromCp1252("\x80\xe9\x9f"), QString::fromUtf8("€éŸ"));
    const std::pair<const char*, QByteArray> cases[] = {
        {"Café €5", QByteArray("Caf\xe9 \x80"
                               "5")},
        {"Łódź", QByteArray("?\xf3"
                            "d?")},       // outside the code page
        {"a😀b", QByteArray("a?b")},       // one '?' for a surrogate pair
        {"\x1a", QByteArray("\x1a")},     // a real SUB stays a SUB
        {"ä ÿ", QByteArray("\xe4 \xff")}, // Latin-1 above 0x9F as it stands
        // Longer texts: the odd character far from the start, and at the end
        {"ASCII over more than thirty-two characters",
         QByteArray("ASCII over more than thirty-two characters")},
        {"zestien tekens..en daarna é en € en Ł", QByteArray("zestien tekens..en daarna \xe9 en \x80 en ?")},
        {"zestien tekens..zestien tekens..ÿ", QByteArray("zestien tekens..zestien tekens..\xff")},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(toCp1252(QString::fromUtf8(text)), bytes) << text;
}

TEST(TextLines, Splitting) {
    const std::pair<QByteArray, QStringList> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"caf\xe9\r\n", {QString::fromUtf8("café")}},
        // A file saved with the UTF-8 byte-order mark is UTF-8, its first line without the mark.
        {"\xEF\xBB\xBF" "caf\xC3\xA9\r\n1001", {QString::fromUtf8("café"), "1001"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\r\na", {"", "a"}},
        {"\xEF\xBB" "a", {QString::fromUtf8("ï»a")}}, // no mark: Windows-1252
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(splitTextLines(bytes), lines) << bytes.toHex().constData();
}

// A text in UTF-16 or UTF-32, by its mark or by its zero bytes without one, is refused with the
// reason, not read as garbage; from a file the message also names the file.
TEST(TextLines, UnicodeOtherThanUtf8IsRefused) {
    const QString resultaat = QStringLiteral("OK;12;Café\r\n");
    const auto zonderMerk = [&](QStringConverter::Encoding soort) {
        QStringEncoder encoder(soort); // writes no byte-order mark unless asked to
        return QByteArray(encoder(resultaat));
    };
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("\xFF\xFE" "1\0" "0\0", 6), "UTF-16"},
        {QByteArray("\xFE\xFF\0" "1\0" "0", 6), "UTF-16"},
        {QByteArray("\xFF\xFE\0\0" "1\0\0\0", 8), "UTF-32"},
        {QByteArray("\0\0\xFE\xFF\0\0\0" "1", 8), "UTF-32"},
        {zonderMerk(QStringConverter::Utf16LE), "UTF-16"},
        {zonderMerk(QStringConverter::Utf16BE), "UTF-16"},
        {zonderMerk(QStringConverter::Utf32LE), "UTF-32"},
        {zonderMerk(QStringConverter::Utf32BE), "UTF-32"},
    };
    QTemporaryDir dir;
    for (const auto& [bytes, soort] : cases) {
        const QString reason = QStringLiteral("het bestand is opgeslagen als %1 (Unicode) en kan zo niet worden "
                                              "gelezen; sla het op als ANSI of UTF-8")
                                   .arg(QLatin1String(soort));
        try {
            splitTextLines(bytes);
            ADD_FAILURE() << "read " << bytes.toHex().constData();
        } catch (const TextEncodingError& e) {
            EXPECT_EQ(e.reason(), reason);
        }
        const QString path = dir.filePath("unicode.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        try {
            readTextLines(path);
            ADD_FAILURE() << "read " << bytes.toHex().constData();
        } catch (const TextEncodingError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Bestand '%1' kan niet worden gelezen: %2").arg(path, reason));
        }
    }
}

// A zero byte here and there (a till that pads a field) does not make a text wide.
TEST(TextLines, StrayZeroBytesAreText) {
    const QByteArray bytes("1001;12,50\0\0;3\r\n1002;\0;4\r\n", 26);
    EXPECT_EQ(textEncoding(bytes), ByteOrderMark::None);
    EXPECT_EQ(splitTextLines(bytes).size(), 2);
}

TEST(TextLines, FileRoundTripAndErrors) {
    QTemporaryDir dir;
    const QString path = dir.filePath("regels.txt");
    writeTextLines(path, {QString::fromUtf8("één"), "", "€ 3"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xe9\xe9n\r\n\r\n\x80 3\r\n"));
    EXPECT_EQ(readTextLines(path), QStringList({QString::fromUtf8("één"), "", "€ 3"}));

    EXPECT_THROW(readTextLines(dir.filePath("ontbreekt.txt")), TextFileError);
    EXPECT_THROW(writeTextLines(dir.filePath("geen/map/x.txt"), {"x"}), TextFileError);
    try {
        readTextLines(dir.filePath("ontbreekt.txt"));
    } catch (const TextFileError& e) {
        EXPECT_TRUE(e.message().contains("ontbreekt.txt"));
    }
}

TEST(CsvField, RemovesTheSeparatorAndLineBreaksOnly) {
    struct Geval {
        const char* in;
        const char* uit;
    } gevallen[] = {
        {"Tas; groot", "Tas groot"},   {"a;;b;", "ab"},        {"twee\r\nregels", "tweeregels"},
        {"lf\nen cr\r", "lfen cr"},     {"  spaties , en \"quotes\"", "  spaties , en \"quotes\""},
        {"", ""},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(csvField(QString::fromLatin1(g.in)), QString::fromLatin1(g.uit)) << g.in;
    EXPECT_EQ(csvField(QStringLiteral("Crème brûlée;")), QStringLiteral("Crème brûlée"));
}

// The writer gives the file its name only when it is complete: an error part-way (the writer
// dropped uncommitted) leaves an earlier file of that name as it was and no temporary file.
TEST(TextFileWriter, TheFileTakesItsNameOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bonnen.csv");
    writeTextLines(path, {"oud"});
    {
        TextFileWriter w(path);
        w.writeLine(QString::fromUtf8("één;"));
        EXPECT_EQ(readTextLines(path), QStringList{"oud"}) << "not yet replaced";
    }
    EXPECT_EQ(readTextLines(path), QStringList{"oud"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bonnen.csv"});

    {
        TextFileWriter w(path);
        for (const QString& l : {QString::fromUtf8("één;"), QString(), QString::fromUtf8("€ 3")})
            w.writeLine(l);
        w.commit();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xe9\xe9n;\r\n\r\n\x80 3\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bonnen.csv"});

    EXPECT_THROW(TextFileWriter(dir.filePath("geen/map/x.csv")), TextFileError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("geen")));
}

// A file made read-only is not replaced behind its back: the writer refuses it before writing,
// and the file and its folder stay as they were.
TEST(TextFileWriter, AReadOnlyFileIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Artikel.csv");
    writeTextLines(path, {"vorige"});
    {
        pel::test::HonourWriteProtection alsGebruiker;
        pel::test::WriteProtected alleenLezen(path);
        try {
            TextFileWriter w(path);
            w.writeLine("nieuw");
            w.commit();
            ADD_FAILURE() << "expected a refusal";
        } catch (const TextFileError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Bestand '%1' kan niet worden geschreven").arg(path)))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(readTextLines(path), QStringList{"vorige"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Artikel.csv"});
    // Writable again, it is replaced as before.
    TextFileWriter w(path);
    w.writeLine("nieuw");
    w.commit();
    EXPECT_EQ(readTextLines(path), QStringList{"nieuw"});
}
