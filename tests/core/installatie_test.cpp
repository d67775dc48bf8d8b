/*
 * Checks that making an installation gives the expected tables, aliases and settings, and that
 * making it again over a used one adds what is missing without touching the user's data. The tests
 * build in a temporary folder of their own and then read the result back: tables through the
 * engine, ini files as raw bytes, so that line ends and layout count too. Expected table layouts
 * come from TabelDefinities and are compared by verwachtDefinitie. The last test covers the error
 * for a folder that cannot be made.
 */
#include "core/installatie.h"
#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// An unreadable file gives empty bytes, so the checks on its content fail with their own message.
// Nothing is translated on reading, which keeps \r\n visible.
QByteArray lees(const QString& pad) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failed ASSERT leaves only this helper; the calling test carries on.
void schrijf(const QString& pad, const QByteArray& inhoud) {
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

// The folder itself serves as the database name, so no alias has to be set up.
qint64 aantalRijen(const QString& map, const QString& tabel) {
    pel::db::Table t;
    t.setDatabaseName(map);
    t.setTableName(tabel);
    t.open();
    return t.recordCount();
}

void verwachtDefinitie(const QString& map, const pel::db::TableDef& def) {
    SCOPED_TRACE(def.name.toStdString());
    const QString pad = pel::db::resolveTablePath(map, def.name);
    ASSERT_TRUE(pel::db::tableExists(pad));
    // Compared with regard to case: "art.db" on disk would not do for a table defined as "art.DB".
    EXPECT_EQ(QFileInfo(pad).fileName(), def.name) << "the file keeps the table's own name";
    const auto gelezen = pel::db::readTableDef(pad);
    // The number of fields must match before the loop, which uses the definition's count to index
    // both lists. The same holds for the indexes below.
    ASSERT_EQ(gelezen.fields.size(), def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(gelezen.fields[i].name, def.fields[i].name);
        EXPECT_EQ(gelezen.fields[i].type, def.fields[i].type) << def.fields[i].name.toStdString();
        EXPECT_EQ(gelezen.fields[i].size, def.fields[i].size) << def.fields[i].name.toStdString();
        EXPECT_EQ(gelezen.fields[i].required, def.fields[i].required) << def.fields[i].name.toStdString();
    }
    ASSERT_EQ(gelezen.indexes.size(), def.indexes.size());
    for (int i = 0; i < def.indexes.size(); ++i) {
        EXPECT_EQ(gelezen.indexes[i].fields, def.indexes[i].fields);
        EXPECT_EQ(gelezen.indexes[i].primary, def.indexes[i].primary);
    }
}

} // namespace

TEST(Installatie, TabellenVolgensHunDefinitiesOpHunPlaats) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    // Company tables go into the template folder, the list of companies into the data folder, and
    // the shared ones into zovReken.
    for (const auto& def : TabelDefinities(TabelPlaats::Bedrijf))
        verwachtDefinitie(p.template_, def);
    for (const auto& def : TabelDefinities(TabelPlaats::Bedrijven))
        verwachtDefinitie(p.data, def);
    for (const auto& def : TabelDefinities(TabelPlaats::ZovReken))
        verwachtDefinitie(p.zovReken, def);
    EXPECT_TRUE(QFileInfo(p.basis + "/bin").isDir());
    EXPECT_EQ(aantalRijen(p.data, "bdrksn.DB"), 0);
}

TEST(Installatie, AliassenGevenDeBasismap) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    pel::db::EngineConfig config(p.engineConfig);
    EXPECT_EQ(config.aliasPath("RuvoDatabase"), p.template_);
    // Written in lower case on purpose: an alias must be found whatever its case.
    EXPECT_EQ(config.aliasPath("ruvobedrijven"), p.data);
    EXPECT_EQ(config.aliasPath("ZovReken"), p.zovReken);
    // The base folder is the template path without "\Data\Default" (13 characters).
    EXPECT_EQ(config.aliasPath("RuvoDatabase").chopped(13), p.basis);
    EXPECT_TRUE(config.initValue("LOCAL SHARE").isEmpty()) << "no INIT section by default";
}

TEST(Installatie, InstellingenMetStandaardwaarden) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    const QByteArray kassa = lees(p.programma + "/Kassa.ini");
    // The line end in each piece makes the value exact: "PUNTEN=0\r\n" does not match a longer
    // number, and "PW=\r\n" asks for a key that is present but empty.
    for (const char* regel :
         {"[DIGI]\r\n", "NIEUWEDRIVER=NEE\r\n", "DRIVERPAD=c:\\program files\\dec\\digidrv\r\n",
          "TIJDOPHALEN1=23:00\r\n", "AANTALBED=59\r\n", "PW=\r\n", "PUNTEN=0\r\n"})
        EXPECT_TRUE(kassa.contains(regel)) << regel;
    const QByteArray ruvo = lees(p.programma + "/Ruvo.ini");
    for (const char* regel :
         {"[SORVAK]\r\n", "PADKASSABONNEN=C:\\\r\n", "KASSA=NEE\r\n", "QUANDELIJN=NEE\r\n"})
        EXPECT_TRUE(ruvo.contains(regel)) << regel;
    EXPECT_EQ(lees(p.data + "/Kassa.ini"), QByteArray("[KEY]\r\nDatum=\r\n"));
}

// A second run over a used installation adds what is missing and loses nothing.
TEST(Installatie, VernieuwenBehoudtGegevensEnInstellingen) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    {
        pel::db::Table t;
        t.setDatabaseName(p.template_);
        t.setTableName("Btw.db");
        t.open();
        t.append();
        t.fieldByName("Kode").setValue(7);
        t.post();
    }
    // With one table filled and another removed, the second run has to tell keeping from adding.
    ASSERT_TRUE(QFile::remove(pel::db::resolveTablePath(p.template_, "Kassa.db")));
    // A user's own values and layout, a key in other case and a section of their own.
    schrijf(p.programma + "/Kassa.ini", "; eigen\r\n[digi]\r\nnieuwedriver=JA\r\n\r\n[EIGEN]\r\nX= 1 \r\n");
    MaakInstallatie(p.basis);
    EXPECT_EQ(aantalRijen(p.template_, "Btw.db"), 1);
    EXPECT_TRUE(pel::db::tableExists(pel::db::resolveTablePath(p.template_, "Kassa.db")));
    const QByteArray kassa = lees(p.programma + "/Kassa.ini");
    // The missing key lands directly below the section's last key, before the blank line. The
    // user's [digi] and nieuwedriver match the standard names despite their case, so no second
    // NIEUWEDRIVER appears.
    EXPECT_TRUE(kassa.startsWith("; eigen\r\n[digi]\r\nnieuwedriver=JA\r\nDRIVERPAD=")) << kassa.constData();
    EXPECT_FALSE(kassa.contains("NIEUWEDRIVER=NEE"));
    EXPECT_TRUE(kassa.contains("\r\n[EIGEN]\r\nX= 1 \r\n"));
    // A section the user's file lacked altogether is added with its default values.
    EXPECT_TRUE(kassa.contains("[MAXIMA]\r\nREALTIMEBUFFER=NEE\r\n"));
}

TEST(Installatie, DemoBedrijfEenmaal) {
    QTemporaryDir dir;
    const auto p = MaakDemoInstallatie(dir.path() + "/demo");
    const QString bedrijf = p.data + "/1";
    for (const auto& def : TabelDefinities(TabelPlaats::Bedrijf))
        verwachtDefinitie(bedrijf, def);
    EXPECT_EQ(aantalRijen(p.data, "bdrksn.DB"), 1);
    EXPECT_GE(aantalRijen(bedrijf, "art.DB"), 5);
    EXPECT_GE(aantalRijen(bedrijf, "Kassa.db"), 2);
    EXPECT_EQ(aantalRijen(bedrijf, "Btw.db"), 3);
    EXPECT_EQ(aantalRijen(p.template_, "art.DB"), 0) << "the template company stays empty";
    EXPECT_EQ(aantalRijen(p.zovReken, "Systeem.db"), 1);
    EXPECT_TRUE(lees(p.programma + "/Kassa.ini").contains("BEDRIJFSNAAM=Demo Versmarkt\r\n"));

    // The demo's rows are the user's once made: a refresh keeps changes and adds no second copy.
    {
        pel::db::Table t;
        t.setDatabaseName(bedrijf);
        t.setTableName("art.DB");
        t.open();
        t.deleteRecord();
    }
    // Counted after the deletion: if the refresh put the deleted article back, the count would be
    // one higher.
    const qint64 artikelen = aantalRijen(bedrijf, "art.DB");
    MaakDemoInstallatie(p.basis);
    EXPECT_EQ(aantalRijen(bedrijf, "art.DB"), artikelen);
    EXPECT_EQ(aantalRijen(p.data, "bdrksn.DB"), 1);
    EXPECT_EQ(aantalRijen(p.zovReken, "Systeem.db"), 1);
}

TEST(Installatie, OnschrijfbareMapGeeftNederlandseFout) {
    QTemporaryDir dir;
    // A plain file where a folder is needed makes the creation fail for every user, also one to
    // whom write permissions do not apply.
    schrijf(dir.path() + "/bestand", "x");
    try {
        MaakInstallatie(dir.path() + "/bestand/inst");
        FAIL() << "expected an error";
    } catch (const InstallatieFout& e) {
        // Compares just the start of the Dutch message, so the text after it is left open.
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Kan de map ")) << e.what();
    }
}
