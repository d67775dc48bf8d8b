// Taking over an old installation: real Paradox tables of an old base folder, its ini files and the
// sibling program's table, taken over by the installation tool; the program then starts on it.
#include "app/pelmora/hoofdform.h"
#include "app/pelmora/programma.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/login.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "core/tabeldefinities.h"
#include "installatie/overname.h"
#include "masterdata/artikelonderhoud.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/system/inifile.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/errorhook.h"
#include "support/paradoxschrijver.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using pel::test::ParadoxSchrijver;
using S = ParadoxSchrijver::Soort;

// One table of the old installation, with what is written into it and where the copy is looked for
// afterwards. The tables of WatNietPastStaatInHetVerslag leave the destination empty, because that
// test reads its result by a fixed path.
struct OudeTabel {
    QString pad;  // under the folder that holds the old base folder "Ruvo" and "ZovReken"
    QString doel; // the table in the new installation, under its base folder
    QList<ParadoxSchrijver::Veld> velden;
    // One value per field, in the order of velden. The comparison indexes a row by field position,
    // so a row must not be shorter than the field list. QVariant() stands for a null field.
    QList<QVariantList> rijen;
};

// Shared by the default, first and second company's article tables, so a change here changes all
// three. The number after a type is the field's width.
const QList<ParadoxSchrijver::Veld> artikelVelden{
    {"Kode", S::Long},           {"Omschrijving", S::Alpha, 30}, {"Artikelgroepkode", S::Alpha, 6},
    {"Eenheid", S::Alpha, 10},   {"Verkoopprijs", S::Currency},  {"Kostprijs", S::Number},
    {"BTW", S::Alpha, 1},        {"Etiket", S::Memo, 1},         {"ExportKassa", S::Logical},
    {"Dagenhoudbaar", S::Short},
};

// The old installation: two companies, articles with prices and texts in Windows-1252 and a
// label memo, a week of day rows, a table of another program, the template company and the
// sibling program's table.
QList<OudeTabel> oudeTabellen() {
    // Rows stand in ascending order of their leading fields, because the test compares them one by
    // one with the new table from its first record on. A row out of that order would be compared
    // with the wrong record.
    QList<OudeTabel> t;
    // The two folders are spelled differently on purpose: one with a trailing backslash, the other
    // in mixed case without one. Both must be recognised as lying under the old base folder, and
    // the part after it must keep its own spelling.
    t.append({"Ruvo/Data/bdrksn.DB", "Data/bdrksn.DB",
              {{"Nummer", S::Long}, {"Naam", S::Alpha, 40}, {"Woonplaats", S::Alpha, 30},
               {"RuvoDirectory", S::Alpha, 60}, {"BTWHoog", S::Number}, {"BTWLaag", S::Number},
               {"LaatsteOrderNummer", S::Long}, {"PrijsExclusiefBTWKeuze", S::Alpha, 1}},
              {{1, "Slagerij Crème", "Zwolle", "C:\\Ruvo\\Data\\1\\", 21.0, 9.0, 17, "N"},
               {2, "Kaashandel Één", "Gouda", "c:\\ruvo\\DATA\\2", 21.0, 9.0, 0, "N"}}});
    // A table without rows has to come over too, with a record count of 0.
    t.append({"Ruvo/Data/Default/art.DB", "Data/Default/art.DB", artikelVelden, {}});
    // The rows cover a label of two lines, a null label and an empty one. The last two must both
    // read as null afterwards. Accents, the degree sign and the guillemets show whether the code
    // page is converted.
    t.append({"Ruvo/Data/1/art.DB", "Data/1/art.DB", artikelVelden,
              {{1001, "Paté de campagne", "101", "gewicht", 12.95, 7.1, "L",
                "Bewaren bij 4 °C\r\nTen minste houdbaar: zie verpakking", true, 5},
               {1002, "Crème brûlée", "301", "stuks", 3.49, 1.25, "H", QVariant(), false, QVariant()},
               {1003, "Rookworst «grof»", "201", "stuks", 4.0, 2.0, "L", "", true, 21}}});
    // Seven days times three articles gives 21 rows, the number the report must mention. For d = 2
    // and a = 1 the row is 3 March 2025, article 1002, group 102, turnover 10.5 * 3 + 1 = 32.5,
    // weight 1.25, pieces 3 and customer turnover 2.
    QList<QVariantList> dagen;
    for (int d = 0; d < 7; ++d)
        for (int a = 0; a < 3; ++a)
            dagen.append({QDate(2025, 3, 1).addDays(d), 1001 + a, 101 + a, 10.5 * (d + 1) + a, 1.25 * a,
                          double(d + a), 2.0});
    t.append({"Ruvo/Data/1/KasDgOmz.db", "Data/1/KasDgOmz.db",
              {{"Datum", S::Date}, {"ArtNr", S::Long}, {"ArtGrpNr", S::Long}, {"Omzet", S::Currency},
               {"Gewicht", S::Number}, {"Stuks", S::Number}, {"OmzetKlanten", S::Number}},
              dagen});
    // The second row has nothing but its number, so null text, timestamp and time are tested along
    // with filled ones. The seconds in the first timestamp count, since date-times are compared as
    // text.
    t.append({"Ruvo/Data/1/Notities.DB", "Data/1/Notities.DB",
              {{"Nr", S::AutoInc}, {"Tekst", S::Alpha, 20}, {"Moment", S::Timestamp}, {"Tijd", S::Time}},
              {{1, "Één notitie", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), QTime(8, 15)},
               {2, QVariant(), QVariant(), QVariant()}}});
    t.append({"Ruvo/Data/2/art.DB", "Data/2/art.DB", artikelVelden,
              {{2001, "Oude Gouda", "301", "gewicht", 18.75, 10.9, "L", QVariant(), true, 60}}});
    // This table lies beside the old base folder, not in it, so the takeover has to look outside
    // the folder it is given.
    t.append({"ZovReken/Systeem.db", "ZovReken/Systeem.db", {{"Soort", S::Alpha, 1}, {"Versie", S::Short}}, {{"S", 7}}});
    return t;
}

// Replaces what the file held and makes its folder when needed. The function returns void because
// ASSERT_TRUE requires that. A failed open leaves only this helper; the caller goes on with the
// test already marked as failed.
void schrijfBestand(const QString& pad, const QByteArray& inhoud) {
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

// Writes the given tables and then the same three ini files for each test. The escape \xe8 is one
// byte, the è of the code page; the letter after it must not be a hexadecimal digit, or it would
// be read as part of the escape.
void maakOudeInstallatie(const QString& wortel, const QList<OudeTabel>& tabellen) {
    for (const OudeTabel& t : tabellen) {
        QDir().mkpath(QFileInfo(wortel + "/" + t.pad).absolutePath());
        ParadoxSchrijver::schrijf(wortel + "/" + t.pad, t.velden, t.rijen);
    }
    // Windows-1252, as the old program kept them.
    schrijfBestand(wortel + "/Ruvo/Kassa.ini",
                   "[BEDRIJF]\r\nBEDRIJFSNAAM=Slagerij Cr\xe8me\r\n[DEFAULTS]\r\nPW=geheim\r\n"
                   "[EIGEN]\r\nSLEUTEL=waarde met spatie \r\n");
    // One value is a path under the old base folder and must be moved; JA and NEE are plain text
    // and must come through unchanged.
    schrijfBestand(wortel + "/Ruvo/Ruvo.ini",
                   "[SORVAK]\r\nSORVAK=JA\r\nPADKASSABONNEN=C:\\Ruvo\\Bonnen\\\r\n[KASSA]\r\nKASSA=NEE\r\n");
    schrijfBestand(wortel + "/Ruvo/Data/Kassa.ini", "[KEY]\r\nDatum=31-12-2025\r\n");
}

// Every file under the folder with the hash of its bytes.
QMap<QString, QByteArray> inhoudVan(const QString& map) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // folder is walked in. Hidden files count as well, so one left behind in the old installation
    // shows up as a difference.
    QMap<QString, QByteArray> m;
    QDirIterator it(map, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pad = it.next();
        QFile f(pad);
        if (f.open(QIODevice::ReadOnly))
            m[QDir(map).relativeFilePath(pad)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return m;
}

// Every row of every table of the installation, and its ini files, as they read.
QMap<QString, QByteArray> gegevensVan(const QString& basis) {
    // Tables are compared by their rows and not by their bytes, so a different layout on disk is
    // no difference. Only tables and ini files are gathered; Overname.txt stays out and may differ
    // between runs.
    QMap<QString, QByteArray> m;
    QDirIterator it(basis, {"*.db", "*.DB", "*.ini"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pad = it.next();
        const QString naam = QDir(basis).relativeFilePath(pad);
        if (pad.endsWith(".ini")) {
            QFile f(pad);
            if (f.open(QIODevice::ReadOnly))
                m[naam] = f.readAll();
            continue;
        }
        auto s = pel::db::openTableStorage(pad, true);
        pel::db::ReadRequest r;
        // An upper limit far above the row counts of these tables, so that a read returns them
        // whole.
        r.limit = 1000000;
        QByteArray rijen;
        // The record id is part of the text, so a row that returns under another id counts as
        // changed even when its values are the same.
        for (const auto& rij : s->read(r))
            rijen += QByteArray::number(rij.id) + ':' + pel::db::compactRow(rij.values) + '\n';
        m[naam] = rijen;
    }
    return m;
}

bool gelijk(const QVariant& a, const QVariant& b) {
    // Null is settled first and equals only null. Further on, a null would convert to 0 or to an
    // empty text and so pass for a real value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Numbers are compared by value, whatever numeric type each side has. Texts and dates are kept
    // out, because they may be convertible to a number too, and they go to the text comparison
    // below. Adding 1 is needed because qFuzzyCompare does not work against zero: the weight 0 of
    // the first article is compared as 1 with 1.
    if (a.canConvert<double>() && b.canConvert<double>() && a.typeId() != QMetaType::QString &&
        b.typeId() != QMetaType::QString && a.typeId() != QMetaType::QDate && b.typeId() != QMetaType::QDate)
        return qFuzzyCompare(1 + a.toDouble(), 1 + b.toDouble());
    return a.toString() == b.toString();
}

// The new installation's form of a folder under its base folder ("\Data\1\" on the base's drive).
QString opSchijf(const InstallatiePaden& p, const QString& rest) {
    // Looks for the drive letter whose folder is the new base folder and puts it before the rest:
    // with a letter X, "\Data\1\" becomes "X:\Data\1\". Without such a drive the result is empty,
    // so a caller has to check for that.
    const auto schijven = pel::sys::PlatformSettings::load(p.platformIni).drives;
    for (auto it = schijven.cbegin(); it != schijven.cend(); ++it)
        if (QDir::cleanPath(it.value()) == p.basis)
            return QString(it.key()) + ":" + rest;
    return {};
}

// PELMORA_BUILD_DIR must be set to the build folder. When it is unset the path starts at the root
// and the tool is not found there.
QString tool() {
    return qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/installatie/pelmora-installatie";
}

// Gives each test its own temporary folder, removed with the fixture, so no test sees another's
// installation. Only the paths are set here; the old installation is made by the test, and the new
// folder does not exist yet.
class Overname : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oud = dir.path() + "/oud/Ruvo";
        nieuw = dir.path() + "/nieuw";
    }
    // Runs the tool; its exit code, with its output in `uitvoer`.
    int draaiTool(QString* uitvoer) {
        QProcess p;
        // Error output and normal output end up in one text, so a message is found whichever
        // channel the tool writes it to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool(), {nieuw, "--overnemen", oud, "--zonder-wine"});
        // Waits two minutes at most. The wait also fails when the program could not be started,
        // and the test then goes on with whatever output there is.
        EXPECT_TRUE(p.waitForFinished(120000));
        *uitvoer = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }
    QTemporaryDir dir;
    QString oud, nieuw;
};

// The first takeover runs as a separate process, which tests exit code and output; the second
// calls NeemInstallatieOver directly. In between, the new installation is read back table by table
// and key by key.
TEST_F(Overname, ElkeRijEnWaardeKomtOverEnEenTweedeRunVerandertNiets) {
    const QList<OudeTabel> tabellen = oudeTabellen();
    maakOudeInstallatie(dir.path() + "/oud", tabellen);
    // Taken before the first run and compared after the second, so it covers both.
    const auto oudVoor = inhoudVan(dir.path() + "/oud");

    QString uitvoer;
    ASSERT_EQ(draaiTool(&uitvoer), 0) << uitvoer.toStdString();
    EXPECT_TRUE(uitvoer.contains("Alles is overgenomen.")) << uitvoer.toStdString();
    const InstallatiePaden p = PadenVanInstallatie(nieuw);
    QFile verslag(p.basis + "/Overname.txt");
    ASSERT_TRUE(verslag.open(QIODevice::ReadOnly));
    const QString rapport = QString::fromUtf8(verslag.readAll());
    EXPECT_TRUE(uitvoer.contains(rapport));
    EXPECT_TRUE(rapport.contains("Data\\1\\KasDgOmz.db: 21 records gelezen, 21 geschreven")) << rapport.toStdString();

    // Every row and value, in the system's definition where it has one; folders of the old
    // machine are the new installation's.
    const QString map1 = opSchijf(p, "\\Data\\1\\"), map2 = opSchijf(p, "\\DATA\\2"); // the rest keeps its spelling
    // An empty result means that no drive points at the new base folder, and the expected company
    // folders would then be worthless.
    ASSERT_FALSE(map1.isEmpty());
    for (const OudeTabel& t : tabellen) {
        SCOPED_TRACE(t.doel.toStdString());
        pel::db::Table tabel;
        tabel.setDatabaseName(QFileInfo(p.basis + "/" + t.doel).absolutePath());
        tabel.setTableName(QFileInfo(t.doel).fileName());
        tabel.open();
        // Stops here on a wrong count, since the walk below takes one record for each expected row
        // and would otherwise run past the end.
        ASSERT_EQ(tabel.recordCount(), t.rijen.size());
        tabel.first();
        for (const QVariantList& rij : t.rijen) {
            for (qsizetype f = 0; f < t.velden.size(); ++f) {
                QVariant verwacht = rij[f];
                // Only the company table has this field, and its first column is the company
                // number, so rij[0] tells which folder to expect.
                if (t.velden[f].naam == "RuvoDirectory")
                    verwacht = rij[0].toInt() == 1 ? map1 : map2;
                if (verwacht.typeId() == QMetaType::QString && verwacht.toString().isEmpty())
                    verwacht = QVariant(); // an empty Paradox field is null
                const QVariant gelezen = tabel.fieldByName(t.velden[f].naam).value();
                EXPECT_TRUE(gelijk(gelezen, verwacht))
                    << t.velden[f].naam.toStdString() << ": " << gelezen.toString().toStdString() << " in plaats van "
                    << verwacht.toString().toStdString();
            }
            tabel.next();
        }
        // The definition is looked up by file name alone. The sibling program's table is therefore
        // picked out by its folder first, and its field count must be that of the old table. A
        // table with a system definition must have all fields of that definition, also those the
        // old table lacks.
        const auto def = ZoekTabelDefinitie(QFileInfo(t.doel).fileName());
        if (t.doel.startsWith("ZovReken/")) {
            EXPECT_EQ(tabel.definition().fields.size(), t.velden.size()) << "the sibling program's own definition";
        } else if (def) {
            EXPECT_EQ(tabel.definition().fields.size(), def->fields.size()) << "the system's definition";
        }
    }
    // A table of another program keeps its own definition.
    const pel::db::TableDef eigen = pel::db::readTableDef(p.data + "/1/Notities.DB");
    // The checks below index fields 0 to 3, so the count has to be certain first.
    ASSERT_EQ(eigen.fields.size(), 4);
    EXPECT_EQ(eigen.fields[0].type, pel::db::FieldType::AutoInc);
    EXPECT_EQ(eigen.fields[1].type, pel::db::FieldType::String);
    EXPECT_EQ(eigen.fields[1].size, 20);
    EXPECT_EQ(eigen.fields[2].type, pel::db::FieldType::DateTime);
    EXPECT_EQ(eigen.fields[3].type, pel::db::FieldType::Time);

    // The ini files: every key and its text kept, the password hashed, the folders moved.
    pel::sys::IniFile kassa(p.programma + "/Kassa.ini");
    EXPECT_EQ(kassa.readString("BEDRIJF", "BEDRIJFSNAAM"), "Slagerij Crème");
    // The space at the end of the value belongs to the text and must survive both writing and
    // reading.
    EXPECT_EQ(kassa.readString("EIGEN", "SLEUTEL"), "waarde met spatie ");
    // The old file holds the password as plain text. The new value must have the form of a hash
    // and still accept "geheim", which is checked through WachtwoordKlopt and not against a fixed
    // text.
    const QString pw = kassa.readString("DEFAULTS", "PW");
    EXPECT_TRUE(IsWachtwoordHash(pw)) << pw.toStdString();
    EXPECT_TRUE(WachtwoordKlopt("geheim", pw));
    EXPECT_EQ(kassa.readString("AUTOMATISCH", "TIJDOPHALEN1"), "23:00") << "the installation's keys added";
    pel::sys::IniFile ruvo(p.programma + "/Ruvo.ini");
    EXPECT_EQ(ruvo.readString("SORVAK", "PADKASSABONNEN"), opSchijf(p, "\\Bonnen\\"));
    EXPECT_EQ(ruvo.readString("SORVAK", "SORVAK"), "JA");
    EXPECT_EQ(pel::sys::IniFile(p.data + "/Kassa.ini").readString("KEY", "Datum"), "31-12-2025");
    EXPECT_TRUE(rapport.contains("Ruvo.ini [SORVAK] PADKASSABONNEN: 'C:\\Ruvo\\Bonnen\\' wordt '" +
                                 opSchijf(p, "\\Bonnen\\") + "'"))
        << rapport.toStdString();
    // Records are numbered from 1 in the report, so this is the second company, whose path had no
    // trailing backslash and gets none.
    EXPECT_TRUE(rapport.contains("record 2, veld RuvoDirectory: 'c:\\ruvo\\DATA\\2' wordt '" + map2 + "'"));

    // Again on the same old installation: the same rows and settings, nothing doubled.
    const auto naEerste = gegevensVan(p.basis);
    // Runs over the installation that is already filled. Rows added twice, keys rewritten or a
    // password hashed a second time would all show in the comparison with the state after the
    // first run.
    const OvernameUitslag tweede = NeemInstallatieOver(nieuw, oud);
    EXPECT_TRUE(tweede.volledig) << tweede.rapport.toStdString();
    EXPECT_EQ(gegevensVan(p.basis), naEerste);
    EXPECT_EQ(inhoudVan(dir.path() + "/oud"), oudVoor) << "the old installation is only read";
}

// What does not fit is in the report, the rest of its row and the other tables come over all the
// same, and the tool ends with 1.
TEST_F(Overname, WatNietPastStaatInHetVerslag) {
    // Six article rows, of which two cannot be written: "12A" is no whole number for the key, and
    // the second 1001 meets a key already taken. Rows 1003 and 1004 lose one field each but stay,
    // which gives 6 read and 4 written. OudVeld has one filled value, hence "1 waarden".
    maakOudeInstallatie(dir.path() + "/oud",
                        {{"Ruvo/Data/bdrksn.DB", "", {{"Nummer", S::Long}, {"Naam", S::Alpha, 40}}, {{1, "Een"}}},
                         {"Ruvo/Data/1/art.DB",
                          "",
                          {{"Kode", S::Alpha, 6},
                           {"Omschrijving", S::Alpha, 40},
                           {"Verkoopprijs", S::Number},
                           {"Dagenhoudbaar", S::Long},
                           {"OudVeld", S::Alpha, 10}},
                          {{"1001", "Goed", 1.5, 3, "weg"},
                           {"12A", "Letters in de kode", 2.0, 3, QVariant()},
                           {"1003", "Een omschrijving van vijfendertig t", 2.5, 4, QVariant()},
                           {"1004", "Te lang houdbaar", 3.0, 70000, QVariant()},
                           {"1001", "Tweede met kode 1001", 4.0, 5, QVariant()},
                           {"1005", "Laatste", 5.0, 6, QVariant()}}}});
    // The name is that of a table but the content is 4096 times the same letter, so opening it as
    // a table must fail without stopping the others.
    schrijfBestand(oud + "/Data/1/Kapot.DB", QByteArray(4096, 'x'));
    ZetBeheerCode(BeheerCode::MeesterWachtwoord, "x", oud + "/Kassa.ini"); // a hash stays as it is
    // Read from the old installation before the run, to be compared with the new one at the end.
    const QString hash = pel::sys::IniFile(oud + "/Kassa.ini").readString("BEHEER", "MEESTERWACHTWOORD");

    // A new installation inside the old one is refused by an exception, and before anything is
    // made, as the next check shows. This comes before the tool runs, so the old folder is still
    // as the test made it.
    EXPECT_THROW(NeemInstallatieOver(oud + "/Nieuw", oud), InstallatieFout);
    EXPECT_FALSE(QFileInfo::exists(oud + "/Nieuw"));

    QString uitvoer;
    EXPECT_EQ(draaiTool(&uitvoer), 1) << uitvoer.toStdString();
    // All messages are looked up in the output of one run. The first text only names the case when
    // a check fails.
    const struct {
        const char* wat;
        const char* melding;
    } gevallen[] = {
        {"a text that is no number, in the key", "record 2 niet overgenomen: sleutelveld Kode: '12A': '12A' is geen geldige gehele waarde"},
        {"a text longer than its field", "record 3, veld Omschrijving: 'Een omschrijving van vijfendertig t' niet overgenomen: 35 tekens, het veld houdt er 30"},
        {"a number beyond its field", "record 4, veld Dagenhoudbaar: '70000' niet overgenomen: 70000 valt buiten het bereik"},
        {"a key held by an earlier row", "record 5 niet overgenomen: Er bestaat al een record met deze sleutel."},
        {"a field the system lacks", "veld OudVeld (1 waarden) komt in deze tabel van het systeem niet voor"},
        {"a file that is no table", "Data\\1\\Kapot.DB: NIET overgenomen"},
        {"the totals", "Data\\1\\art.DB: 6 records gelezen, 4 geschreven"},
        {"the end", "Niet alles is overgenomen"},
    };
    for (const auto& g : gevallen)
        EXPECT_TRUE(uitvoer.contains(QString::fromUtf8(g.melding))) << g.wat << "\n" << uitvoer.toStdString();

    pel::db::Table art;
    art.setDatabaseName(nieuw + "/Data/1");
    art.setTableName("art.DB");
    art.open();
    // Each record becomes one line of four values, so the expected table can be read at a glance.
    QStringList rijen;
    for (art.first(); !art.eof(); art.next())
        rijen << art.fieldByName("Kode").asString() + " " + art.fieldByName("Omschrijving").asString() + " " +
                     art.fieldByName("Verkoopprijs").asString() + " " + art.fieldByName("Dagenhoudbaar").asString();
    // Decimals are written with a comma. A value that did not fit is null and gives an empty text:
    // hence the two spaces after 1003, where the description is missing, and the space at the end
    // of 1004, where 70000 was left out.
    EXPECT_EQ(rijen, QStringList({"1001 Goed 1,5 3", "1003  2,5 4", "1004 Te lang houdbaar 3 ", "1005 Laatste 5 6"}));
    // Hashing the hash again would make the master password unusable, so the text must be exactly
    // the same.
    EXPECT_EQ(pel::sys::IniFile(nieuw + "/Kassa.ini").readString("BEHEER", "MEESTERWACHTWOORD"), hash);
}

// The program starts on the installation taken over: the login takes the old password, the
// company window shows both companies, the articles screen the first article's texts and prices.
TEST_F(Overname, PelmoraStartOpDeOvergenomenInstallatie) {
    maakOudeInstallatie(dir.path() + "/oud", oudeTabellen());
    const OvernameUitslag u = NeemInstallatieOver(nieuw, oud);
    ASSERT_TRUE(u.volledig) << u.rapport.toStdString();
    // The environment of the main form is shared by the whole process, so the old one is kept and
    // put back at the end for the tests that follow.
    THoofdForm::Omgeving vorige = THoofdForm::omgeving();
    THoofdForm::omgeving() = THoofdForm::Omgeving{};
    // A fixed screen width, as with the screen size below, keeps the test independent of the
    // display it runs on.
    THoofdForm::omgeving().schermBreedte = [] { return 1024; };
    // Has to be set before the start, so that the program works on the installation just taken
    // over.
    qputenv("PELMORA_PROGRAM_DIR", u.paden.programma.toUtf8());
    pel::db::EngineConfig config(u.paden.engineConfig);
    TOpstart::Omgeving o;
    o.config = &config;
    o.schermGrootte = [] { return QSize(1024, 768); };
    // The process id makes the key differ between test processes that run at the same time, so
    // they do not take each other for a running instance.
    o.instantieSleutel = "pelmora-test-overname-" + QString::number(QCoreApplication::applicationPid());
    TOpstart opstart(o);
    {
        // The inner block makes the form and the scripted dialogs disappear before the error
        // handler and the environment are put back.
        pel::test::ScriptedDialogs dialogs;
        ASSERT_EQ(opstart.Start(), OpstartResultaat::Gestart);
        auto form = MaakHoofdForm(opstart);
        // The same letter as Soort in the sibling program's table, which was taken over with the
        // rest.
        EXPECT_EQ(WinkelSoort, "S");
        // The scripts must be in place before FormActivate, because the dialogs are modal and
        // nobody is there to answer them. Each script works on the dialog and returns the result
        // it closes with.
        dialogs.expectModal("LoginForm", [](QDialog& d) {
            auto& login = static_cast<TLoginForm&>(d);
            login.WachtwoordEdit->setText("geheim");
            // The exit handler is called directly, since nothing moves the focus in this test. The
            // old plain password has to be accepted against the hash that replaced it.
            login.WachtwoordEditExit();
            EXPECT_TRUE(login.AanmeldingGelukt);
            return int(pel::ui::mrOk);
        });
        dialogs.expectModal("SelectBedrijfForm", [](QDialog& d) {
            auto& f = static_cast<TSelectBedrijfForm&>(d);
            EXPECT_EQ(f.BedrijfsNaamEdit->text(), "Slagerij Crème");
            // The field is emptied before typing, otherwise the new digit would be added to the
            // number already there. Typing 2 must bring up the second company's name and town;
            // afterwards 1 is typed again, so the first company is the one chosen.
            f.BedrijfsNummerMaskEdit->selectAll();
            QTest::keyClick(f.BedrijfsNummerMaskEdit, Qt::Key_Backspace);
            QTest::keyClicks(f.BedrijfsNummerMaskEdit, "2");
            EXPECT_EQ(f.BedrijfsNaamEdit->text(), "Kaashandel Één");
            EXPECT_EQ(f.BedrijfsPlaatsEdit->text(), "Gouda");
            f.BedrijfsNummerMaskEdit->selectAll();
            QTest::keyClick(f.BedrijfsNummerMaskEdit, Qt::Key_Backspace);
            QTest::keyClicks(f.BedrijfsNummerMaskEdit, "1");
            QTest::mouseClick(f.SelectBedrijfBitBtn, Qt::LeftButton);
            return int(pel::ui::mrOk);
        });
        form->FormActivate();
        dialogs.verify();
        // Follows from the last number typed in the company window, and decides whose articles the
        // next screen shows.
        EXPECT_EQ(HuidigBedrijfNummer, 1);
        dialogs.expectModalShown("OnderhoudArtikelenForm", [](QDialog& d) {
            auto& s = static_cast<TOnderhoudArtikelenForm&>(d);
            EXPECT_EQ(s.OmschrijvingDBEdit->text(), "Paté de campagne");
            EXPECT_EQ(s.VerkoopprijsDBEdit->text(), "12,95");
            // The label was written with a carriage return and a line feed, but the text of a memo
            // control has a line feed alone.
            EXPECT_EQ(s.EtiketDBMemo->toPlainText(), "Bewaren bij 4 °C\nTen minste houdbaar: zie verpakking");
            QTest::mouseClick(s.AfsluitenBitBtn, Qt::LeftButton);
            return int(pel::ui::mrOk);
        });
        // Triggering the menu item runs its handler at once, so the articles screen has been
        // opened and closed again when this line returns.
        form->MenuItems.value("Plus1")->trigger();
        dialogs.verify();
        form->close();
    }
    // Clears the error handler, so that none set during this run stays behind for a later test.
    pel::ui::setErrorHandler({});
    qunsetenv("PELMORA_PROGRAM_DIR");
    THoofdForm::omgeving() = vorige;
}

} // namespace
