#include "installatie/installatie.h"

#include "core/backup.h"
#include "core/hoofdkantoorbatch.h"
#include "core/bedrijven.h"
#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/wine.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

struct Instelling {
    const char* sectie;
    const char* sleutel;
    QString waarde;
};

// The keys that the program reads from "Kassa.ini", with the defaults the screens assume.
QList<Instelling> kassaIniStandaard() {
    return {
        {"BEDRIJF", "BEDRIJFSNAAM", ""},
        {"DEFAULTS", "PW", ""}, // empty: no login at start
        {"DEFAULTS", "PUNTEN", "0"},
        {"AUTOMATISCH", "AUTOMATISCHOPHALEN", "N"},
        {"AUTOMATISCH", "TIJDOPHALEN1", "23:00"},
        {"AUTOMATISCH", "DAGAFSLUITING1", "J"},
        {"AUTOMATISCH", "TIJDOPHALEN2", "00:00"},
        {"AUTOMATISCH", "DAGAFSLUITING2", "N"},
        {"AUTOMATISCH", "TIJDOPHALEN3", "00:00"},
        {"AUTOMATISCH", "DAGAFSLUITING3", "N"},
        {"AUTOMATISCH", "ACTIEPRIJZENMEESTUREN", "N"},
        {"LETTERTYPE", "PLUOMSCHRIJVING", "8"},
        {"LETTERTYPE", "PLUEXTRAOMSCHRIJVING", "3"},
        {"LETTERTYPE", "INGREDIENTOMSCHRIJVING", "3"},
        {"ARTIKEL", "EXTRAOMSCHRIJVING", "NEE"},
        {"DIGI", "NIEUWEDRIVER", "NEE"},
        {"DIGI", "DRIVERPAD", "c:\\program files\\dec\\digidrv"},
        {"DIGI", "REALTIMEBUFFER", "NEE"},
        {"DIGI", "SM70", "NEE"},
        {"DIGI", "CONTROLESM70", "JA"},
        {"DIGI", "BEDIENDESM70", "JA"},
        {"DIGI", "NULSTELBEVESTIGING", "NEE"},
        {"DIGI", "KELMARIS", "NEE"},
        {"BERKEL", "REALTIMEBUFFER", "NEE"},
        {"TEC", "REALTIMEBUFFER", "NEE"},
        {"MAXIMA", "REALTIMEBUFFER", "NEE"},
        {"MAXIMA", "AANTALPLUS", "2000"},
        {"MAXIMA", "AANTALBED", "59"},
        {"METTLER", "DRIVERPAD", "C:\\Program Files\\Mettler Toledo\\LogFiles"},
        {"MACCHI", "ADRES", ""}, // the Macchi till's network address: the shop's own
        {"COMMUNICATIE", "MAXWACHTTIJD", "600"}, // seconds a driver may take before it counts as failed
        {"BIZERBA", "STOP", "NEE"},
        {"WEDA", "TORVALE", "NEE"},
        {"OMZETTEN", "OMZETCSV", "NEE"},
        {"OMZETTEN", "ANALYSEALLEPLUS", "NEE"},
        {"FILIAAL", "BATCHMAP", ""}, // the folder of the companies' head-office batch folders; empty: "bin"
    };
}

QList<Instelling> ruvoIniStandaard() {
    return {
        {"QUANDELIJN", "QUANDELIJN", "NEE"},
        {"QUANDELIJN", "EMAILHOOFD", "NEE"},
        {"QUANDELIJN", "EMAILADRESHOOFD", ""},
        {"SORVAK", "SORVAK", "NEE"},
        {"SORVAK", "PADKASSABONNEN", "C:\\"},
        {"BACKUP", "ONLINEBACKUP", "NEE"},
        // The online backup's server, account, customer folder and TLS rules; the password lives in
        // "Backup.wachtwoord" (ZetOnlineBackup).
        {"BACKUP", "FTPSERVER", ""},
        {"BACKUP", "FTPGEBRUIKER", ""},
        {"BACKUP", "KLANTNUMMER", ""},
        {"BACKUP", "PLATFTP", "NEE"},
        {"BACKUP", "CABESTAND", ""},
        {"KASSA", "KASSA", "NEE"},
        {"AFDRUKKEN", "CSV", "NEE"},
    };
}

QString sectieVan(const QString& regel) {
    const QString r = regel.trimmed();
    if (r.startsWith(QLatin1Char('[')) && r.endsWith(QLatin1Char(']')))
        return r.mid(1, r.size() - 2).trimmed();
    return {};
}

QString sleutelVan(const QString& regel) {
    const int is = regel.indexOf(QLatin1Char('='));
    return is < 0 ? QString() : regel.left(is).trimmed();
}

void schrijfBestand(const QString& pad, const QByteArray& inhoud) {
    QSaveFile f(pad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhoud) != inhoud.size() || !f.commit())
        throw InstallatieFout(QStringLiteral("Kan het bestand %1 niet schrijven.").arg(pad));
}

// Adds the settings that the file lacks (sections and keys compared without regard to case, as the
// program reads them); with overschrijven the given values replace existing ones. Lines that are
// not touched stay exactly as they were. The file is CR LF text, byte for byte as it was read
// (Kassa.ini and Ruvo.ini: the values written here are plain ASCII) or UTF-8 (the platform settings,
// which hold host folders).
enum class Codering { Bytes, Utf8 };
void vulIniAan(const QString& pad, const QList<Instelling>& instellingen, bool overschrijven = false,
               Codering codering = Codering::Bytes) {
    const auto decodeer = [codering](const QByteArray& b) {
        return codering == Codering::Utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b);
    };
    const auto codeer = [codering](const QString& s) {
        return codering == Codering::Utf8 ? s.toUtf8() : s.toLatin1();
    };
    QStringList regels;
    QFile f(pad);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw InstallatieFout(QStringLiteral("Kan het bestand %1 niet lezen.").arg(pad));
        QString tekst = decodeer(f.readAll());
        tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        regels = tekst.split(QLatin1Char('\n'));
        if (!regels.isEmpty() && regels.last().isEmpty())
            regels.removeLast();
        f.close();
    }
    const QStringList origineel = regels;
    for (const auto& i : instellingen) {
        const QString sectie = QString::fromLatin1(i.sectie);
        const QString sleutel = QString::fromLatin1(i.sleutel);
        const QString nieuweRegel = sleutel + QLatin1Char('=') + i.waarde;
        int sectieRegel = -1;
        int eindeSectie = -1; // line after the last non-empty line of the section
        int gevonden = -1;
        for (int r = 0; r < regels.size(); ++r) {
            const QString s = sectieVan(regels[r]);
            if (!s.isEmpty()) {
                if (sectieRegel >= 0)
                    break;
                if (s.compare(sectie, Qt::CaseInsensitive) == 0) {
                    sectieRegel = r;
                    eindeSectie = r + 1;
                }
                continue;
            }
            if (sectieRegel < 0)
                continue;
            if (!regels[r].trimmed().isEmpty())
                eindeSectie = r + 1;
            if (gevonden < 0 && sleutelVan(regels[r]).compare(sleutel, Qt::CaseInsensitive) == 0)
                gevonden = r;
        }
        if (gevonden >= 0) {
            if (overschrijven)
                regels[gevonden] = nieuweRegel;
        } else if (sectieRegel >= 0) {
            regels.insert(eindeSectie, nieuweRegel);
        } else {
            if (!regels.isEmpty() && !regels.last().trimmed().isEmpty())
                regels.append(QString());
            regels.append(QLatin1Char('[') + sectie + QLatin1Char(']'));
            regels.append(nieuweRegel);
        }
    }
    if (f.exists() && regels == origineel)
        return;
    QByteArray inhoud;
    for (const auto& r : regels)
        inhoud += codeer(r) + "\r\n";
    schrijfBestand(pad, inhoud);
}

void maakMap(const QString& pad) {
    if (!QDir().mkpath(pad))
        throw InstallatieFout(QStringLiteral("Kan de map %1 niet aanmaken.").arg(pad));
}

void maakTabellen(const QString& map, TabelPlaats plaats) {
    for (const auto& def : TabelDefinities(plaats)) {
        const QString pad = pel::db::resolveTablePath(map, def.name);
        if (!pel::db::tableExists(pad))
            pel::db::createTable(pad, def);
    }
}

// The numbers of the companies in the company list.
QList<int> bedrijfsNummers(const InstallatiePaden& p) {
    QList<int> nummers;
    pel::db::Table t;
    t.setDatabaseName(p.data);
    t.setTableName(QStringLiteral("bdrksn.DB"));
    t.open();
    for (t.first(); !t.eof(); t.next())
        nummers << t.fieldByName(QStringLiteral("Nummer")).asInteger();
    t.close();
    return nummers;
}

// The folders of the companies in the company list that exist.
QStringList bestaandeBedrijfsMappen(const InstallatiePaden& p) {
    QStringList mappen;
    for (const int nummer : bedrijfsNummers(p)) {
        try {
            const QString map = BedrijfsDataDirectory(p.basis, nummer);
            if (QFileInfo(map).isDir())
                mappen << map;
        } catch (const pel::sys::PathError&) {
            // not a folder of this machine: nothing to refresh there
        }
    }
    return mappen;
}

// The head-office batch folder of every company in the company list.
void maakBatchMappen(const InstallatiePaden& p) {
    for (const int nummer : bedrijfsNummers(p)) {
        const QString map = BatchMapHoofdkantoor(p.basis, p.programma, nummer);
        if (!map.isEmpty())
            maakMap(map);
    }
}

void zetAlias(pel::db::EngineConfig& config, const QString& alias, const QString& pad) {
    const QStringList params{QStringLiteral("PATH=") + pad};
    if (config.hasAlias(alias))
        config.modifyAlias(alias, params);
    else
        config.addAlias(alias, params);
}

using Rij = QList<QPair<const char*, QVariant>>;

// Appends rows through a table cursor, so that every value is checked against its field as any
// screen's would be.
void voegRijenToe(const QString& map, const char* tabelNaam, const QList<Rij>& rijen) {
    pel::db::Table t;
    t.setDatabaseName(map);
    t.setTableName(QString::fromLatin1(tabelNaam));
    t.open();
    for (const auto& rij : rijen) {
        t.append();
        for (const auto& [veld, waarde] : rij)
            t.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
        t.post();
    }
    t.close();
}

bool heeftRijen(const QString& map, const char* tabelNaam) {
    pel::db::Table t;
    t.setDatabaseName(map);
    t.setTableName(QString::fromLatin1(tabelNaam));
    t.open();
    const bool leeg = t.isEmpty();
    t.close();
    return !leeg;
}

bool bedrijfBestaat(const QString& dataMap, int nummer) {
    pel::db::Table t;
    t.setDatabaseName(dataMap);
    t.setTableName(QStringLiteral("bdrksn.DB"));
    t.open();
    const bool gevonden = t.findKey({nummer});
    t.close();
    return gevonden;
}

void vulDemoBedrijf(const QString& map) {
    voegRijenToe(map, "prdgpn.DB",
                 {
                     {{"Kode", "10"}, {"Omschrijving", "Vlees"}},
                     {{"Kode", "20"}, {"Omschrijving", "Vleeswaren"}},
                     {{"Kode", "30"}, {"Omschrijving", "Kaas"}},
                 });
    voegRijenToe(map, "artgpn.db",
                 {
                     {{"Kode", "101"}, {"ProduktieGroepKode", "10"}, {"Omschrijving", "Rundvlees"}},
                     {{"Kode", "102"}, {"ProduktieGroepKode", "10"}, {"Omschrijving", "Varkensvlees"}},
                     {{"Kode", "201"}, {"ProduktieGroepKode", "20"}, {"Omschrijving", "Gesneden vleeswaren"}},
                     {{"Kode", "301"}, {"ProduktieGroepKode", "30"}, {"Omschrijving", "Hollandse kaas"}},
                 });
    voegRijenToe(map, "ArtGpnK.db",
                 {
                     {{"Kode", 1}, {"Omschrijving", "Vers vlees"}},
                     {{"Kode", 2}, {"Omschrijving", "Vleeswaren"}},
                     {{"Kode", 3}, {"Omschrijving", "Kaas"}},
                 });
    voegRijenToe(map, "Btw.db",
                 {
                     {{"Kode", 0}, {"Percentage", 0.0}, {"Soort", "N"}},
                     {{"Kode", 1}, {"Percentage", 9.0}, {"Soort", "L"}},
                     {{"Kode", 2}, {"Percentage", 21.0}, {"Soort", "H"}},
                 });
    voegRijenToe(map, "Afreken.db",
                 {
                     {{"Nummer", 1}, {"Omschrijving", "Contant"}, {"LadeGeld", "J"}},
                     {{"Nummer", 2}, {"Omschrijving", "Pinbetaling"}, {"LadeGeld", "N"}},
                 });
    voegRijenToe(map, "Bediende.db",
                 {
                     {{"Nummer", 1}, {"Naam", "Verkoper een"}, {"Mode", "V"}, {"Actief", "J"}},
                     {{"Nummer", 2}, {"Naam", "Verkoper twee"}, {"Mode", "V"}, {"Actief", "J"}},
                     {{"Nummer", 9}, {"Naam", "Training"}, {"Mode", "T"}, {"Actief", "N"}},
                 });
    voegRijenToe(map, "Afdeling.db",
                 {
                     {{"Kode", 1}, {"Omschrijving", "Slagerij"}},
                     {{"Kode", 2}, {"Omschrijving", "Kaas"}},
                 });
    voegRijenToe(map, "debavl.DB",
                 {
                     {{"DebiteurNummer", 1}, {"DebiteurNaam", "Contant"}},
                     {{"DebiteurNummer", 101}, {"DebiteurNaam", "Restaurant De Linde"}, {"AfleverTelefoon", "0301234567"}},
                     {{"DebiteurNummer", 102}, {"DebiteurNaam", "Zorgcentrum Oosterhof"}},
                 });
    voegRijenToe(map, "Lkrant.db", {{{"Kode", "1"}, {"Omschrijving", "Welkom bij de Demo Versmarkt"}}});
    struct Artikel {
        int kode;
        const char* omschrijving;
        const char* groep;
        const char* eenheid;
        double prijs;
        double kostprijs;
        int kassaGroep;
    };
    const Artikel artikelen[] = {
        {1001, "Rundergehakt", "101", "gewicht", 12.95, 7.10, 1},
        {1002, "Biefstuk", "101", "gewicht", 32.50, 19.80, 1},
        {1010, "Varkenshaas", "102", "gewicht", 17.95, 9.40, 1},
        {1011, "Speklapjes", "102", "gewicht", 10.49, 5.20, 1},
        {2001, "Rookvlees", "201", "gewicht", 29.90, 14.00, 2},
        {2002, "Leverworst", "201", "stuks", 2.49, 1.10, 2},
        {3001, "Jong belegen kaas", "301", "gewicht", 14.50, 8.25, 3},
        {3002, "Oude kaas", "301", "gewicht", 18.75, 10.90, 3},
    };
    QList<Rij> artRijen;
    for (const auto& a : artikelen)
        artRijen.append(Rij{{"Kode", a.kode},
                            {"Omschrijving", a.omschrijving},
                            {"Artikelgroepkode", a.groep},
                            {"Eenheid", a.eenheid},
                            {"Verkoopprijs", a.prijs},
                            {"Kostprijs", a.kostprijs},
                            {"BTW", "L"},
                            {"Drogestof", 0},
                            {"THTEtiket", "N"},
                            {"Dagenhoudbaar", 5},
                            {"ArtikelgroepKassa", a.kassaGroep},
                            {"ExportKassa", true},
                            {"NegPlu", "N"},
                            {"Herkomst", "Nederland"},
                            {"MilieukeurLogo", "N"}});
    voegRijenToe(map, "art.DB", artRijen);
    const QDate vandaag = QDate::currentDate();
    Rij actie{{"ArtikelKode", 1001},
              {"VolgNr", 1},
              {"Prijs", 9.95},
              {"Van", vandaag},
              {"TotEnMet", vandaag.addDays(13)},
              {"AlleDagen", "J"}};
    static const char* const dagen[] = {"Dag1", "Dag2", "Dag3", "Dag4", "Dag5", "Dag6", "Dag7"};
    for (const char* dag : dagen)
        actie.append(qMakePair(dag, QVariant(QStringLiteral("J"))));
    // A Saturday offer with a tilt price from one kilo on.
    Rij zaterdag{{"ArtikelKode", 3002},   {"VolgNr", 1},          {"Prijs", 15.95},
                 {"Van", vandaag},        {"TotEnMet", vandaag.addDays(27)},
                 {"KantelPrijs1", 14.50}, {"KantelAantal1", 1000}, {"KantelPrijs2", 0.0},
                 {"KantelAantal2", 0.0}};
    for (int d = 0; d < 7; ++d)
        zaterdag.append(qMakePair(dagen[d], QVariant(d == 5 ? QStringLiteral("J") : QStringLiteral("N"))));
    voegRijenToe(map, "artprsac.db", {actie, zaterdag});
    voegRijenToe(map, "Kassa.db",
                 {
                     {{"KassaNummer", 1},
                      {"KassaLocatie", "Toonbank vlees"},
                      {"Type", "D"},
                      {"Afdeling", 1},
                      {"SchaalNr", 1},
                      {"MachineNr", 1},
                      {"Update", true},
                      {"Omzet", true},
                      {"Facturen", true},
                      {"Result", 0}},
                     {{"KassaNummer", 2},
                      {"KassaLocatie", "Toonbank kaas"},
                      {"Type", "B"},
                      {"Afdeling", 2},
                      {"SchaalNr", 2},
                      {"MachineNr", 2},
                      {"Toetsenbord", "JA"}, // read by its single transactions
                      {"Update", true},
                      {"Omzet", true},
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 3},
                      {"KassaLocatie", "Weegschaal"},
                      {"Type", "M"},
                      {"Afdeling", 1},
                      {"SchaalNr", 3},
                      {"MachineNr", 3},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                     // Read when ticked in the turnover import window, from their registers.
                     {{"KassaNummer", 4},
                      {"KassaLocatie", "Toonbank vleeswaren"},
                      {"Type", "T"},
                      {"Afdeling", 1},
                      {"SchaalNr", 4},
                      {"MachineNr", 4},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 5},
                      {"KassaLocatie", "Weegschaal kaas"},
                      {"Type", "N"},
                      {"Afdeling", 2},
                      {"SchaalNr", 5},
                      {"MachineNr", 5},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 6},
                      {"KassaLocatie", "Weegschaal brood"},
                      {"Type", "Z"},
                      {"Afdeling", 3},
                      {"SchaalNr", 6},
                      {"MachineNr", 6},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 7},
                      {"KassaLocatie", "Weegschaal vis"},
                      {"Type", "W"},
                      {"Afdeling", 3},
                      {"SchaalNr", 7},
                      {"MachineNr", 7},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 8},
                      {"KassaLocatie", "Weegschaal noten"},
                      {"Type", "C"},
                      {"Afdeling", 3},
                      {"SchaalNr", 8},
                      {"MachineNr", 8},
                      {"Update", false},
                      {"Omzet", false},
                      {"Facturen", false},
                      {"Result", 0}},
                 });
}

// --- Pictures of the main window ------------------------------------------------------------------
// Drawn here, so that every installation has its own and nothing is copied from elsewhere. The
// names are the ones the main window's image holder looks for in "Plaatjes".

const QStringList plaatjeExtensies{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".png")};

QFont lettertype(int pixels, bool vet) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(vet);
    return f;
}

void tekenFruit(QPainter& p, QPointF midden, qreal straal, QColor kleur) {
    QRadialGradient glans(midden - QPointF(straal / 3, straal / 3), straal * 1.3);
    glans.setColorAt(0, kleur.lighter(150));
    glans.setColorAt(1, kleur.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(glans);
    p.drawEllipse(midden, straal, straal);
}

// A frame of two pixels along the picture's edges, square to its corners.
void tekenLijst(QPainter& p, const QRect& r, QColor kleur) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 2), kleur);
    p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), kleur);
    p.fillRect(QRect(r.left(), r.top(), 2, r.height()), kleur);
    p.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), kleur);
}

// The main window's background: a market stall between the shortcut buttons on the left and the
// logos on the right, kept dark where the white captions stand.
QImage tekenAchtergrondPlaatje() {
    QImage beeld(1021, 686, QImage::Format_RGB32);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient lucht(0, 0, 0, beeld.height());
    lucht.setColorAt(0, QColor(26, 96, 146));
    lucht.setColorAt(0.62, QColor(15, 58, 96));
    lucht.setColorAt(1, QColor(7, 30, 52));
    p.fillRect(beeld.rect(), lucht);
    for (const auto& [x, y, r] :
         {std::tuple{180.0, 90.0, 260.0}, {620.0, 40.0, 200.0}, {900.0, 620.0, 240.0}}) {
        QRadialGradient licht(QPointF(x, y), r);
        licht.setColorAt(0, QColor(255, 255, 255, 34));
        licht.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(beeld.rect(), licht);
    }

    const qreal links = 340, rechts = 740, breedte = rechts - links;
    // Posts and the counter.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 72, 40));
    p.drawRect(QRectF(links + 12, 170, 12, 330));
    p.drawRect(QRectF(rechts - 24, 170, 12, 330));
    QLinearGradient hout(0, 400, 0, 500);
    hout.setColorAt(0, QColor(168, 112, 62));
    hout.setColorAt(1, QColor(112, 70, 36));
    p.setBrush(hout);
    p.drawRoundedRect(QRectF(links, 400, breedte, 100), 6, 6);
    p.setPen(QPen(QColor(90, 56, 28), 2));
    for (qreal y = 425; y < 500; y += 25)
        p.drawLine(QPointF(links + 4, y), QPointF(rechts - 4, y));

    // The awning: red and white strips with a scalloped edge.
    const int banen = 10;
    const qreal baan = breedte / banen;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < banen; ++i) {
        const QColor kleur = i % 2 ? QColor(246, 244, 236) : QColor(196, 38, 46);
        p.setBrush(kleur);
        const qreal x = links + i * baan;
        QPainterPath strook;
        strook.moveTo(x + baan * 0.15, 118);
        strook.lineTo(x + baan * 0.85, 118);
        strook.lineTo(x + baan, 172);
        strook.lineTo(x, 172);
        strook.closeSubpath();
        p.drawPath(strook);
        p.drawEllipse(QPointF(x + baan / 2, 172), baan / 2, 12);
    }
    p.setBrush(QColor(150, 28, 36));
    p.drawRect(QRectF(links + baan * 0.15, 110, breedte - baan * 0.3, 8));

    // The board with the day's offer.
    p.setBrush(QColor(36, 44, 40));
    p.setPen(QPen(QColor(150, 102, 56), 5));
    p.drawRoundedRect(QRectF(470, 205, 140, 64), 4, 4);
    p.setPen(QColor(240, 240, 230));
    p.setFont(lettertype(22, true));
    p.drawText(QRectF(470, 205, 140, 40), Qt::AlignCenter, QStringLiteral("Dagvers"));
    p.setFont(lettertype(12, false));
    p.drawText(QRectF(470, 238, 140, 26), Qt::AlignCenter, QStringLiteral("van de markt"));

    // Crates of fruit on the counter.
    const struct {
        qreal x;
        QColor kleur;
    } kisten[] = {{360, QColor(200, 30, 36)}, {455, QColor(240, 140, 20)}, {550, QColor(120, 180, 40)}};
    for (const auto& k : kisten) {
        for (int rij = 1; rij >= 0; --rij) // the back row first
            for (int i = 0; i < 4 - rij; ++i)
                tekenFruit(p, QPointF(k.x + 14 + i * 20 + rij * 10, 372 - rij * 16), 11, k.kleur);
        p.setPen(QPen(QColor(96, 60, 30), 1));
        p.setBrush(QColor(186, 136, 80));
        p.drawRect(QRectF(k.x, 372, 86, 28));
        p.drawLine(QPointF(k.x, 386), QPointF(k.x + 86, 386));
    }
    // A scale with its display.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 206, 212));
    p.drawEllipse(QRectF(650, 322, 72, 14));
    p.drawRect(QRectF(682, 334, 8, 12));
    p.setBrush(QColor(226, 230, 234));
    p.drawRoundedRect(QRectF(654, 344, 64, 56), 4, 4);
    p.setBrush(QColor(20, 30, 24));
    p.drawRect(QRectF(660, 352, 52, 18));
    p.setPen(QColor(90, 230, 120));
    p.setFont(lettertype(12, true));
    p.drawText(QRectF(660, 352, 50, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1,250"));
    p.end();
    return beeld;
}

// The maker's logo.
QImage tekenMakerLogo() {
    QImage beeld(120, 60, QImage::Format_RGB32);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verloop(0, 0, 120, 60);
    verloop.setColorAt(0, QColor(29, 163, 226));
    verloop.setColorAt(1, QColor(20, 64, 104));
    p.fillRect(beeld.rect(), verloop);
    tekenLijst(p, beeld.rect(), QColor(255, 255, 255));
    p.setPen(QColor(255, 255, 255));
    p.setFont(lettertype(26, true));
    p.drawText(QRectF(0, 4, 120, 34), Qt::AlignCenter, QStringLiteral("ZOV"));
    p.setFont(lettertype(12, false));
    p.drawText(QRectF(0, 36, 120, 18), Qt::AlignCenter, QStringLiteral("Kassa"));
    return beeld;
}

enum class Embleem { Appel, Blad, Kaas, Brood, Aar, Vis };

void tekenEmbleem(QPainter& p, Embleem e, const QRectF& vak, QColor kleur) {
    const QColor wit(255, 255, 255);
    const QPointF m = vak.center();
    p.setPen(Qt::NoPen);
    p.setBrush(wit);
    switch (e) {
    case Embleem::Appel: {
        p.drawEllipse(m + QPointF(0, 3), 11, 10);
        p.setPen(QPen(wit, 2));
        p.drawLine(m + QPointF(0, -6), m + QPointF(2, -12));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(m.x() + 3, m.y() - 14, 8, 4));
        break;
    }
    case Embleem::Blad: {
        QPainterPath blad;
        blad.moveTo(m + QPointF(-12, 12));
        blad.quadTo(m + QPointF(-12, -12), m + QPointF(12, -12));
        blad.quadTo(m + QPointF(12, 12), m + QPointF(-12, 12));
        p.drawPath(blad);
        p.setPen(QPen(kleur, 2));
        p.drawLine(m + QPointF(-10, 10), m + QPointF(7, -7));
        break;
    }
    case Embleem::Kaas: {
        p.drawPolygon(
            QPolygonF{m + QPointF(-13, 10), m + QPointF(13, 10), m + QPointF(13, -6), m + QPointF(-13, 2)});
        p.setBrush(kleur);
        p.drawEllipse(m + QPointF(-4, 5), 3, 3);
        p.drawEllipse(m + QPointF(6, 2), 2.5, 2.5);
        break;
    }
    case Embleem::Brood: {
        p.drawRoundedRect(QRectF(m.x() - 14, m.y() - 8, 28, 17), 8, 8);
        p.setPen(QPen(kleur, 2));
        for (int i = -1; i <= 1; ++i)
            p.drawLine(m + QPointF(i * 8 - 3, 5), m + QPointF(i * 8 + 3, -4));
        break;
    }
    case Embleem::Aar: {
        p.setPen(QPen(wit, 2));
        p.drawLine(m + QPointF(0, 14), m + QPointF(0, -13));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            const qreal y = m.y() - 10 + i * 6;
            p.drawEllipse(QRectF(m.x() - 9, y, 8, 4.5));
            p.drawEllipse(QRectF(m.x() + 1, y, 8, 4.5));
        }
        break;
    }
    case Embleem::Vis: {
        p.drawEllipse(m + QPointF(-3, 0), 10, 6.5);
        p.drawPolygon(QPolygonF{m + QPointF(5, 0), m + QPointF(14, -7), m + QPointF(14, 7)});
        p.setBrush(kleur);
        p.drawEllipse(m + QPointF(-8, -1.5), 1.6, 1.6);
        break;
    }
    }
}

// An organisation's logo: its emblem and name on white within a frame of its colour.
QImage tekenOrganisatieLogo(const QString& naam, Embleem embleem, QColor kleur) {
    QImage beeld(150, 50, QImage::Format_RGB32);
    beeld.fill(QColor(255, 255, 255));
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    tekenLijst(p, beeld.rect(), kleur);
    const QRectF vak(6, 6, 38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(kleur);
    p.drawRoundedRect(vak, 6, 6);
    tekenEmbleem(p, embleem, vak, kleur);
    const int spatie = naam.indexOf(QLatin1Char(' '));
    p.setPen(kleur.darker(140));
    p.setFont(lettertype(10, false));
    p.drawText(QRectF(50, 5, 96, 13), Qt::AlignLeft | Qt::AlignVCenter, naam.left(spatie));
    p.setPen(kleur.darker(115));
    p.setFont(lettertype(11, true));
    p.drawText(QRectF(50, 18, 96, 28), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               naam.mid(spatie + 1));
    return beeld;
}

// GIF with a 256-colour table, LZW coded (Qt reads GIF but writes none).
QByteArray gifVan(const QImage& bron) {
    const QImage beeld = bron.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const auto woord = [](QByteArray& b, int w) {
        b.append(char(w & 0xff));
        b.append(char((w >> 8) & 0xff));
    };
    QByteArray gif("GIF89a");
    woord(gif, beeld.width());
    woord(gif, beeld.height());
    gif.append(char(0xf7)); // global table of 2^8 colours, 8 bits each
    gif.append('\0');
    gif.append('\0');
    const QList<QRgb> tabel = beeld.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < tabel.size() ? tabel[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append(',');
    woord(gif, 0);
    woord(gif, 0);
    woord(gif, beeld.width());
    woord(gif, beeld.height());
    gif.append('\0');
    gif.append(char(8)); // smallest code size

    constexpr int wis = 256, einde = 257, eerste = 258, grens = 4096;
    QByteArray data;
    quint32 buffer = 0;
    int bits = 0, breedte = 9;
    const auto schrijf = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += breedte;
        for (; bits >= 8; bits -= 8, buffer >>= 8)
            data.append(char(buffer & 0xff));
    };
    QHash<quint32, int> codes;
    int volgende = eerste;
    int voorvoegsel = -1;
    schrijf(wis);
    for (int y = 0; y < beeld.height(); ++y) {
        const uchar* rij = beeld.constScanLine(y);
        for (int x = 0; x < beeld.width(); ++x) {
            const int k = rij[x];
            if (voorvoegsel < 0) {
                voorvoegsel = k;
                continue;
            }
            const quint32 sleutel = quint32(voorvoegsel) << 8 | quint32(k);
            if (const auto it = codes.constFind(sleutel); it != codes.cend()) {
                voorvoegsel = *it;
                continue;
            }
            schrijf(voorvoegsel);
            if (volgende < grens) {
                codes.insert(sleutel, volgende);
                // The reader widens its codes once it has made the entry that needs the next bit.
                if (volgende == (1 << breedte) && breedte < 12)
                    ++breedte;
                ++volgende;
            } else {
                schrijf(wis);
                codes.clear();
                volgende = eerste;
                breedte = 9;
            }
            voorvoegsel = k;
        }
    }
    if (voorvoegsel >= 0)
        schrijf(voorvoegsel);
    schrijf(einde);
    if (bits > 0)
        data.append(char(buffer & 0xff));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray blok = data.mid(i, 255);
        gif.append(char(blok.size()));
        gif.append(blok);
    }
    gif.append('\0');
    gif.append(';');
    return gif;
}

void schrijfPlaatje(const QString& pad, const QImage& beeld) {
    QSaveFile f(pad);
    bool gelukt = f.open(QIODevice::WriteOnly);
    if (gelukt) {
        if (pad.endsWith(QLatin1String(".gif"))) {
            const QByteArray gif = gifVan(beeld);
            gelukt = f.write(gif) == gif.size();
        } else {
            const bool png = pad.endsWith(QLatin1String(".png"));
            QImageWriter schrijver(&f, png ? "png" : "jpeg");
            if (!png)
                schrijver.setQuality(92);
            gelukt = schrijver.write(beeld);
        }
    }
    if (!gelukt || !f.commit())
        throw InstallatieFout(QStringLiteral("Kan het plaatje %1 niet schrijven.").arg(pad));
}

// Writes each picture that the folder lacks under any of the names the program reads, so that a
// picture the user put in place, in whatever format, stays.
void maakPlaatjes(const QString& map) {
    const struct {
        const char* bestand;
        const char* organisatie; // nullptr: the maker's logo or the background
        Embleem embleem;
        QColor kleur;
    } plaatjes[] = {
        {"Achtergrond.jpg", nullptr, Embleem::Appel, {}},
        {"ZovLogo.png", nullptr, Embleem::Appel, {}},
        {"G1Logo.gif", "Vakvereniging Groente en Fruit", Embleem::Appel, QColor(46, 139, 87)},
        {"G2Logo.gif", "Kenniscentrum Verse Producten", Embleem::Blad, QColor(85, 107, 47)},
        {"K1Logo.jpg", "Vakvereniging Kaas", Embleem::Kaas, QColor(196, 140, 20)},
        {"B1Logo.gif", "Vakvereniging Bakkers", Embleem::Brood, QColor(160, 82, 45)},
        {"B2Logo.png", "Kenniscentrum Brood en Banket", Embleem::Aar, QColor(139, 69, 19)},
        {"V1Logo.png", "Vakvereniging Vis", Embleem::Vis, QColor(25, 25, 112)},
    };
    const QDir dir(map);
    for (const auto& pl : plaatjes) {
        const QString bestand = QString::fromLatin1(pl.bestand);
        const QString naam = bestand.section(QLatin1Char('.'), 0, 0);
        if (std::any_of(plaatjeExtensies.begin(), plaatjeExtensies.end(),
                        [&](const QString& ext) { return QFileInfo::exists(dir.filePath(naam + ext)); }))
            continue;
        const QImage beeld =
            pl.organisatie ? tekenOrganisatieLogo(QString::fromUtf8(pl.organisatie), pl.embleem, pl.kleur)
            : naam == QLatin1String("Achtergrond") ? tekenAchtergrondPlaatje()
                                                   : tekenMakerLogo();
        schrijfPlaatje(dir.filePath(bestand), beeld);
    }
}

} // namespace

namespace {

// A day of sales of the demo articles at till 1 (scale 1, machine 1), as both DIGI drivers answer
// a reading: the older driver's digid.dat and the newer driver's out\receive.dat, in the
// scenario's escapes. The same day gives the same rows under either driver.
QByteArray demoDigiAntwoorden() {
    struct Plu {
        int plu, gram, stuks, centen;
    } const plus[] = {{1001, 4250, 9, 5504}, {1002, 1100, 4, 3575}, {1010, 2300, 6, 4129}, {1011, 1850, 5, 1941},
                      {2001, 650, 7, 1944},  {2002, 0, 12, 2988},  {3001, 3150, 10, 4568}, {3002, 1800, 7, 3375}};
    struct Bediende {
        int nummer, gram, transacties, klanten, centen;
    } const bedienden[] = {{1, 8600, 34, 30, 16050}, {2, 6500, 26, 20, 11974}};
    struct Uur {
        int uur, stuks, klanten, centen; // the hour that begins at `uur` o'clock
    } const uren[] = {{9, 6, 5, 2500},  {10, 8, 7, 3800}, {11, 9, 8, 4200}, {12, 10, 9, 5100},
                      {14, 6, 5, 2900}, {15, 8, 6, 3300}, {16, 7, 6, 3724}, {17, 6, 4, 2500}};
    const auto n = [](qint64 w, int breed) { return QByteArray::number(w).rightJustified(breed, '0'); };
    // Older driver: kind at 3, number at 4-7, the sign at 38, then the four figures.
    const auto oud = [&](char soort, int nummer, qint64 centen, qint64 gram, qint64 stuks, qint64 vierde) {
        return QByteArray("  ") + soort + n(nummer, 4) + QByteArray(30, ' ') + '+' + n(centen, 11) + n(gram, 12) +
               n(stuks, 12) + n(vierde, 12) + "\\r\\n";
    };
    // Newer driver: machine 001, the answer code, then tagged fields each ended by 0x1F.
    const auto nieuw = [](const char* code, const QList<QPair<const char*, QByteArray>>& velden) {
        QByteArray r = QByteArray("001") + code + "\\x1f";
        for (const auto& [tag, waarde] : velden)
            r += tag + waarde + "\\x1f";
        return r + "\\r\\n";
    };
    QByteArray digid, receive;
    qint64 centen = 0, gram = 0, stuks = 0, klanten = 0;
    for (const Plu& p : plus) {
        digid += oud('1', p.plu, p.centen, p.gram, p.stuks, 0);
        receive += nieuw("0404", {{"AB", QByteArray::number(p.plu)}, {"AF", QByteArray::number(p.centen)},
                                  {"AG", QByteArray::number(p.stuks)}, {"AH", QByteArray::number(p.gram)}});
        centen += p.centen;
        gram += p.gram;
        stuks += p.stuks;
    }
    for (const Bediende& b : bedienden) {
        digid += oud('3', b.nummer, b.centen, b.gram, b.transacties, b.klanten);
        receive += nieuw("0407", {{"AA", QByteArray::number(b.nummer)}, {"AB", QByteArray::number(b.centen)},
                                  {"AC", QByteArray::number(b.gram)}, {"AD", QByteArray::number(b.transacties)},
                                  {"AE", QByteArray::number(b.klanten)}});
        klanten += b.klanten;
    }
    for (const Uur& u : uren) {
        // The older driver gives the hour key as it is stored, the newer the hour it begins.
        digid += oud('4', u.uur + 1, u.centen, 0, u.stuks, u.klanten);
        receive += nieuw("0406", {{"AA", QByteArray::number(u.uur)}, {"AB", QByteArray::number(u.stuks)},
                                  {"AD", "0"}, {"AE", QByteArray::number(u.centen)},
                                  {"AG", QByteArray::number(u.klanten)}});
    }
    digid += oud('2', 1, centen, gram, stuks, klanten);
    receive += nieuw("0401", {{"AD", "+" + n(centen, 8)}, {"AB", "+" + n(stuks, 6)}, {"AC", "+" + n(gram, 8)},
                              {"AE", "+" + n(klanten, 6)}});
    // A value's own leading blanks would be trimmed.
    digid.replace(0, 2, "\\x20\\x20");
    // The newer driver's receipts of the same till when it is read with single transactions: a few
    // receipts of today (tillsim fills in the date), one payment each, as the realtime buffer gives them.
    struct Bon {
        int nummer, bediende;
        const char* tijd;
        QList<Plu> regels; // PLU, grams, pieces and cents of each line
    } const bonnen[] = {
        {1, 1, "0912", {{1001, 850, 0, 1101}, {2002, 0, 2, 498}}},
        {2, 2, "1034", {{1010, 400, 0, 718}}},
        {3, 1, "1147", {{3001, 620, 0, 899}, {2001, 0, 1, 278}, {1011, 300, 0, 315}}},
        {4, 2, "1521", {{1002, 275, 0, 894}}},
        {5, 1, "1655", {{3002, 500, 0, 938}, {2002, 0, 1, 249}}},
    };
    QByteArray transacties;
    for (const Bon& b : bonnen) {
        const QByteArray wanneer = QByteArray("%VANDAAG%") + b.tijd;
        qint64 totaal = 0;
        for (const Plu& r : b.regels)
            totaal += r.centen;
        transacties += nieuw("0490", {{"AA", QByteArray::number(b.nummer)}, {"AB", "1"}, {"AC", wanneer},
                                      {"AD", QByteArray::number(b.bediende)}, {"AF", "0000000000000"},
                                      {"AH", QByteArray::number(b.regels.size())}, {"AJ", "+" + n(totaal, 8)},
                                      {"DA", "01"}, {"DB", "+000001"}, {"DC", "+" + n(totaal, 8)}});
        for (const Plu& r : b.regels)
            transacties += nieuw("0491", {{"AA", QByteArray::number(b.nummer)}, {"AB", "1"},
                                          {"ab", QByteArray::number(r.plu)}, {"ac", "+" + n(r.stuks ? r.stuks : 1, 8)},
                                          {"ad", "+" + n(r.gram, 8)}, {"af", "+" + n(r.centen, 8)}, {"ag", "00000"},
                                          {"az", wanneer}});
    }
    return "[univ_driver_ind.files]\ndigid.dat = " + digid + "\n[digidrv.files]\nout\\receive.dat = " + receive +
           "\n[digidrv@0390.files]\nout\\receive.dat = " + transacties + "\n";
}

// The receipts of the day at the cheese counter, till 2 (MX100, read by its single
// transactions), of its two clerks.
QByteArray demoMx100Verkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "scale = 2\n"
           "201 = today 09:12 1 0 ; 3001 450g 653 ; 3002 300g 563\n"
           "202 = today 10:40 2 0 ; 3002 520g 975\n"
           "203 = today 11:05 1 0 ; 3001 1200g 1740 ; 2002 2x 498\n"
           "204 = today 14:30 2 0 ; 3001 250g 363\n";
}

// The receipts of the day at the scale, till 3 (Mettler Toledo, read by its transactions).
QByteArray demoMettlerVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "scale = 3\n"
           "301 = today 08:55 1 0 ; 1010 640g 1149 ; 1011 500g 525\n"
           "302 = today 09:30 2 0 ; 1001 1000g 1295\n"
           "303 = today 12:15 1 0 ; 2001 150g 449 ; 2002 1x 249\n";
}

// The command files of the Mettler driver installation, which the readings name: the substitute
// driver knows them by their names.
void schrijfMettlerOpdrachten(const InstallatiePaden& p) {
    pel::sys::PathMapper schijven;
    schijven.setDrive(QLatin1Char('C'), p.basis + QStringLiteral("/C"));
    const struct {
        const char* naam;
        const char* wat;
    } opdrachten[] = {{"lees-winkeltotaal.txt", "store total"},
                      {"lees-trans.txt", "transactions"},
                      {"nul-omzet.txt", "clear the turnover"}};
    for (const auto& o : opdrachten) {
        const QString pad = schijven.toHost(QStringLiteral("C:\\Mettler\\") + QString::fromLatin1(o.naam));
        if (!QFileInfo::exists(pad))
            schrijfBestand(pad, QByteArray("; TransLR command of the demo: ") + o.wat + "\r\n");
    }
}

// The invoice receipts of the day at till 1 (DIGI, scale 1), which the older driver answers to
// an invoice run and clears afterwards.
QByteArray demoDigiFacturen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "scale = 1\n"
           "101 = today 08:40 1 101 ; 1001 2500g 3238 ; 1010 1200g 2154\n"
           "102 = today 10:15 2 102 ; 2002 6x 1494 ; 3001 800g 1160\n";
}

// The day of till 4 (TEC, read by its PLU, clerk and hour turnover) and of till 5 (Maxima,
// department 2).
QByteArray demoTecVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "401 = today 08:55 1 0 ; 2001 150g 449 ; 2002 1x 249\n"
           "402 = today 12:20 2 0 ; 2001 200g 598\n";
}
QByteArray demoMaximaVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "501 = today 10:02 1 0 ; 3001 500g 725\n"
           "502 = today 15:45 2 0 ; 3002 250g 469 ; 3001 300g 435\n";
}

// The days of till 6 (Bizerba), till 7 (Weda) and till 8 (CAS, read by its receipts), whose batch
// files and RMS render their answers from them.
QByteArray demoBizerbaVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "601 = today 08:40 1 0 ; 2001 200g 598 ; 2002 2x 498\n"
           "602 = today 13:10 2 0 ; 1010 450g 808\n";
}
QByteArray demoWedaVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "701 = today 09:15 1 0 ; 1011 600g 629 ; 2002 1x 249\n"
           "702 = today 16:05 2 0 ; 1001 500g 648\n";
}
QByteArray demoCasVerkopen() {
    return "; receipt = date time clerk customer ; plu quantity(g: grams, x: pieces) cents ...\n"
           "scale = 8\n"
           "801 = today 10:20 1 0 ; 3001 400g 580 ; 2002 1x 249\n"
           "802 = today 14:45 2 0 ; 3002 300g 563\n";
}

const char* const kProgrammaExtensies[] = {".exe", ".com", ".bat", ".cmd"};

// The demo's substitute drivers: tillsim linked under every driver's path and name (Windows paths
// on drive C; the older DIGI driver in the installation's "Kassa" folder), with the folders the
// drivers and their exchange files need. A link that is there already is pointed at this tillsim;
// a file that is no link (a real driver) is left alone.
void linkDemoDrivers(const InstallatiePaden& p, const QString& tillsim) {
    pel::sys::PathMapper schijven;
    schijven.setDrive(QLatin1Char('C'), p.basis + QStringLiteral("/C"));
    const pel::sys::IniFile kassaIni(p.programma + QStringLiteral("/Kassa.ini"));
    const QString digiPad = kassaIni.readString(QStringLiteral("DIGI"), QStringLiteral("DRIVERPAD"));
    const QString mettlerPad = kassaIni.readString(QStringLiteral("METTLER"), QStringLiteral("DRIVERPAD"));
    const QStringList mappen{digiPad + QStringLiteral("\\in"), digiPad + QStringLiteral("\\out"),
                             digiPad + QStringLiteral("\\historie"), QStringLiteral("C:\\MX100\\Historie"), mettlerPad,
                             QStringLiteral("C:\\Mettler\\historie"),
                             QStringLiteral("C:\\TEC"), QStringLiteral("C:\\Macchi")};
    const QStringList drivers{p.basis + QStringLiteral("/Kassa/UNIV_DRIVER_IND"),
                              digiPad + QStringLiteral("\\digidrv"),
                              QStringLiteral("C:\\MX100\\rt_comms"),
                              QStringLiteral("C:\\MX100\\rt_trans"),
                              QStringLiteral("C:\\Program Files\\Tec\\DCOMbe32\\DCombe32cmd.exe"),
                              QStringLiteral("C:\\BIZERBA\\SEND.BAT"),
                              QStringLiteral("C:\\BIZERBA\\Omzet.bat"),
                              QStringLiteral("C:\\BIZERBA\\Omzetl.bat"),
                              QStringLiteral("C:\\BIZERBA\\Winkel.bat"),
                              QStringLiteral("C:\\CAS\\Omzet.bat"),
                              QStringLiteral("C:\\CAS\\Omzetl.bat"),
                              QStringLiteral("C:\\CAS\\Winkel.bat"),
                              QStringLiteral("C:\\Weda\\RMS"),
                              QStringLiteral("C:\\Maxima\\WMPLW.exe"),
                              QStringLiteral("C:\\Maxima\\WMACVNR.exe"),
                              QStringLiteral("C:\\Maxima\\WMACPLR.exe"),
                              QStringLiteral("C:\\Maxima\\WMCLRGT.exe"),
                              QStringLiteral("C:\\Maxima\\WMTOTIK.exe"),
                              QStringLiteral("C:\\Mettler\\TransLR.exe")};
    try {
        for (const QString& map : mappen)
            maakMap(schijven.toHost(map));
        for (const QString& driver : drivers) {
            const QString doel = schijven.toHost(driver);
            maakMap(QFileInfo(doel).absolutePath());
            const QFileInfo bestaand(doel);
            if (bestaand.exists() && !bestaand.isSymLink())
                continue;
            // A shop's real program of this name (with its extension, which the program start takes
            // first) keeps its place: no substitute beside it.
            if (bestaand.suffix().isEmpty() &&
                std::any_of(std::begin(kProgrammaExtensies), std::end(kProgrammaExtensies), [&](const char* ext) {
                    const QFileInfo echt(schijven.toHost(driver + QLatin1String(ext)));
                    return echt.isFile() && !echt.isSymLink();
                })) {
                QFile::remove(doel); // a substitute an earlier demo left there
                continue;
            }
            QFile::remove(doel);
            if (!QFile::link(tillsim, doel))
                throw InstallatieFout(QStringLiteral("Kan de vervangende driver %1 niet aanmaken.").arg(doel));
        }
    } catch (const pel::sys::PathError& e) {
        throw InstallatieFout(QStringLiteral("Driverpad van de demo kan niet worden gemaakt: %1").arg(e.message()));
    }
}

} // namespace

namespace {

// Links doel to programma, made anew with each run; a file there that is no link (the
// installation's own program) is left alone.
void koppelProgramma(const QString& doel, const QString& programma, const QString& fout) {
    maakMap(QFileInfo(doel).absolutePath());
    const QFileInfo bestaand(doel);
    if (bestaand.exists() && !bestaand.isSymLink())
        return;
    QFile::remove(doel);
    if (!QFile::link(programma, doel))
        throw InstallatieFout(fout.arg(doel));
}

} // namespace

void InstalleerInpakProgrammas(const InstallatiePaden& p, const QString& archiver) {
    for (const QString& doel : {p.programma + QStringLiteral("/rar32"), p.programma + QStringLiteral("/rar64"),
                                p.basis + QStringLiteral("/bin/arjl")})
        koppelProgramma(doel, archiver, QStringLiteral("Kan het inpakprogramma %1 niet aanmaken."));
}

void InstalleerDatabaseProgrammas(const InstallatiePaden& p, const QString& tabelkijk, const QString& tabelherstel) {
    maakMap(p.basis + QStringLiteral("/bin"));
    for (const auto& [naam, programma] : {std::pair{QStringLiteral("Tabelkijk"), tabelkijk},
                                          std::pair{QStringLiteral("Tabelherstel"), tabelherstel}})
        if (!programma.isEmpty())
            koppelProgramma(p.basis + QStringLiteral("/bin/") + naam, programma,
                            QStringLiteral("Kan het programma %1 niet aanmaken."));
}

QString OnlineBackupWijzigingFout(const OnlineBackupWijziging& w) {
    if (w.klantNummer && !KlantNummerToegestaan(*w.klantNummer))
        return QStringLiteral("Het klantnummer \"%1\" (--backup-klantnummer)").arg(*w.klantNummer) + kKlantNummerRegel +
               QStringLiteral(" Er is niets gewijzigd.");
    return {};
}

void ZetOnlineBackup(const InstallatiePaden& p, const OnlineBackupWijziging& w) {
    if (const QString fout = OnlineBackupWijzigingFout(w); !fout.isEmpty())
        throw InstallatieFout(fout);
    TOnlineBackupInstellingen i = LeesOnlineBackupInstellingen(p.programma);
    if (w.server)
        i.Server = *w.server;
    if (w.gebruiker)
        i.Gebruiker = *w.gebruiker;
    if (w.klantNummer)
        i.KlantNummer = *w.klantNummer;
    if (w.platFtp)
        i.PlatFtp = *w.platFtp;
    if (w.caBestand)
        i.CaBestand = *w.caBestand;
    SchrijfOnlineBackupInstellingen(p.programma, i);
    QString fout;
    if (w.wachtwoord && !SchrijfBackupWachtwoord(p.programma, *w.wachtwoord, &fout))
        throw InstallatieFout(fout);
}

InstallatiePaden PadenVanInstallatie(const QString& basisMap) {
    InstallatiePaden p;
    p.basis = QDir::cleanPath(QDir(basisMap).absolutePath());
    p.programma = p.basis;
    p.engineConfig = p.basis + QStringLiteral("/engine.cfg");
    p.platformIni = p.basis + QStringLiteral("/platform.ini");
    p.data = p.basis + QStringLiteral("/Data");
    p.template_ = p.data + QStringLiteral("/Default");
    p.zovReken = p.basis + QStringLiteral("/ZovReken");
    p.plaatjes = p.programma + QStringLiteral("/Plaatjes");
    p.titels = p.basis + QStringLiteral("/Titels");
    p.tillsimScenario = p.basis + QStringLiteral("/Tillsim/scenario.ini");
    p.tillsimJournaal = p.basis + QStringLiteral("/Tillsim/journaal");
    p.winePrefix = p.basis + QStringLiteral("/Wine");
    return p;
}

void MaakBedrijfsTabellen(const QString& map) {
    maakMap(map);
    maakTabellen(map, TabelPlaats::Bedrijf);
}

InstallatiePaden MaakInstallatie(const QString& basisMap) {
    const InstallatiePaden p = PadenVanInstallatie(basisMap);
    try {
        for (const QString& map :
             {p.basis, p.data, p.template_, p.zovReken, p.basis + QStringLiteral("/bin"),
              p.basis + QStringLiteral("/Kassa"), p.basis + QStringLiteral("/C"), p.plaatjes})
            maakMap(map);
        maakTabellen(p.template_, TabelPlaats::Bedrijf);
        maakTabellen(p.data, TabelPlaats::Bedrijven);
        maakTabellen(p.zovReken, TabelPlaats::ZovReken);
        // A company made by an earlier version gets the tables that came since.
        for (const QString& map : bestaandeBedrijfsMappen(p))
            MaakBedrijfsTabellen(map);

        maakPlaatjes(p.plaatjes);
        vulIniAan(p.programma + QStringLiteral("/Kassa.ini"), kassaIniStandaard());
        vulIniAan(p.programma + QStringLiteral("/Ruvo.ini"), ruvoIniStandaard());
        vulIniAan(p.data + QStringLiteral("/Kassa.ini"), {{"KEY", "Datum", ""}});
        // The real drivers run under the compatibility runner and show their windows on the X11
        // display; only the demo's substitute drivers write their titles into a registry.
        vulIniAan(p.platformIni,
                  {
                      {"Drives", "C", p.basis + QStringLiteral("/C")},
                      {"Programs", "CompatRunner", QStringLiteral("wine")},
                      {"Programs", "WinePrefix", p.winePrefix},
                      {"Windows", "TitleBackend", QStringLiteral("x11")},
                  },
                  false, Codering::Utf8);
        // The base folder lies on a drive, so that the older DIGI driver in its "Kassa" folder is
        // started with a drive path: on a letter of its own unless a drive holds it already.
        const auto schijven = pel::sys::PlatformSettings::load(p.platformIni).drives;
        const bool opSchijf = std::any_of(schijven.cbegin(), schijven.cend(), [&](const QString& map) {
            const QString m = QDir::cleanPath(map);
            return m == u"/" || p.basis == m || p.basis.startsWith(m + u'/');
        });
        if (!opSchijf)
            for (const QChar letter : QStringLiteral("PDEFGHIJKLMNOQRSTUVWXY"))
                if (!schijven.contains(letter)) {
                    vulIniAan(p.platformIni, {{"Drives", QString(letter).toLatin1().constData(), p.basis}}, false,
                              Codering::Utf8);
                    break;
                }

        pel::db::EngineConfig config(p.engineConfig);
        zetAlias(config, QStringLiteral("RuvoDatabase"), p.template_);
        zetAlias(config, QStringLiteral("RuvoBedrijven"), p.data);
        zetAlias(config, QStringLiteral("ZovReken"), p.zovReken);
        // The base folder is the network control folder of every program of the installation, so
        // that a session that names none still sees the locks of the others.
        config.setNetDir(p.basis);
        config.save();
        maakBatchMappen(p);
    } catch (const pel::db::EngineError& e) {
        throw InstallatieFout(QStringLiteral("Installatie in %1 is mislukt: %2").arg(p.basis, e.message()));
    }
    return p;
}

QString MaakWinePrefix(const InstallatiePaden& p, bool initialiseren) {
    const pel::sys::PlatformSettings s = pel::sys::PlatformSettings::load(p.platformIni);
    const QStringList runner = QProcess::splitCommand(s.compatRunner);
    if (runner.isEmpty() || !pel::sys::runnerIsWine(runner.first()) || s.winePrefix.isEmpty())
        return QStringLiteral("Geen wine-map: Windows-programma's draaien met '%1'.").arg(s.compatRunner);
    if (!s.drives.contains(u'C'))
        throw InstallatieFout(QStringLiteral("Station C staat niet in [Drives] van %1.").arg(p.platformIni));
    QString fout;
    if (!pel::sys::layOutWinePrefix({s.winePrefix, s.drives.value(u'C'), s.drives}, &fout))
        throw InstallatieFout(fout);
    if (pel::sys::winePrefixInitialised(s.winePrefix))
        return QStringLiteral("Wine-map %1 is er al.").arg(s.winePrefix);
    if (!initialiseren)
        return QStringLiteral("Wine-map %1 is niet geïnitialiseerd; wine doet dat bij de eerste start van een driver.")
            .arg(s.winePrefix);
    if (QStandardPaths::findExecutable(runner.first()).isEmpty() && !QFileInfo(runner.first()).isExecutable())
        return QStringLiteral("Wine ('%1') is niet geïnstalleerd; de wine-map %2 wordt geïnitialiseerd bij de eerste "
                              "start van een driver.")
            .arg(runner.first(), s.winePrefix);
    QElapsedTimer tijd;
    tijd.start();
    if (!pel::sys::initialiseWinePrefix(s.compatRunner, s.winePrefix, &fout))
        throw InstallatieFout(fout);
    return QStringLiteral("Wine-map %1 is gemaakt in %2 s.").arg(s.winePrefix).arg(double(tijd.elapsed()) / 1000.0, 0, 'f', 1);
}

InstallatiePaden MaakDemoInstallatie(const QString& basisMap, const QString& tillsim) {
    // Over an installation the platform settings are the shop's: the demo adds its registry and
    // keeps the title back end (whose X11 windows come with the registry's).
    const bool nieuw = !QFileInfo::exists(PadenVanInstallatie(basisMap).platformIni);
    const InstallatiePaden p = MaakInstallatie(basisMap);
    try {
        maakMap(p.titels);
        maakMap(p.tillsimJournaal);
        if (!QFileInfo::exists(p.tillsimScenario))
            schrijfBestand(p.tillsimScenario,
                           "; Scenario of the demo's substitute drivers (see tools/tillsim/scenario.h).\n"
                           "[default]\noutcome = ok\ndelay = 300\n"
                           "; Till 1's day of sales, for a reading through either DIGI driver.\n" +
                               demoDigiAntwoorden() +
                               "; Till 2's receipts of the day, from its register (tools/tillsim/register.h).\n"
                               "; Till 1's invoice receipts, which the older DIGI driver answers to an invoice run.\n"
                               "[d]\nsales = kassa1.sales\n"
                               "[b]\nsales = kassa2.sales\n"
                               "; Till 3's receipts, from the scale's register.\n"
                               "[m]\nsales = kassa3.sales\n"
                               "; The days of till 4 (TEC) and till 5 (Maxima, department 2).\n"
                               "[t]\nsales = kassa4.sales\n[n@2]\nsales = kassa5.sales\n"
                               "; Those of till 6 (Bizerba), till 7 (Weda) and till 8 (CAS).\n"
                               "[z]\nsales = kassa6.sales\n[w]\nsales = kassa7.sales\n[c]\nsales = kassa8.sales\n");
        const QString tillsimMap = QFileInfo(p.tillsimScenario).absolutePath();
        const std::pair<const char*, QByteArray> registers[] = {
            {"/kassa1.sales", demoDigiFacturen()},
            {"/kassa2.sales", demoMx100Verkopen()},
            {"/kassa3.sales", demoMettlerVerkopen()},
            {"/kassa4.sales", demoTecVerkopen()},
            {"/kassa5.sales", demoMaximaVerkopen()},
            {"/kassa6.sales", demoBizerbaVerkopen()},
            {"/kassa7.sales", demoWedaVerkopen()},
            {"/kassa8.sales", demoCasVerkopen()},
        };
        for (const auto& [naam, verkopen] : registers)
            if (!QFileInfo::exists(tillsimMap + QLatin1String(naam)))
                schrijfBestand(tillsimMap + QLatin1String(naam), verkopen);
        if (!tillsim.isEmpty()) {
            linkDemoDrivers(p, tillsim);
            schrijfMettlerOpdrachten(p);
        }
        // The demo's Macchi till is the listener that scripts/demo starts on this machine.
        pel::sys::IniFile kassaIni(p.programma + QStringLiteral("/Kassa.ini"));
        if (kassaIni.readString(QStringLiteral("MACCHI"), QStringLiteral("ADRES")).trimmed().isEmpty())
            kassaIni.writeString(QStringLiteral("MACCHI"), QStringLiteral("ADRES"), QStringLiteral("127.0.0.1"));
        vulIniAan(p.platformIni, {{"Windows", "TitleRegistry", p.titels}}, false, Codering::Utf8);
        if (nieuw)
            vulIniAan(p.platformIni, {{"Windows", "TitleBackend", QStringLiteral("registry")}}, true, Codering::Utf8);
        // Printers of its own, so that the printer choice works without a print server; a
        // catalogue the installation names already stays.
        if (pel::sys::PlatformSettings::load(p.platformIni).printerCatalogue.isEmpty()) {
            const QString catalogus = p.basis + QStringLiteral("/Printers.ini");
            if (!QFileInfo::exists(catalogus))
                schrijfBestand(catalogus, "[Printers]\r\nDefault=Kantoorprinter\r\n\r\n"
                                          "[Kantoorprinter]\r\nTray1=Lade 1\r\nTray2=Lade 2\r\n"
                                          "Manual=Handinvoer\r\n\r\n[Etikettenprinter]\r\n");
            vulIniAan(p.platformIni, {{"Printers", "Catalogue", catalogus}}, false, Codering::Utf8);
        }
        if (!heeftRijen(p.zovReken, "Systeem.db"))
            voegRijenToe(p.zovReken, "Systeem.db", {{{"Soort", "G"}}});
        if (bedrijfBestaat(p.data, 1))
            return p;
        const QString map = BedrijfsDataDirectory(p.basis, 1);
        MaakBedrijfsTabellen(map);
        vulDemoBedrijf(map);
        // The folder is written the way the company maintenance writes it; the field is short, so
        // a deep installation folder is cut here, which no part of the program reads back.
        voegRijenToe(p.data, "bdrksn.DB",
                     {{{"Nummer", 1},
                       {"Naam", "Demo Versmarkt"},
                       {"Adres", "Marktstraat 1"},
                       {"Postcode", "1234 AB"},
                       {"Woonplaats", "Voorbeeld"},
                       {"TelefoonNummer", "0123-456789"},
                       {"RuvoDirectory", map},
                       {"LaatsteFaktuurNummer", 0},
                       {"LaatsteOrderNummer", 0},
                       {"BTWHoog", 21.0},
                       {"BTWLaag", 9.0},
                       {"PrijsExclusiefBTWKeuze", "N"},
                       {"ProduktieLoonPerMinuut", 0.0}}});
        vulIniAan(p.programma + QStringLiteral("/Kassa.ini"), {{"BEDRIJF", "BEDRIJFSNAAM", "Demo Versmarkt"}},
                  true);
        vulIniAan(p.programma + QStringLiteral("/Ruvo.ini"), {{"KASSA", "KASSA", "JA"}}, true);
        maakBatchMappen(p);
    } catch (const pel::db::EngineError& e) {
        throw InstallatieFout(
            QStringLiteral("Demo-installatie in %1 is mislukt: %2").arg(p.basis, e.message()));
    }
    return p;
}
