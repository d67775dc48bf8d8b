#include "core/bedrijven.h"
#include "core/images.h"
#include "core/tabeldefinities.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/image/picture.h"
#include "platform/report/printercatalogue.h"
#include "platform/system/inifile.h"
#include "platform/system/platformsettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

QByteArray lees(const QString& pad) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schrijf(const QString& pad, const QByteArray& inhoud) {
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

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
    EXPECT_EQ(QFileInfo(pad).fileName(), def.name) << "the file keeps the table's own name";
    const auto gelezen = pel::db::readTableDef(pad);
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

// Colours alike, allowing for JPEG's loss.
bool bijna(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// The names of every picture the main window's image holder looks for.
QStringList plaatjeNamen() {
    const TImagesForm plaatjes{QString()};
    QStringList namen{"Achtergrond", plaatjes.ZovLogo().Naam};
    for (const char* soort : {"G", "K", "B", "V"})
        for (const auto& logo : plaatjes.LogosVoor(soort))
            namen << logo.Naam;
    return namen;
}

QStringList bestandenVan(const QString& map, const QString& naam) {
    return QDir(map).entryList({naam + ".*"}, QDir::Files);
}

} // namespace

TEST(Installatie, TabellenVolgensHunDefinitiesOpHunPlaats) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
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
    EXPECT_EQ(config.aliasPath("ruvobedrijven"), p.data);
    EXPECT_EQ(config.aliasPath("ZovReken"), p.zovReken);
    // The base folder is the template path without "\Data\Default" (13 characters).
    EXPECT_EQ(config.aliasPath("RuvoDatabase").chopped(13), p.basis);
    EXPECT_TRUE(config.initValue("LOCAL SHARE").isEmpty()) << "no INIT section by default";
}

// Every program of the installation shares the base folder as its network control folder, also
// after the installation moved and was refreshed.
TEST(Installatie, NetwerkmapIsDeBasismap) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    {
        pel::db::EngineConfig config(p.engineConfig);
        EXPECT_EQ(config.netDir(), p.basis);
        config.setNetDir(dir.path() + "/oud");
        config.save();
    }
    MaakInstallatie(p.basis);
    EXPECT_EQ(pel::db::EngineConfig(p.engineConfig).netDir(), p.basis);
}

TEST(Installatie, InstellingenMetStandaardwaarden) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    const QByteArray kassa = lees(p.programma + "/Kassa.ini");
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
    ASSERT_TRUE(QFile::remove(pel::db::resolveTablePath(p.template_, "Kassa.db")));
    // A user's own values and layout, a key in other case and a section of their own.
    schrijf(p.programma + "/Kassa.ini", "; eigen\r\n[digi]\r\nnieuwedriver=JA\r\n\r\n[EIGEN]\r\nX= 1 \r\n");
    MaakInstallatie(p.basis);
    EXPECT_EQ(aantalRijen(p.template_, "Btw.db"), 1);
    EXPECT_TRUE(pel::db::tableExists(pel::db::resolveTablePath(p.template_, "Kassa.db")));
    const QByteArray kassa = lees(p.programma + "/Kassa.ini");
    EXPECT_TRUE(kassa.startsWith("; eigen\r\n[digi]\r\nnieuwedriver=JA\r\nDRIVERPAD=")) << kassa.constData();
    EXPECT_FALSE(kassa.contains("NIEUWEDRIVER=NEE"));
    EXPECT_TRUE(kassa.contains("\r\n[EIGEN]\r\nX= 1 \r\n"));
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
    const qint64 artikelen = aantalRijen(bedrijf, "art.DB");
    MaakDemoInstallatie(p.basis);
    EXPECT_EQ(aantalRijen(bedrijf, "art.DB"), artikelen);
    EXPECT_EQ(aantalRijen(p.data, "bdrksn.DB"), 1);
    EXPECT_EQ(aantalRijen(p.zovReken, "Systeem.db"), 1);
}

// A company made before a table came gets it at the next refresh, in every company of the list,
// and keeps the rows of its other tables; a listed company whose folder is gone gets none (but its
// head-office batch folder).
TEST(Installatie, VernieuwenMaaktOntbrekendeTabellenInElkBedrijf) {
    QTemporaryDir dir;
    const auto p = MaakDemoInstallatie(dir.path() + "/demo");
    const QString bedrijf = p.data + "/1";
    const qint64 artikelen = aantalRijen(bedrijf, "art.DB");
    {
        pel::db::Table t;
        t.setDatabaseName(p.data);
        t.setTableName("bdrksn.DB");
        t.open();
        for (int nummer : {2, 3}) {
            t.append();
            t.fieldByName("Nummer").setValue(nummer);
            t.fieldByName("Naam").setValue(QStringLiteral("Bedrijf %1").arg(nummer));
            t.post();
        }
    }
    ASSERT_TRUE(QDir().mkpath(p.data + "/2"));
    for (const char* naam : {"KasDgOmz.db", "KasBnRgl.db", "KasOrdHf.db"})
        ASSERT_TRUE(QFile::remove(pel::db::resolveTablePath(bedrijf, naam)));
    MaakInstallatie(p.basis);
    for (const char* map : {"/1", "/2"})
        for (const auto& def : TabelDefinities(TabelPlaats::Bedrijf))
            verwachtDefinitie(p.data + map, def);
    EXPECT_EQ(aantalRijen(bedrijf, "art.DB"), artikelen);
    EXPECT_FALSE(QFileInfo::exists(p.data + "/3"));
    // Every company of the list has its head-office batch folder, with or without a data folder.
    for (const char* map : {"/bin/1", "/bin/2", "/bin/3"})
        EXPECT_TRUE(QFileInfo(p.basis + map).isDir()) << map;
}

// The head-office batch folders go under "bin" by default, or under the folder set in "Kassa.ini".
TEST(Installatie, BatchmapPerBedrijf) {
    QTemporaryDir dir;
    const auto p = MaakDemoInstallatie(dir.path() + "/demo");
    EXPECT_TRUE(QFileInfo(p.basis + "/bin/1").isDir());
    EXPECT_TRUE(lees(p.programma + "/Kassa.ini").contains("[FILIAAL]\r\nBATCHMAP=\r\n"));
    pel::sys::IniFile(p.programma + "/Kassa.ini").writeString("FILIAAL", "BATCHMAP", p.basis + "/Hoofdkantoor");
    MaakInstallatie(p.basis);
    EXPECT_TRUE(QFileInfo(p.basis + "/Hoofdkantoor/1").isDir());
}

// A real installation finds the drivers' windows on the X11 display; a new demo, whose substitute
// drivers register their titles, reads the title registry alone. Made over a real one, the demo
// adds its registry and keeps the shop's back end, whose X11 windows come with the registry's.
TEST(Installatie, TitelRegisterAlleenVoorDeDemo) {
    QTemporaryDir dir;
    const auto echt = MaakInstallatie(dir.path() + "/echt");
    const auto s = pel::sys::PlatformSettings::load(echt.platformIni);
    EXPECT_EQ(s.titleBackend, pel::sys::PlatformSettings::TitleBackend::X11);
    EXPECT_TRUE(s.titleRegistry.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(echt.titels));

    for (const auto& [basis, backend] :
         {std::pair{dir.path() + "/demo", pel::sys::PlatformSettings::TitleBackend::Registry},
          std::pair{echt.basis, pel::sys::PlatformSettings::TitleBackend::X11}}) {
        SCOPED_TRACE(basis.toStdString());
        for (int keer = 0; keer < 2; ++keer) {
            const auto demo = MaakDemoInstallatie(basis);
            const auto d = pel::sys::PlatformSettings::load(demo.platformIni);
            EXPECT_EQ(d.titleBackend, backend);
            EXPECT_EQ(d.titleRegistry, demo.titels);
            EXPECT_TRUE(QFileInfo(demo.titels).isDir());
        }
    }
}

// The drivers run in the installation's own wine prefix: platform.ini names it, the base folder
// lies on a drive of its own (so the older DIGI driver in its Kassa folder has a drive path), and
// the prefix's drive_c is the installation's C with every other drive in dosdevices. What a shop
// set stays: its runner, its drives, its title back end, its real drivers.
TEST(Installatie, WinePrefixVanDeInstallatie) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/echt");
    auto s = pel::sys::PlatformSettings::load(p.platformIni);
    EXPECT_EQ(s.compatRunner, "wine");
    EXPECT_EQ(s.winePrefix, p.basis + "/Wine");
    EXPECT_EQ(s.drives.value('C'), p.basis + "/C");
    EXPECT_EQ(s.drives.value('P'), p.basis);
    EXPECT_FALSE(QFileInfo::exists(p.winePrefix)); // laid out by the tool, not by every refresh

    // Without wine's initialisation (the tool's --zonder-wine) the layout is made all the same.
    QDir().mkpath(dir.path() + "/schijf-d");
    pel::sys::IniFile(p.platformIni, pel::sys::IniFile::Encoding::Utf8)
        .writeString("Drives", "D", dir.path() + "/schijf-d");
    EXPECT_TRUE(MaakWinePrefix(p, false).contains("niet geïnitialiseerd"));
    EXPECT_EQ(QFileInfo(p.winePrefix + "/drive_c").canonicalFilePath(), QFileInfo(p.basis + "/C").canonicalFilePath());
    EXPECT_EQ(QFileInfo(p.winePrefix + "/dosdevices/d:").symLinkTarget(), dir.path() + "/schijf-d");
    EXPECT_EQ(QFileInfo(p.winePrefix + "/dosdevices/p:").symLinkTarget(), p.basis);

    // A shop's own settings and real driver stay through a refresh and a demo over it.
    pel::sys::IniFile ini(p.platformIni, pel::sys::IniFile::Encoding::Utf8);
    ini.writeString("Programs", "CompatRunner", "/opt/wine/bin/wine");
    QDir().mkpath(p.basis + "/C/MX100");
    QFile echteDriver(p.basis + "/C/MX100/rt_comms.exe");
    ASSERT_TRUE(echteDriver.open(QIODevice::WriteOnly));
    echteDriver.write("MZ");
    echteDriver.close();
    const QString tillsim = qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
    MaakInstallatie(p.basis);
    MaakDemoInstallatie(p.basis, tillsim);
    s = pel::sys::PlatformSettings::load(p.platformIni);
    EXPECT_EQ(s.compatRunner, "/opt/wine/bin/wine");
    EXPECT_EQ(s.drives.value('D'), dir.path() + "/schijf-d");
    EXPECT_EQ(s.titleBackend, pel::sys::PlatformSettings::TitleBackend::X11);
    EXPECT_FALSE(QFileInfo(p.basis + "/C/MX100/rt_comms").exists()); // no substitute beside the real one
    EXPECT_TRUE(QFileInfo(p.basis + "/C/MX100/rt_trans").isSymLink()); // the rest of the demo is there
    EXPECT_EQ(lees(p.basis + "/C/MX100/rt_comms.exe"), "MZ");

    // A base folder that a drive holds already gets no letter of its own.
    QDir().mkpath(dir.path() + "/schijf-d/winkel");
    pel::sys::IniFile(dir.path() + "/schijf-d/winkel/platform.ini", pel::sys::IniFile::Encoding::Utf8)
        .writeString("Drives", "D", dir.path() + "/schijf-d");
    const auto onder = MaakInstallatie(dir.path() + "/schijf-d/winkel");
    EXPECT_FALSE(pel::sys::PlatformSettings::load(onder.platformIni).drives.contains('P'));

    // Bad folders: a prefix that is a file, a drive_c that is another folder.
    const auto fout = [&](const InstallatiePaden& paden) {
        try {
            MaakWinePrefix(paden, false);
        } catch (const InstallatieFout& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    const auto b = MaakInstallatie(dir.path() + "/bestand");
    QFile bestand(b.winePrefix);
    ASSERT_TRUE(bestand.open(QIODevice::WriteOnly));
    bestand.close();
    EXPECT_TRUE(fout(b).contains("is een bestand, geen map")) << fout(b).toStdString();
    const auto a = MaakInstallatie(dir.path() + "/ander");
    QDir().mkpath(a.winePrefix);
    ASSERT_TRUE(QFile::link(dir.path() + "/schijf-d", a.winePrefix + "/drive_c"));
    EXPECT_TRUE(fout(a).contains("is niet station C van de installatie")) << fout(a).toStdString();
}

// The demo brings printers of its own (one with three slots), so that the printer choice works
// without a print server; an installation that names a catalogue keeps it. Its company has promotions.
TEST(Installatie, DemoMetEigenPrintersEnActieprijzen) {
    QTemporaryDir dir;
    const auto demo = MaakDemoInstallatie(dir.path() + "/demo");
    const QString catalogus = pel::sys::PlatformSettings::load(demo.platformIni).printerCatalogue;
    ASSERT_FALSE(catalogus.isEmpty());
    const auto printers = pel::report::FixedPrinterCatalogue::load(catalogus);
    EXPECT_EQ(printers->printerNames(), (QStringList{"Kantoorprinter", "Etikettenprinter"}));
    EXPECT_EQ(printers->defaultPrinterName(), "Kantoorprinter");
    EXPECT_EQ(printers->paperBins("Kantoorprinter").size(), 3u);
    EXPECT_EQ(aantalRijen(demo.data + "/1", "artprsac.db"), 2);

    const auto echt = MaakInstallatie(dir.path() + "/echt");
    EXPECT_TRUE(pel::sys::PlatformSettings::load(echt.platformIni).printerCatalogue.isEmpty());
    QFile ini(echt.platformIni);
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\r\n[Printers]\r\nCatalogue=/elders/printers.ini\r\n");
    ini.close();
    MaakDemoInstallatie(echt.basis);
    EXPECT_EQ(pel::sys::PlatformSettings::load(echt.platformIni).printerCatalogue, "/elders/printers.ini");
    EXPECT_FALSE(QFileInfo::exists(echt.basis + "/Printers.ini"));
}

// The demo company's folder is stored as the company maintenance stores a company it makes.
TEST(Installatie, DemoBedrijfsmapAlsDeBedrijfsonderhoud) {
    QTemporaryDir dir;
    const auto p = MaakDemoInstallatie(dir.path() + "/demo");
    pel::db::Table t;
    t.setDatabaseName(p.data);
    t.setTableName("bdrksn.DB");
    t.open();
    ASSERT_TRUE(t.findKey({1}));
    const QString opgeslagen = t.fieldByName("RuvoDirectory").asString();
    EXPECT_EQ(opgeslagen, BedrijfsDataDirectory(p.basis, 1).left(60));
    EXPECT_FALSE(opgeslagen.contains('\\')) << opgeslagen.toStdString();
    EXPECT_TRUE(QFileInfo(p.data + "/1").isDir());
}

TEST(Installatie, OnschrijfbareMapGeeftNederlandseFout) {
    QTemporaryDir dir;
    schrijf(dir.path() + "/bestand", "x");
    try {
        MaakInstallatie(dir.path() + "/bestand/inst");
        FAIL() << "expected an error";
    } catch (const InstallatieFout& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Kan de map ")) << e.what();
    }
}

TEST(Installatie, PlaatjesVoorHetHoofdscherm) {
    QTemporaryDir dir;
    const auto p = MaakDemoInstallatie(dir.path() + "/demo");
    const QStringList namen = plaatjeNamen();
    ASSERT_GE(namen.size(), 8);
    int gifs = 0;
    for (const QString& naam : namen) {
        SCOPED_TRACE(naam.toStdString());
        const QStringList bestanden = bestandenVan(p.plaatjes, naam);
        ASSERT_EQ(bestanden.size(), 1) << bestanden.join(' ').toStdString();
        gifs += bestanden[0].endsWith(".gif");
        const QByteArray inhoud = lees(p.plaatjes + "/" + bestanden[0]);
        const auto d = pel::image::decodePicture(inhoud);
        ASSERT_FALSE(d.image.isNull()) << d.error.toStdString();
        if (naam == "Achtergrond") {
            EXPECT_TRUE(pel::image::isJpeg(inhoud)) << "the background goes through libjpeg";
            EXPECT_EQ(d.image.size(), QSize(1021, 686));
            continue;
        }
        // Each logo has a frame, so its corners match when the file decodes to its last row.
        const QImage& b = d.image;
        const QRgb hoek = b.pixel(0, 0);
        for (const QPoint pt :
             {QPoint(b.width() - 1, 0), QPoint(0, b.height() - 1), QPoint(b.width() - 1, b.height() - 1)})
            EXPECT_TRUE(bijna(b.pixel(pt), hoek)) << pt.x() << "," << pt.y();
        EXPECT_FALSE(bijna(b.pixel(b.width() / 2, b.height() / 2), hoek) &&
                     bijna(b.pixel(b.width() / 6, b.height() / 2), hoek))
            << "not a blank picture";
    }
    EXPECT_GE(gifs, 1);

    // The main window's holder takes the installed pictures instead of its drawn stand-ins, and
    // the demo's trade kind has logos.
    const TImagesForm geinstalleerd(p.plaatjes);
    const TImagesForm standIn{QString()};
    EXPECT_TRUE(geinstalleerd.Fouten().isEmpty()) << geinstalleerd.Fouten().join('\n').toStdString();
    EXPECT_NE(geinstalleerd.Achtergrond().toImage(), standIn.Achtergrond().toImage());
    pel::db::Table systeem;
    systeem.setDatabaseName(p.zovReken);
    systeem.setTableName("Systeem.db");
    systeem.open();
    const QString soort = systeem.fieldByName("Soort").asString();
    const auto logos = geinstalleerd.LogosVoor(soort);
    ASSERT_FALSE(logos.empty()) << soort.toStdString();
    EXPECT_NE(logos[0].Beeld.toImage(), standIn.LogosVoor(soort)[0].Beeld.toImage());
}

// A refresh puts back a missing picture but keeps the user's own, also one of another format.
TEST(Installatie, VernieuwenBehoudtEigenPlaatjes) {
    QTemporaryDir dir;
    const auto p = MaakInstallatie(dir.path() + "/inst");
    const auto eigen = [](const QString& pad, const char* formaat) {
        QImage beeld(40, 30, QImage::Format_RGB32);
        beeld.fill(Qt::red);
        QImageWriter w(pad, formaat);
        EXPECT_TRUE(w.write(beeld)) << pad.toStdString();
        return lees(pad);
    };
    const QByteArray achtergrond = eigen(p.plaatjes + "/Achtergrond.jpg", "jpeg");
    const QString g1 = bestandenVan(p.plaatjes, "G1Logo").value(0);
    ASSERT_TRUE(QFile::remove(p.plaatjes + "/" + g1));
    const QByteArray logo = eigen(p.plaatjes + "/G1Logo.jpeg", "jpeg");
    const QString k1 = bestandenVan(p.plaatjes, "K1Logo").value(0);
    ASSERT_TRUE(QFile::remove(p.plaatjes + "/" + k1));

    MaakInstallatie(p.basis);
    EXPECT_EQ(lees(p.plaatjes + "/Achtergrond.jpg"), achtergrond);
    EXPECT_EQ(bestandenVan(p.plaatjes, "G1Logo"), QStringList{"G1Logo.jpeg"});
    EXPECT_EQ(lees(p.plaatjes + "/G1Logo.jpeg"), logo);
    EXPECT_EQ(bestandenVan(p.plaatjes, "K1Logo"), QStringList{k1});
}

// Every driver path of the demo runs tillsim; the Macchi till is the loopback listener; a real
// installation gets the new keys with their defaults and no drivers of ours.
TEST(Installatie, DemoDriversZijnTillsimOpElkDriverpad) {
    const QString tillsim = qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/tillsim/tillsim";
    QTemporaryDir dir;
    const auto echt = MaakInstallatie(dir.path() + "/echt");
    const QByteArray kassa = lees(echt.programma + "/Kassa.ini");
    EXPECT_TRUE(kassa.contains("[MACCHI]\r\nADRES=\r\n")) << kassa.constData();
    EXPECT_TRUE(kassa.contains("[COMMUNICATIE]\r\nMAXWACHTTIJD=600\r\n"));
    EXPECT_FALSE(QFileInfo::exists(echt.basis + "/Kassa/UNIV_DRIVER_IND"));

    for (int keer = 0; keer < 2; ++keer) { // a refresh points the links at the tillsim given again
        const auto p = MaakDemoInstallatie(dir.path() + "/demo", tillsim);
        for (const QString& driver :
             {QString("Kassa/UNIV_DRIVER_IND"), QString("C/program files/dec/digidrv/digidrv"),
              QString("C/MX100/rt_comms"), QString("C/program files/Tec/DCOMbe32/DCombe32cmd.exe"),
              QString("C/BIZERBA/SEND.BAT"), QString("C/BIZERBA/Omzet.bat"), QString("C/BIZERBA/Omzetl.bat"),
              QString("C/BIZERBA/Winkel.bat"), QString("C/CAS/Omzet.bat"), QString("C/CAS/Omzetl.bat"),
              QString("C/CAS/Winkel.bat"), QString("C/Weda/RMS"), QString("C/Maxima/WMPLW.exe"),
              QString("C/Maxima/WMACVNR.exe"), QString("C/Maxima/WMACPLR.exe"), QString("C/Maxima/WMCLRGT.exe"),
              QString("C/Maxima/WMTOTIK.exe"), QString("C/Mettler/TransLR.exe")}) {
            const QFileInfo link(p.basis + "/" + driver);
            EXPECT_TRUE(link.isSymLink()) << driver.toStdString();
            EXPECT_EQ(link.symLinkTarget(), QFileInfo(tillsim).absoluteFilePath()) << driver.toStdString();
        }
        for (const QString& map : {QString("C/program files/dec/digidrv/in"), QString("C/program files/Mettler Toledo/LogFiles"),
                                   QString("C/Macchi"), QString("C/TEC"), QString("C/MX100/Historie")})
            EXPECT_TRUE(QFileInfo(p.basis + "/" + map).isDir()) << map.toStdString();
        EXPECT_TRUE(lees(p.programma + "/Kassa.ini").contains("[MACCHI]\r\nADRES=127.0.0.1\r\n"));
        EXPECT_TRUE(QFileInfo(p.tillsimScenario).isFile());
        for (const char* kassa : {"kassa1", "kassa2", "kassa3", "kassa4", "kassa5", "kassa6", "kassa7", "kassa8"})
            EXPECT_TRUE(QFileInfo(p.basis + "/Tillsim/" + kassa + ".sales").isFile()) << kassa << ": a till's register";
        for (const QString& opdracht : {QString("lees-winkeltotaal.txt"), QString("lees-trans.txt"), QString("nul-omzet.txt")})
            EXPECT_TRUE(QFileInfo(p.basis + "/C/Mettler/" + opdracht).isFile()) << opdracht.toStdString();
        EXPECT_TRUE(QFileInfo(p.basis + "/C/Mettler/historie").isDir());
        EXPECT_TRUE(QFileInfo(p.tillsimJournaal).isDir());
    }
}

// The archivers are links to pelmora-archiver (a real archiver put there stays); the online
// backup's settings go into [BACKUP] of "Ruvo.ini", given values replacing old ones, and the
// password, read by the tool from its standard input, only into the credentials file.
TEST(Installatie, InpakProgrammasEnOnlineBackup) {
    QTemporaryDir dir;
    const InstallatiePaden p = MaakInstallatie(dir.path() + "/inst");
    schrijf(p.programma + "/rar32", "echt");
    const QString archiver = qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/archiver/pelmora-archiver";
    InstalleerInpakProgrammas(p, archiver);
    EXPECT_EQ(lees(p.programma + "/rar32"), "echt");
    EXPECT_EQ(QFileInfo(p.programma + "/rar64").symLinkTarget(), QFileInfo(archiver).absoluteFilePath());
    EXPECT_EQ(QFileInfo(p.basis + "/bin/arjl").symLinkTarget(), QFileInfo(archiver).absoluteFilePath());

    const pel::sys::IniFile ruvo(p.programma + "/Ruvo.ini");
    EXPECT_EQ(ruvo.readString("BACKUP", "PLATFTP", "?"), "NEE");
    EXPECT_EQ(ruvo.readString("BACKUP", "FTPSERVER", "?"), "");

    QProcess tool;
    tool.start(qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/installatie/pelmora-installatie",
               {p.basis, "--archiver", archiver, "--backup-server", "backup.example.nl:2121", "--backup-gebruiker",
                "winkel", "--backup-klantnummer", "4711", "--backup-platftp", "JA", "--backup-wachtwoord-stdin",
                "--zonder-wine"});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write("Geheim met spaties\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(ruvo.readString("BACKUP", "FTPSERVER"), "backup.example.nl:2121");
    EXPECT_EQ(ruvo.readString("BACKUP", "FTPGEBRUIKER"), "winkel");
    EXPECT_EQ(ruvo.readString("BACKUP", "KLANTNUMMER"), "4711");
    EXPECT_EQ(ruvo.readString("BACKUP", "PLATFTP"), "JA");
    EXPECT_EQ(ruvo.readString("BACKUP", "ONLINEBACKUP"), "NEE");
    const QString wachtwoord = p.programma + "/Backup.wachtwoord";
    EXPECT_EQ(lees(wachtwoord), "Geheim met spaties");
    EXPECT_EQ(QFile::permissions(wachtwoord) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(lees(p.programma + "/Ruvo.ini").contains("Geheim"));
    EXPECT_FALSE(lees(p.programma + "/Kassa.ini").contains("Geheim"));

    // Only what is given changes.
    OnlineBackupWijziging w;
    w.klantNummer = "4712";
    ZetOnlineBackup(p, w);
    EXPECT_EQ(ruvo.readString("BACKUP", "KLANTNUMMER"), "4712");
    EXPECT_EQ(ruvo.readString("BACKUP", "FTPSERVER"), "backup.example.nl:2121");
    EXPECT_EQ(lees(wachtwoord), "Geheim met spaties");
}

// A customer number that is no folder name of its own is refused when it is set, by the tool
// (with a Dutch reason and a non-zero exit, before anything is made or changed) and by the call.
TEST(Installatie, KlantnummerMetPadtekensWordtGeweigerd) {
    QTemporaryDir dir;
    const InstallatiePaden p = MaakInstallatie(dir.path() + "/inst");
    OnlineBackupWijziging goed;
    goed.klantNummer = "4711";
    ZetOnlineBackup(p, goed);
    const QString ruvo = lees(p.programma + "/Ruvo.ini");
    const QString tool = qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/installatie/pelmora-installatie";
    for (const char* nummer : {"../4711", "a/b", "..", "a\\b", "4711/"}) {
        SCOPED_TRACE(nummer);
        for (const QString& map : {p.basis, dir.path() + "/nieuw"}) {
            QProcess proces;
            proces.start(tool, {map, "--backup-klantnummer", nummer, "--backup-gebruiker", "ander"});
            ASSERT_TRUE(proces.waitForFinished(60000));
            EXPECT_NE(proces.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(proces.readAllStandardError()).trimmed(),
                      QString("Het klantnummer \"%1\" (--backup-klantnummer) mag geen \"/\", \"\\\" of \"..\" "
                              "bevatten. Er is niets gewijzigd.")
                          .arg(nummer));
        }
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nieuw")) << "nothing made";
        OnlineBackupWijziging w;
        w.klantNummer = QString(nummer);
        w.gebruiker = "ander";
        EXPECT_THROW(ZetOnlineBackup(p, w), InstallatieFout);
        EXPECT_EQ(lees(p.programma + "/Ruvo.ini"), ruvo) << "nothing changed";
    }
}

// Tabelkijk and Tabelherstel in "bin": links made anew with every run of the tool (by default to the
// programs built beside it), a real program put there left alone.
TEST(Installatie, DatabaseProgrammasInBin) {
    QTemporaryDir dir;
    const InstallatiePaden p = MaakInstallatie(dir.path() + "/inst");
    const QString bouw = qEnvironmentVariable("PELMORA_BUILD_DIR");
    const QString tabelkijk = bouw + "/src/app/tabelkijk/Tabelkijk";
    const QString tabelherstel = bouw + "/tools/tabelherstel/Tabelherstel";
    QFile::link(dir.path() + "/oud", p.basis + "/bin/Tabelkijk"); // a stale link of an earlier run
    QProcess tool;
    tool.start(bouw + "/tools/installatie/pelmora-installatie", {p.basis, "--zonder-wine"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(QFileInfo(p.basis + "/bin/Tabelkijk").canonicalFilePath(), QFileInfo(tabelkijk).canonicalFilePath());
    EXPECT_EQ(QFileInfo(p.basis + "/bin/Tabelherstel").canonicalFilePath(),
              QFileInfo(tabelherstel).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(p.basis + "/bin/Tabelherstel").isExecutable());

    QFile::remove(p.basis + "/bin/Tabelherstel");
    schrijf(p.basis + "/bin/Tabelherstel", "eigen");
    InstalleerDatabaseProgrammas(p, tabelherstel, tabelkijk);
    EXPECT_EQ(lees(p.basis + "/bin/Tabelherstel"), "eigen");
    EXPECT_EQ(QFileInfo(p.basis + "/bin/Tabelkijk").canonicalFilePath(), QFileInfo(tabelherstel).canonicalFilePath());
}
