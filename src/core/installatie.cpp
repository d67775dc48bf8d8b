/*
 * Sets up an installation under one base folder: folders, tables, ini files and database aliases,
 * and on request a demo company with sample data. PadenVanInstallatie works out the paths that the
 * steps share, MaakInstallatie carries the steps out, and MaakDemoInstallatie builds on its
 * result. The ordinary steps can be repeated on an existing installation: tables that exist are
 * skipped and ini settings that exist keep their value, while the aliases are set again. The two
 * installing functions turn engine errors into InstallatieFout with the base folder in the text.
 */
#include "core/installatie.h"

#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// One setting for vulIniAan. Section and key point to literals, which live as long as the program;
// the value is a QString because some are put together at run time from a folder.
struct Instelling {
    const char* sectie;
    const char* sleutel;
    QString waarde;
};

// The keys that the program reads from "Kassa.ini", with the defaults the screens assume.
QList<Instelling> kassaIniStandaard() {
    // The order matters for a new file: a section is written at its first key, and each later key
    // goes to the end of its section.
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
        {"BIZERBA", "STOP", "NEE"},
        {"WEDA", "TORVALE", "NEE"},
        {"OMZETTEN", "OMZETCSV", "NEE"},
        {"OMZETTEN", "ANALYSEALLEPLUS", "NEE"},
    };
}

// The defaults of "Ruvo.ini". The demo installation afterwards overwrites KASSA with "JA".
QList<Instelling> ruvoIniStandaard() {
    return {
        {"QUANDELIJN", "QUANDELIJN", "NEE"},
        {"QUANDELIJN", "EMAILHOOFD", "NEE"},
        {"QUANDELIJN", "EMAILADRESHOOFD", ""},
        {"SORVAK", "SORVAK", "NEE"},
        {"SORVAK", "PADKASSABONNEN", "C:\\"},
        {"BACKUP", "ONLINEBACKUP", "NEE"},
        {"KASSA", "KASSA", "NEE"},
        {"AFDRUKKEN", "CSV", "NEE"},
    };
}

// Gives the name when the line is a section header, otherwise an empty string: " [ DIGI ] " gives
// "DIGI". The caller therefore takes "[]" for an ordinary line.
QString sectieVan(const QString& regel) {
    const QString r = regel.trimmed();
    if (r.startsWith(QLatin1Char('[')) && r.endsWith(QLatin1Char(']')))
        return r.mid(1, r.size() - 2).trimmed();
    return {};
}

// Cuts at the first "=", so a value may hold more of them. A line without "=" gives an empty key,
// and a line such as ";PW=x" gives ";PW", which does not match PW.
QString sleutelVan(const QString& regel) {
    const int is = regel.indexOf(QLatin1Char('='));
    return is < 0 ? QString() : regel.left(is).trimmed();
}

// QSaveFile writes to a temporary file that replaces the real one only at commit(). When opening,
// writing or committing fails, the old file stays whole and the exception tells the caller.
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
// Works on the file as a list of lines in memory and writes it once at the end. The settings are
// handled one after the other on that same list, so a setting finds the section that an earlier
// one has just added.
void vulIniAan(const QString& pad, const QList<Instelling>& instellingen, bool overschrijven = false,
               Codering codering = Codering::Bytes) {
    // Latin-1 gives every byte a character of its own and back, so text in an unknown code page
    // survives. Read as UTF-8, a lone byte E9 would become a replacement character and be lost at
    // writing.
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
        // CR LF and a bare LF both end a line here; the write below ends each line with CR LF.
        tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        regels = tekst.split(QLatin1Char('\n'));
        // Text that ends in a line break gives an empty last piece. Since writing puts a line
        // break after each line, keeping that piece would add a blank line at every change. An
        // empty file becomes an empty list this way.
        if (!regels.isEmpty() && regels.last().isEmpty())
            regels.removeLast();
        f.close();
    }
    // Kept to see at the end whether anything changed.
    const QStringList origineel = regels;
    for (const auto& i : instellingen) {
        const QString sectie = QString::fromLatin1(i.sectie);
        const QString sleutel = QString::fromLatin1(i.sleutel);
        const QString nieuweRegel = sleutel + QLatin1Char('=') + i.waarde;
        int sectieRegel = -1;
        int eindeSectie = -1; // line after the last non-empty line of the section
        int gevonden = -1;
        // Searches the first section of this name only: the next header ends the loop, so a later
        // section with the same name is not looked at. Within the section the first matching key
        // counts.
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
        // A key that is present never reaches the branches that add one. With overschrijven its
        // whole line is replaced, including the spelling of the key; without it the user's value
        // stays.
        if (gevonden >= 0) {
            if (overschrijven)
                regels[gevonden] = nieuweRegel;
        } else if (sectieRegel >= 0) {
            // The new key joins the section's last filled line, before the blank line that parts
            // it from the next section: "[DIGI]", "SM70=JA", "", "[TEC]" gives eindeSectie 2, so
            // the key becomes the third line.
            regels.insert(eindeSectie, nieuweRegel);
        } else {
            // A new section is set apart by one blank line, except at the top of the file or after
            // a line that is already blank.
            if (!regels.isEmpty() && !regels.last().trimmed().isEmpty())
                regels.append(QString());
            regels.append(QLatin1Char('[') + sectie + QLatin1Char(']'));
            regels.append(nieuweRegel);
        }
    }
    // An unchanged file is not written again, so a repeated installation leaves it and its file
    // time alone.
    if (f.exists() && regels == origineel)
        return;
    QByteArray inhoud;
    for (const auto& r : regels)
        inhoud += codeer(r) + "\r\n";
    schrijfBestand(pad, inhoud);
}

// mkpath also makes missing parent folders and succeeds when the folder is already there, so this
// can be called again at no cost.
void maakMap(const QString& pad) {
    if (!QDir().mkpath(pad))
        throw InstallatieFout(QStringLiteral("Kan de map %1 niet aanmaken.").arg(pad));
}

// Makes the tables defined for this place in a folder that must already exist. A table that is
// there is skipped without comparing its structure, so its rows stay, and a changed definition
// does not reach it.
void maakTabellen(const QString& map, TabelPlaats plaats) {
    for (const auto& def : TabelDefinities(plaats)) {
        const QString pad = pel::db::resolveTablePath(map, def.name);
        if (!pel::db::tableExists(pad))
            pel::db::createTable(pad, def);
    }
}

// Points the alias at this path whether or not it existed, so a later run renews an old path. The
// caller saves the configuration once all aliases are set.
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
        // Only the fields named in the row are set; a row may leave out the rest of the table's
        // fields.
        for (const auto& [veld, waarde] : rij)
            t.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
        t.post();
    }
    t.close();
}

// Opens the table without making it, so it must exist before the call.
bool heeftRijen(const QString& map, const char* tabelNaam) {
    pel::db::Table t;
    t.setDatabaseName(map);
    t.setTableName(QString::fromLatin1(tabelNaam));
    t.open();
    const bool leeg = t.isEmpty();
    t.close();
    return !leeg;
}

// Looks the number up by the table's key, so the company number has to be the first key field of
// "bdrksn.DB".
bool bedrijfBestaat(const QString& dataMap, int nummer) {
    pel::db::Table t;
    t.setDatabaseName(dataMap);
    t.setTableName(QStringLiteral("bdrksn.DB"));
    t.open();
    const bool gevonden = t.findKey({nummer});
    t.close();
    return gevonden;
}

// Fills the new tables of the demo company. Rows are appended without looking for existing ones,
// so it is meant for empty tables. The codes tie the tables together: article 1001 has article
// group "101", which lies in production group "10", and cash register group 1, "Vers vlees". When
// a code changes here, change it in the rows that use it too.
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
    // The articles below name their rate by the letter in Soort: "L" is the row with 9 percent.
    // The company row in MaakDemoInstallatie repeats 9 and 21 as BTWLaag and BTWHoog, so keep them
    // equal.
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
    voegRijenToe(map, "Lkrant.db", {{{"Kode", 1}, {"Omschrijving", "Welkom bij de Demo Versmarkt"}}});
    // Holds what differs per article; the loop below adds the values that are the same for all of
    // them.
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
    // An offer on article 1001, at 9.95 instead of 12.95. Both end days count, so adding 13 days
    // makes it run 14: from 1 March it lasts to 14 March. It starts on the day of installation, so
    // the demo has a current offer.
    Rij actie{{"ArtikelKode", 1001},
              {"VolgNr", 1},
              {"Prijs", 9.95},
              {"Van", vandaag},
              {"TotEnMet", vandaag.addDays(13)},
              {"AlleDagen", "J"}};
    static const char* const dagen[] = {"Dag1", "Dag2", "Dag3", "Dag4", "Dag5", "Dag6", "Dag7"};
    // The row stores the field name as a pointer, which stays valid because the names are
    // literals.
    for (const char* dag : dagen)
        actie.append(qMakePair(dag, QVariant(QStringLiteral("J"))));
    voegRijenToe(map, "artprsac.db", {actie});
    // Afdeling holds the codes 1 and 2 that were added to "Afdeling.db" above. The third row
    // differs by having Update and Omzet off.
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
                      {"Facturen", false},
                      {"Result", 0}},
                     {{"KassaNummer", 2},
                      {"KassaLocatie", "Toonbank kaas"},
                      {"Type", "B"},
                      {"Afdeling", 2},
                      {"SchaalNr", 2},
                      {"MachineNr", 2},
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
                 });
}

} // namespace

// Only works out paths and makes nothing. The base is made absolute and cleaned first, because
// paths built from it are stored in the settings and aliases and must not depend on the working
// folder: "/srv/x/../kassa" becomes "/srv/kassa". Program and base folder are the same here.
InstallatiePaden PadenVanInstallatie(const QString& basisMap) {
    InstallatiePaden p;
    p.basis = QDir::cleanPath(QDir(basisMap).absolutePath());
    p.programma = p.basis;
    p.engineConfig = p.basis + QStringLiteral("/engine.cfg");
    p.platformIni = p.basis + QStringLiteral("/platform.ini");
    p.data = p.basis + QStringLiteral("/Data");
    p.template_ = p.data + QStringLiteral("/Default");
    p.zovReken = p.basis + QStringLiteral("/ZovReken");
    return p;
}

// The folder comes first, as the tables are made inside it. Engine errors pass to the caller
// unchanged; MaakDemoInstallatie turns them into InstallatieFout.
void MaakBedrijfsTabellen(const QString& map) {
    maakMap(map);
    maakTabellen(map, TabelPlaats::Bedrijf);
}

InstallatiePaden MaakInstallatie(const QString& basisMap) {
    const InstallatiePaden p = PadenVanInstallatie(basisMap);
    try {
        // All folders come before the tables and ini files, which are written into them.
        for (const QString& map : {p.basis, p.data, p.template_, p.zovReken, p.basis + QStringLiteral("/bin"),
                                   p.basis + QStringLiteral("/Kassa"), p.basis + QStringLiteral("/C"),
                                   p.basis + QStringLiteral("/Titels")})
            maakMap(map);
        maakTabellen(p.template_, TabelPlaats::Bedrijf);
        maakTabellen(p.data, TabelPlaats::Bedrijven);
        maakTabellen(p.zovReken, TabelPlaats::ZovReken);

        // Without overschrijven these calls only add what is missing, so settings changed by the
        // user survive a new run.
        vulIniAan(p.programma + QStringLiteral("/Kassa.ini"), kassaIniStandaard());
        vulIniAan(p.programma + QStringLiteral("/Ruvo.ini"), ruvoIniStandaard());
        // Another file than the "Kassa.ini" of the program folder: this one lies in the data
        // folder and gets only this key.
        vulIniAan(p.data + QStringLiteral("/Kassa.ini"), {{"KEY", "Datum", ""}});
        // Written as UTF-8 because the base folder may hold letters outside Latin-1, which the
        // other coding would lose.
        vulIniAan(p.platformIni,
                  {
                      {"Drives", "C", p.basis + QStringLiteral("/C")},
                      {"Programs", "CompatRunner", QStringLiteral("wine")},
                      {"Windows", "TitleBackend", QStringLiteral("registry")},
                      {"Windows", "TitleRegistry", p.basis + QStringLiteral("/Titels")},
                  },
                  false, Codering::Utf8);

        pel::db::EngineConfig config(p.engineConfig);
        // Starts at the template folder, whose tables have the same definitions as those of a
        // company.
        zetAlias(config, QStringLiteral("RuvoDatabase"), p.template_);
        zetAlias(config, QStringLiteral("RuvoBedrijven"), p.data);
        zetAlias(config, QStringLiteral("ZovReken"), p.zovReken);
        config.save();
    } catch (const pel::db::EngineError& e) {
        throw InstallatieFout(QStringLiteral("Installatie in %1 is mislukt: %2").arg(p.basis, e.message()));
    }
    return p;
}

InstallatiePaden MaakDemoInstallatie(const QString& basisMap) {
    const InstallatiePaden p = MaakInstallatie(basisMap);
    try {
        // Only an empty table gets the row, so a kind that was set earlier stays and a repeated
        // run adds no second one.
        if (!heeftRijen(p.zovReken, "Systeem.db"))
            voegRijenToe(p.zovReken, "Systeem.db", {{{"Soort", "G"}}});
        // An existing company 1 is left as it is, whoever made it, and so are the ini settings
        // below. Without this return a second run would append all demo rows again.
        if (bedrijfBestaat(p.data, 1))
            return p;
        const QString map = p.data + QStringLiteral("/1");
        MaakBedrijfsTabellen(map);
        // Needs the tables made just before. The company is entered in "bdrksn.DB" only after
        // this, so when filling fails with an exception, number 1 is not registered with half its
        // data.
        vulDemoBedrijf(map);
        // The folder is written the way the company window writes it; the field is short, so a
        // deep installation folder is cut here, which no part of the program reads back.
        voegRijenToe(p.data, "bdrksn.DB",
                     {{{"Nummer", 1},
                       {"Naam", "Demo Versmarkt"},
                       {"Adres", "Marktstraat 1"},
                       {"Postcode", "1234 AB"},
                       {"Woonplaats", "Voorbeeld"},
                       {"TelefoonNummer", "0123-456789"},
                       {"RuvoDirectory", p.basis + QStringLiteral("\\data\\1")},
                       {"LaatsteFaktuurNummer", 0},
                       {"LaatsteOrderNummer", 0},
                       {"BTWHoog", 21.0},
                       {"BTWLaag", 9.0},
                       {"PrijsExclusiefBTWKeuze", "N"},
                       {"ProduktieLoonPerMinuut", 0.0}}});
        // Overwriting is needed here: MaakInstallatie has already made sure that both keys exist,
        // by default with an empty name and "NEE", and a plain addition would leave those values
        // in place.
        vulIniAan(p.programma + QStringLiteral("/Kassa.ini"), {{"BEDRIJF", "BEDRIJFSNAAM", "Demo Versmarkt"}},
                  true);
        vulIniAan(p.programma + QStringLiteral("/Ruvo.ini"), {{"KASSA", "KASSA", "JA"}}, true);
    } catch (const pel::db::EngineError& e) {
        throw InstallatieFout(
            QStringLiteral("Demo-installatie in %1 is mislukt: %2").arg(p.basis, e.message()));
    }
    return p;
}
