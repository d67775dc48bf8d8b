#include "core/tabeldefinities.h"

using pel::db::FieldDef;
using pel::db::FieldType;
using pel::db::IndexDef;
using pel::db::primaryKey;
using pel::db::secondaryIndex;
using pel::db::TableDef;
using pel::db::tableDef;

namespace {

// Short builders keep the tables below readable as the field lists they are.
FieldDef tekst(const char* naam, int lengte, bool verplicht = false) {
    return {QString::fromLatin1(naam), FieldType::String, lengte, verplicht};
}
FieldDef geheel(const char* naam, bool verplicht = false) {
    return {QString::fromLatin1(naam), FieldType::Integer, 0, verplicht};
}
FieldDef klein(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Smallint, 0, false};
}
FieldDef getal(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Float, 0, false};
}
FieldDef geld(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Currency, 0, false};
}
FieldDef logisch(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Boolean, 0, false};
}
FieldDef memo(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Memo, 0, false};
}
FieldDef datum(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Date, 0, false};
}
FieldDef tijd(const char* naam) {
    return {QString::fromLatin1(naam), FieldType::Time, 0, false};
}

// Secondary index on the description: the search windows list their rows in this order.
IndexDef opOmschrijving() {
    return secondaryIndex(QStringLiteral("OpOmschrijving"), {QStringLiteral("Omschrijving")}, true);
}

TableDef bedrijven() {
    QList<FieldDef> v{
        geheel("Nummer", true),
        tekst("Naam", 40, true),
        tekst("Adres", 30),
        tekst("Postcode", 7),
        tekst("Woonplaats", 30),
        tekst("TelefoonNummer", 11),
        tekst("FaxNummer", 11),
        tekst("RuvoDirectory", 60),
        tekst("StdBackupDriveletter", 1),
        geheel("LaatsteFaktuurNummer"),
        geheel("LaatsteOrderNummer"),
        getal("BTWHoog"),
        getal("BTWLaag"),
        tekst("ReklameTekst1", 80),
        tekst("ReklameTekst2", 80),
        tekst("FaktuurTekst1", 80),
        tekst("FaktuurTekst2", 80),
        tekst("FaktuurBlanco", 1),
        tekst("FaktuurTelefoonNummer", 11),
        tekst("FaktuurBankGiro", 25),
        tekst("FaktuurGiroBank", 25),
        tekst("FaktuurKvK", 25),
    };
    for (int i = 1; i <= 10; ++i)
        v.append({QStringLiteral("DebSelectieOmschrijving%1").arg(i), FieldType::String, 25, false});
    v += {
        tekst("PrijsExclusiefBTWKeuze", 1),
        getal("ProduktieLoonPerMinuut"),
        geheel("DebiteurNummer"),
        tekst("BrievenDirectory", 80),
        tekst("EtikettenDirectory", 80),
        tekst("DatabaseDirectory", 80),
        tekst("DatabaseAlias", 40),
        tekst("BaklijstCompressie", 1),
        tekst("BaklijstNewPageProdgrp", 1),
        getal("LinksLogo"),
        getal("BovenLogo"),
        getal("LinksDebiteur"),
        getal("BovenDebiteur"),
        tekst("AfleverbonBlanco", 1),
        geheel("GBNummerBTWHoog"),
        geheel("GBNummerBTWLaag"),
        geheel("GBNummerKas"),
    };
    return tableDef("bdrksn.DB", v, {primaryKey({QStringLiteral("Nummer")})});
}

// The fields of art.DB; the PLU-change table carries the same fields under the same names.
QList<FieldDef> artikelVelden() {
    return {
        geheel("Kode"),
        tekst("Omschrijving", 30),
        tekst("Artikelgroepkode", 6),
        tekst("Eenheid", 10),
        geheel("RekeningNrVoorraad"),
        geheel("RekeningNrOmzet"),
        geheel("RekeningNrKostprijs"),
        getal("Verkoopprijs"),
        getal("Kostprijs"),
        tekst("BTW", 1),
        getal("Gistverlies"),
        getal("Afweegspeling"),
        geheel("Drogestof"),
        tekst("THTEtiket", 1),
        memo("Etiket"),
        klein("Dagenhoudbaar"),
        getal("DiverseKosten%"),
        getal("VerkoopkostenPerKG"),
        getal("MinutenPerKG"),
        getal("WinstOpslag%"),
        tekst("Type", 1),
        geheel("BevatKode"),
        getal("BevatAantal"),
        geheel("Gewicht"),
        getal("MinutenPerStuk"),
        tekst("BarCode", 25),
        geheel("UurloonKode"),
        geheel("ArtikelgroepKassa"),
        logisch("ExportKassa"),
        getal("KantelPrijs1"),
        getal("KantelAantal1"),
        getal("KantelPrijs2"),
        getal("KantelAantal2"),
        getal("Tarra"),
        tekst("NegPlu", 1),
        tekst("Herkomst", 20),
        tekst("OmEenheid", 20),
        tekst("EenheidSoort", 10),
        getal("EenheidAantal"),
        getal("EenheidPrijs"),
        tekst("Klasse", 10),
        geheel("Barcodesoort"),
        memo("VoorMemo"),
        memo("AchterMemo"),
        geheel("NivoCalc"),
        getal("PercDrStofCalc"),
        getal("Retourprijs"),
        geheel("Etiketformaat"),
        getal("TweedePrijs"),
        tekst("MilieukeurLogo", 1),
    };
}

// The day tables (one row per day and key for all tills together), the receipts and the orders
// that the turnover readings book, and the marks of the readings that have not booked yet.
void dagEnBonTabellen(QList<TabelDefinitie>& d) {
    const QString dag = QStringLiteral("Datum");
    auto bedrijf = [&d](const char* naam, const QList<FieldDef>& velden, const QStringList& sleutel) {
        d.append({TabelPlaats::Bedrijf, tableDef(QString::fromLatin1(naam), velden, {primaryKey(sleutel)})});
    };
    const QList<FieldDef> omzet{geld("Omzet"), getal("Gewicht"), getal("Stuks"), getal("OmzetKlanten")};
    bedrijf("KasDgOmz.db", QList<FieldDef>{datum("Datum"), geheel("ArtNr"), geheel("ArtGrpNr")} + omzet,
            {dag, QStringLiteral("ArtNr")});
    bedrijf("KasDgDiv.db",
            {datum("Datum"), getal("Klanten"), getal("Transacties"), geld("ZegelBedrag"), getal("ZegelAantal"),
             geld("KortingBedrag"), getal("KortingAantal")},
            {dag});
    bedrijf("KasDgBed.db", QList<FieldDef>{datum("Datum"), geheel("BedNr")} + omzet, {dag, QStringLiteral("BedNr")});
    bedrijf("KasDgUur.db", QList<FieldDef>{datum("Datum"), geheel("Uur")} + omzet, {dag, QStringLiteral("Uur")});
    bedrijf("KasDgAfr.db", {datum("Datum"), geheel("AfrekenWijze"), getal("Aantal"), geld("Bedrag")},
            {dag, QStringLiteral("AfrekenWijze")});

    const QStringList bon{dag, QStringLiteral("Tijd"), QStringLiteral("SchaalNr"), QStringLiteral("Bonnr")};
    bedrijf("KasBnHfd.db",
            {datum("Datum"), tijd("Tijd"), geheel("SchaalNr"), geheel("Bonnr"), geheel("Bediende"),
             geheel("KlantNr"), geld("TotaalBedrag"), getal("TotaalAantal"), getal("AantalTransacties"),
             geld("Betaald"), tekst("BetaalWijze", 10), geld("Korting"), getal("ZegelAantal"), geld("ZegelBedrag"),
             tekst("StatusVlaggen", 16), tekst("Status", 10), geld("Kontant"), geld("NietKontant")},
            bon);
    bedrijf("KasBnRgl.db",
            {datum("Datum"), tijd("Tijd"), geheel("SchaalNr"), geheel("BonNr"), geheel("RegelNr"), geheel("PluNr"),
             geld("Omzet"), getal("Gewicht"), getal("Stuks"), getal("AantalTransacties"), tekst("StatusVlaggen", 16)},
            {dag, QStringLiteral("Tijd"), QStringLiteral("SchaalNr"), QStringLiteral("BonNr"),
             QStringLiteral("RegelNr")});
    bedrijf("KasOrdHf.db",
            {geheel("OrderNummer"), geheel("BonNummer"), geheel("SchaalNummer"), geheel("Klant"), datum("Datum")},
            {QStringLiteral("OrderNummer")});
    bedrijf("KasOrdRg.db",
            {geheel("OrderNummer"), geheel("RegelNummer"), geheel("BonNummer"), geheel("SchaalNummer"),
             geheel("ArtikelKode"), getal("Gewicht"), getal("Aantal"), geld("Omzet")},
            {QStringLiteral("OrderNummer"), QStringLiteral("RegelNummer")});

    // The marks of the readings whose driver zeroes the till as it reads (lezingsmerk.h): one row
    // per reading that has started its driver and not yet booked its answers.
    d.append({TabelPlaats::Bedrijf,
              tableDef(QStringLiteral("KasLezing.db"),
                       {{QStringLiteral("Nummer"), FieldType::AutoInc}, geheel("Kassa"), tekst("Merk", 10),
                        tekst("MachineNr", 11), datum("Datum"), tekst("Modus", 1), tekst("RealTime", 10),
                        tekst("Map", 120), tekst("Antwoord", 160), memo("Bestanden"), tekst("Werkplek", 64),
                        {QStringLiteral("Gestart"), FieldType::DateTime}},
                       {primaryKey({QStringLiteral("Nummer")})})});
}

// The work tables of the turnover overviews and of the turnover analysis (TempKOA.db, whose index
// ranks the PLUs by Waarde): made fresh by each run in the company folder, each with one primary
// unique index WerkIndex. The week figures make TempKOH.db from the same definition. As every run
// deletes and makes them anew, they are scratch tables, written without waiting for the disk.
void omzetWerkTabellen(QList<TabelDefinitie>& d) {
    auto werk = [&d](const char* naam, const QList<FieldDef>& velden, const QStringList& sleutel) {
        IndexDef werkIndex = primaryKey(sleutel);
        werkIndex.name = QStringLiteral("WerkIndex");
        TableDef def = tableDef(QString::fromLatin1(naam), velden, {werkIndex});
        def.scratch = true;
        d.append({TabelPlaats::Werk, def});
    };
    const QList<FieldDef> omzet{getal("Omzet"), getal("Gewicht"), getal("Stuks")};
    werk("TempKO.db", QList<FieldDef>{geheel("ArtNr")} + omzet + QList<FieldDef>{getal("Transacties"), getal("Inkoop")},
         {QStringLiteral("ArtNr")});
    werk("TempKOH.db", QList<FieldDef>{geheel("HfdGroep")} + omzet, {QStringLiteral("HfdGroep")});
    werk("TempKSub.db", QList<FieldDef>{tekst("HoofdGroep", 6), tekst("SubGroep", 6)} + omzet,
         {QStringLiteral("HoofdGroep"), QStringLiteral("SubGroep")});
    werk("TempKBed.db", QList<FieldDef>{geheel("BedNr")} + omzet + QList<FieldDef>{getal("Klanten")},
         {QStringLiteral("BedNr")});
    werk("TempKAfr.db", {geheel("AfrekenWijze"), getal("Bedrag"), getal("Aantal")}, {QStringLiteral("AfrekenWijze")});
    werk("TempKOA.db",
         {getal("Waarde"), geheel("ArtNr"), getal("Omzet"), getal("Stuks"), getal("Gewicht"), getal("Transacties"),
          getal("Inkoop")},
         {QStringLiteral("Waarde"), QStringLiteral("ArtNr")});
}

// The company monitor's tables of the product family, in every company: the week's turnover per
// till group (KsKOmWkW.db) and the shop's week totals (ksperst.DB), which the week figures post.
void bedrijfsMonitorTabellen(QList<TabelDefinitie>& d) {
    const QString jaar = QStringLiteral("Jaar");
    const QString week = QStringLiteral("WeekNr");
    d.append({TabelPlaats::Bedrijf,
              tableDef(QStringLiteral("KsKOmWkW.db"),
                       {geheel("Jaar"), geheel("WeekNr"), geheel("Groep"), getal("Omzet"), getal("Klanten"),
                        getal("Transacties"), getal("Kg")},
                       {primaryKey({jaar, week, QStringLiteral("Groep")})})});
    d.append({TabelPlaats::Bedrijf,
              tableDef(QStringLiteral("ksperst.DB"),
                       {geheel("Jaar"), geheel("WeekNr"), getal("OmzetWinkel"), getal("OmzetOverig"),
                        getal("Inkopen"), getal("KlantenAantal"), getal("AantalTransacties"), getal("KgStuks"),
                        tekst("Opmerking", 80), getal("PercBtwWk"), getal("PercBtwOv")},
                       {primaryKey({jaar, week})})});
}

// The sorting table of a Mettler transactions answer: one row per answer line, in the order of
// the receipt's date, time, number and scale, then the record kind and the line's place among
// equal ones (VolgNr). Made fresh in the company folder for each answer.
void mettlerWerkTabel(QList<TabelDefinitie>& d) {
    IndexDef werkIndex = primaryKey({QStringLiteral("Datum"), QStringLiteral("Tijd"), QStringLiteral("Bonnr"),
                                     QStringLiteral("SchaalNr"), QStringLiteral("Recsrt"), QStringLiteral("VolgNr")});
    werkIndex.name = QStringLiteral("WerkIndex");
    d.append({TabelPlaats::Werk,
              tableDef(QStringLiteral("TempMett.db"),
                       {datum("Datum"), tijd("Tijd"), geheel("Bonnr"), geheel("SchaalNr"), geheel("Recsrt"),
                        geheel("VolgNr"), tekst("Regel", 100)},
                       {werkIndex})});
}

// The work tables of the till driver library windows: the exported PLUs that may be deleted from
// the tills (Tempart.db, in four orders), and the orders of one Mettler till (tmpordk.db, made
// fresh for each till), whose key keeps an order's own row before its articles.
void kassaBibliotheekWerkTabellen(QList<TabelDefinitie>& d) {
    IndexDef primair = primaryKey({QStringLiteral("Kode")});
    primair.name = QStringLiteral("Primaira");
    const auto op = [](const char* naam, const QStringList& velden) {
        return secondaryIndex(QString::fromLatin1(naam), velden, false);
    };
    d.append({TabelPlaats::Werk,
              tableDef(QStringLiteral("Tempart.db"),
                       {geheel("Kode"), tekst("Omschrijving", 30), getal("Verkoopprijs"), geheel("KassagroepKode"),
                        tekst("OmschrijvingKassaGroep", 40), logisch("Verwijderen")},
                       {primair, op("Omschrijving", {QStringLiteral("Omschrijving")}),
                        op("KassagroepKode", {QStringLiteral("KassagroepKode"), QStringLiteral("Omschrijving")}),
                        op("OmschrijvingKassaGroep",
                           {QStringLiteral("OmschrijvingKassaGroep"), QStringLiteral("Omschrijving")})})});
    IndexDef werkIndex = primaryKey({QStringLiteral("Afleverdatum"), QStringLiteral("OrdId"), QStringLiteral("ArtId"),
                                     QStringLiteral("Artvolgnr")});
    werkIndex.name = QStringLiteral("Werkindex");
    d.append({TabelPlaats::Werk,
              tableDef(QStringLiteral("tmpordk.db"),
                       {datum("Afleverdatum"), tekst("OrdId", 15), tekst("ArtId", 15), geheel("Artvolgnr")},
                       {werkIndex})});
}

QList<TabelDefinitie> maakDefinities() {
    const QString kode = QStringLiteral("Kode");
    const QString nummer = QStringLiteral("Nummer");
    QList<TabelDefinitie> d;
    d.append({TabelPlaats::Bedrijven, bedrijven()});

    d.append(
        {TabelPlaats::Bedrijf, tableDef("art.DB", artikelVelden(), {primaryKey({kode}), opOmschrijving()})});
    d.append({TabelPlaats::Bedrijf,
              tableDef("AanvArt.DB", {tekst("Kode", 8), geheel("Preset")}, {primaryKey({kode})})});
    QList<FieldDef> mutatie = artikelVelden();
    mutatie += {datum("Datum"), tijd("Tijd"), logisch("Nieuw")};
    d.append({TabelPlaats::Bedrijf, tableDef("ArtKassa.DB", mutatie, {primaryKey({kode})})});
    d.append({TabelPlaats::Bedrijf, tableDef("prdgpn.DB", {tekst("Kode", 6), tekst("Omschrijving", 30)},
                                             {primaryKey({kode}), opOmschrijving()})});
    d.append(
        {TabelPlaats::Bedrijf,
         tableDef("artgpn.db", {tekst("Kode", 6), tekst("ProduktieGroepKode", 6), tekst("Omschrijving", 30)},
                  {primaryKey({kode}), opOmschrijving()})});
    d.append({TabelPlaats::Bedrijf, tableDef("ArtGpnK.db", {geheel("Kode"), tekst("Omschrijving", 30)},
                                             {primaryKey({kode}), opOmschrijving()})});
    // The shop's customers, kept by the back-office family; the invoice report and the receipts
    // read their names.
    d.append({TabelPlaats::Bedrijf,
              tableDef("debavl.DB",
                       {geheel("DebiteurNummer"), tekst("DebiteurNaam", 30), tekst("AfleverTelefoon", 15)},
                       {primaryKey({QStringLiteral("DebiteurNummer")})})});
    d.append(
        {TabelPlaats::Bedrijf,
         tableDef("Bediende.db", {geheel("Nummer"), tekst("Naam", 25), tekst("Mode", 1), tekst("Actief", 1)},
                  {primaryKey({nummer})})});
    d.append({TabelPlaats::Bedrijf,
              tableDef("Afreken.db", {geheel("Nummer"), tekst("Omschrijving", 30), tekst("LadeGeld", 1)},
                       {primaryKey({nummer}), opOmschrijving()})});
    d.append(
        {TabelPlaats::Bedrijf,
         tableDef("Btw.db", {geheel("Kode"), getal("Percentage"), tekst("Soort", 1)}, {primaryKey({kode})})});
    d.append({TabelPlaats::Bedrijf,
              tableDef("Lkrant.db", {tekst("Kode", 2), tekst("Omschrijving", 100)}, {primaryKey({kode})})});
    d.append({TabelPlaats::Bedrijf,
              tableDef("Afdeling.db", {geheel("Kode"), tekst("Omschrijving", 30)}, {primaryKey({kode})})});
    QList<FieldDef> actie{geheel("ArtikelKode"), geheel("VolgNr"),  getal("Prijs"),
                          datum("Van"),          datum("TotEnMet"), tekst("AlleDagen", 1)};
    for (int i = 1; i <= 7; ++i)
        actie.append({QStringLiteral("Dag%1").arg(i), FieldType::String, 1, false});
    actie += {getal("KantelPrijs1"), getal("KantelPrijs2"), getal("KantelAantal1"), getal("KantelAantal2")};
    d.append({TabelPlaats::Bedrijf,
              tableDef("artprsac.db", actie,
                       {primaryKey({QStringLiteral("ArtikelKode"), QStringLiteral("VolgNr")})})});
    d.append({TabelPlaats::Bedrijf,
              tableDef("str.db", {tekst("Kode", 6), getal("Totaal")}, {primaryKey({kode})})});
    d.append(
        {TabelPlaats::Bedrijf,
         tableDef("strign.DB",
                  {tekst("SorteringKode", 6), klein("VolgNr"), tekst("ArtikelKode", 6), getal("Verhouding")},
                  {primaryKey({QStringLiteral("SorteringKode"), QStringLiteral("VolgNr")})})});
    // A till number appears once in every till list, so it is the key.
    d.append({TabelPlaats::Bedrijf,
              tableDef("Kassa.db",
                       {
                           geheel("KassaNummer"),   tekst("KassaLocatie", 60), tekst("Type", 1),
                           geheel("Afdeling"),      geheel("SchaalNr"),        geheel("MachineNr"),
                           tekst("Toetsenbord", 3), geheel("AantalPresets"),   tekst("Poort", 10),
                           tekst("Baudrate", 10),   logisch("Modem"),          tekst("Telefoon", 15),
                           logisch("Pulse"),        tekst("ModemConfig", 60),  logisch("HandShake"),
                           logisch("Update"),       logisch("Omzet"),          logisch("Facturen"),
                           geheel("Result"),
                       },
                       {primaryKey({QStringLiteral("KassaNummer")})})});

    dagEnBonTabellen(d);
    omzetWerkTabellen(d);
    bedrijfsMonitorTabellen(d);
    mettlerWerkTabel(d);
    kassaBibliotheekWerkTabellen(d);

    d.append({TabelPlaats::ZovReken, tableDef("Systeem.db", {tekst("Soort", 1)}, {})});
    return d;
}

} // namespace

const QList<TabelDefinitie>& AlleTabelDefinities() {
    static const QList<TabelDefinitie> definities = maakDefinities();
    return definities;
}

QList<TableDef> TabelDefinities(TabelPlaats plaats) {
    QList<TableDef> result;
    for (const auto& d : AlleTabelDefinities())
        if (d.plaats == plaats)
            result.append(d.tabel);
    return result;
}

std::optional<TableDef> ZoekTabelDefinitie(const QString& tabelNaam) {
    for (const auto& d : AlleTabelDefinities())
        if (d.tabel.name.compare(tabelNaam, Qt::CaseInsensitive) == 0)
            return d.tabel;
    return std::nullopt;
}
