#include "core/tabeldefinities.h"

#include <gtest/gtest.h>

#include <QSet>

using pel::db::FieldType;

// Sound definitions: names unique, texts sized, every index over fields the table has.
TEST(TabelDefinities, ZijnOnderlingConsistent) {
    QSet<QString> tabellen;
    for (const auto& d : AlleTabelDefinities()) {
        const auto& t = d.tabel;
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_FALSE(tabellen.contains(t.name.toLower())) << "table defined twice";
        tabellen.insert(t.name.toLower());
        ASSERT_FALSE(t.fields.isEmpty());
        QSet<QString> velden;
        for (const auto& f : t.fields) {
            EXPECT_FALSE(velden.contains(f.name.toLower())) << f.name.toStdString();
            velden.insert(f.name.toLower());
            if (f.type == FieldType::String) {
                EXPECT_GT(f.size, 0) << f.name.toStdString();
            }
        }
        int primair = 0;
        for (int i = 0; i < t.indexes.size(); ++i) {
            const auto& ix = t.indexes[i];
            if (ix.primary) {
                ++primair;
                EXPECT_EQ(i, 0) << "the primary index comes first";
                // A work table's primary index carries its name: WerkIndex, or the one its run opens it by.
                const QString naam = t.name == u"Tempart.db"   ? QStringLiteral("Primaira")
                                     : t.name == u"tmpordk.db" ? QStringLiteral("Werkindex")
                                                               : QStringLiteral("WerkIndex");
                EXPECT_EQ(ix.name, d.plaats == TabelPlaats::Werk ? naam : QString());
                EXPECT_TRUE(ix.unique);
            } else {
                EXPECT_FALSE(ix.name.isEmpty());
            }
            for (const auto& f : ix.fields)
                EXPECT_NE(t.field(f), nullptr) << "index field " << f.toStdString();
        }
        EXPECT_LE(primair, 1);
    }
}

// What the screens and runs rely on: the tables exist where they are looked for, with the fields,
// types and sizes they read.
TEST(TabelDefinities, VeldenZoalsDeSchermenZeGebruiken) {
    struct Geval {
        const char* tabel;
        TabelPlaats plaats;
        const char* veld;
        FieldType type;
        int lengte;
    };
    const Geval gevallen[] = {
        {"bdrksn.db", TabelPlaats::Bedrijven, "Nummer", FieldType::Integer, 0},
        {"BDRKSN.DB", TabelPlaats::Bedrijven, "DebSelectieOmschrijving10", FieldType::String, 25},
        {"bdrksn.DB", TabelPlaats::Bedrijven, "GBNummerKas", FieldType::Integer, 0},
        {"art.db", TabelPlaats::Bedrijf, "Kode", FieldType::Integer, 0},
        {"art.DB", TabelPlaats::Bedrijf, "Etiket", FieldType::Memo, 0},
        {"art.DB", TabelPlaats::Bedrijf, "ExportKassa", FieldType::Boolean, 0},
        {"art.DB", TabelPlaats::Bedrijf, "Dagenhoudbaar", FieldType::Smallint, 0},
        {"ArtKassa.DB", TabelPlaats::Bedrijf, "Nieuw", FieldType::Boolean, 0},
        {"ArtKassa.DB", TabelPlaats::Bedrijf, "Datum", FieldType::Date, 0},
        {"prdgpn.DB", TabelPlaats::Bedrijf, "Kode", FieldType::String, 6},
        {"artgpn.db", TabelPlaats::Bedrijf, "ProduktieGroepKode", FieldType::String, 6},
        {"ArtGpnK.db", TabelPlaats::Bedrijf, "Kode", FieldType::Integer, 0},
        {"Bediende.db", TabelPlaats::Bedrijf, "Naam", FieldType::String, 25},
        {"Afreken.db", TabelPlaats::Bedrijf, "LadeGeld", FieldType::String, 1},
        {"Btw.db", TabelPlaats::Bedrijf, "Percentage", FieldType::Float, 0},
        {"Lkrant.db", TabelPlaats::Bedrijf, "Omschrijving", FieldType::String, 100},
        {"Lkrant.db", TabelPlaats::Bedrijf, "Kode", FieldType::String, 2},
        {"Afdeling.db", TabelPlaats::Bedrijf, "Omschrijving", FieldType::String, 30},
        {"artprsac.db", TabelPlaats::Bedrijf, "Dag7", FieldType::String, 1},
        {"artprsac.db", TabelPlaats::Bedrijf, "TotEnMet", FieldType::Date, 0},
        {"str.db", TabelPlaats::Bedrijf, "Totaal", FieldType::Float, 0},
        {"strign.DB", TabelPlaats::Bedrijf, "ArtikelKode", FieldType::String, 6},
        {"Kassa.db", TabelPlaats::Bedrijf, "Toetsenbord", FieldType::String, 3},
        {"Kassa.db", TabelPlaats::Bedrijf, "Result", FieldType::Integer, 0},
        {"Tempart.db", TabelPlaats::Werk, "OmschrijvingKassaGroep", FieldType::String, 40},
        {"Tempart.db", TabelPlaats::Werk, "Verwijderen", FieldType::Boolean, 0},
        {"tmpordk.db", TabelPlaats::Werk, "Afleverdatum", FieldType::Date, 0},
        {"tmpordk.db", TabelPlaats::Werk, "ArtId", FieldType::String, 15},
        {"Systeem.db", TabelPlaats::ZovReken, "Soort", FieldType::String, 1},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.tabel) + "." + g.veld);
        const auto t = ZoekTabelDefinitie(QString::fromLatin1(g.tabel));
        ASSERT_TRUE(t.has_value());
        bool opPlaats = false;
        for (const auto& p : TabelDefinities(g.plaats))
            opPlaats = opPlaats || p.name == t->name;
        EXPECT_TRUE(opPlaats);
        const auto* f = t->field(QString::fromLatin1(g.veld));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, g.type);
        EXPECT_EQ(f->size, g.lengte);
    }
    EXPECT_FALSE(ZoekTabelDefinitie(QStringLiteral("bestaatniet.db")).has_value());
}

TEST(TabelDefinities, SleutelsEnVerplichteVelden) {
    struct Geval {
        const char* tabel;
        QStringList sleutel;
    };
    const Geval gevallen[] = {
        {"bdrksn.DB", {"Nummer"}},
        {"art.DB", {"Kode"}},
        {"ArtKassa.DB", {"Kode"}},
        {"artprsac.db", {"ArtikelKode", "VolgNr"}},
        {"strign.DB", {"SorteringKode", "VolgNr"}},
        {"Kassa.db", {"KassaNummer"}},
        {"Btw.db", {"Kode"}},
        {"TempKO.db", {"ArtNr"}},
        {"tempkoh.db", {"HfdGroep"}},
        {"TempKSub.db", {"HoofdGroep", "SubGroep"}},
        {"Tempart.db", {"Kode"}},
        {"tmpordk.db", {"Afleverdatum", "OrdId", "ArtId", "Artvolgnr"}},
        {"TempKBed.db", {"BedNr"}},
        {"TempKAfr.db", {"AfrekenWijze"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.tabel);
        const auto t = ZoekTabelDefinitie(QString::fromLatin1(g.tabel));
        ASSERT_TRUE(t && t->primaryIndex());
        EXPECT_EQ(t->primaryIndex()->fields, g.sleutel);
    }
    const auto bedrijven = ZoekTabelDefinitie(QStringLiteral("bdrksn.DB"));
    EXPECT_TRUE(bedrijven->field(QStringLiteral("Nummer"))->required);
    EXPECT_TRUE(bedrijven->field(QStringLiteral("Naam"))->required);
    EXPECT_FALSE(bedrijven->field(QStringLiteral("Adres"))->required);
    EXPECT_EQ(ZoekTabelDefinitie(QStringLiteral("art.DB"))->index(QStringLiteral("OpOmschrijving"))->fields,
              QStringList{QStringLiteral("Omschrijving")});
}

// The PLU-change table holds every article field under the same name and type, then its own three.
TEST(TabelDefinities, MutatieTabelVolgtArtikelTabel) {
    const auto art = *ZoekTabelDefinitie(QStringLiteral("art.DB"));
    const auto mutatie = *ZoekTabelDefinitie(QStringLiteral("ArtKassa.DB"));
    ASSERT_EQ(mutatie.fields.size(), art.fields.size() + 3);
    for (int i = 0; i < art.fields.size(); ++i) {
        EXPECT_EQ(mutatie.fields[i].name, art.fields[i].name);
        EXPECT_EQ(mutatie.fields[i].type, art.fields[i].type);
        EXPECT_EQ(mutatie.fields[i].size, art.fields[i].size);
    }
}

// The article table's fields in their stored order, with their types: the tills' exports and the
// change table copy them by name, the old files hold them in this order.
TEST(TabelDefinities, ArtikelTabelInVolgorde) {
    using T = FieldType;
    const QList<QPair<QString, FieldType>> verwacht{
        {"Kode", T::Integer},           {"Omschrijving", T::String},      {"Artikelgroepkode", T::String},
        {"Eenheid", T::String},         {"RekeningNrVoorraad", T::Integer}, {"RekeningNrOmzet", T::Integer},
        {"RekeningNrKostprijs", T::Integer}, {"Verkoopprijs", T::Float},   {"Kostprijs", T::Float},
        {"BTW", T::String},             {"Gistverlies", T::Float},        {"Afweegspeling", T::Float},
        {"Drogestof", T::Integer},      {"THTEtiket", T::String},         {"Etiket", T::Memo},
        {"Dagenhoudbaar", T::Smallint}, {"DiverseKosten%", T::Float},     {"VerkoopkostenPerKG", T::Float},
        {"MinutenPerKG", T::Float},     {"WinstOpslag%", T::Float},       {"Type", T::String},
        {"BevatKode", T::Integer},      {"BevatAantal", T::Float},        {"Gewicht", T::Integer},
        {"MinutenPerStuk", T::Float},   {"BarCode", T::String},           {"UurloonKode", T::Integer},
        {"ArtikelgroepKassa", T::Integer}, {"ExportKassa", T::Boolean},   {"KantelPrijs1", T::Float},
        {"KantelAantal1", T::Float},    {"KantelPrijs2", T::Float},       {"KantelAantal2", T::Float},
        {"Tarra", T::Float},            {"NegPlu", T::String},            {"Herkomst", T::String},
        {"OmEenheid", T::String},       {"EenheidSoort", T::String},      {"EenheidAantal", T::Float},
        {"EenheidPrijs", T::Float},     {"Klasse", T::String},            {"Barcodesoort", T::Integer},
        {"VoorMemo", T::Memo},          {"AchterMemo", T::Memo},          {"NivoCalc", T::Integer},
        {"PercDrStofCalc", T::Float},   {"Retourprijs", T::Float},        {"Etiketformaat", T::Integer},
        {"TweedePrijs", T::Float},      {"MilieukeurLogo", T::String},
    };
    const auto art = *ZoekTabelDefinitie(QStringLiteral("art.DB"));
    ASSERT_EQ(art.fields.size(), verwacht.size());
    for (int i = 0; i < verwacht.size(); ++i) {
        EXPECT_EQ(art.fields[i].name, verwacht[i].first) << i;
        EXPECT_EQ(art.fields[i].type, verwacht[i].second) << verwacht[i].first.toStdString();
    }
    const QList<QPair<const char*, int>> lengtes{{"Omschrijving", 30}, {"Artikelgroepkode", 6}, {"Eenheid", 10},
                                                  {"BTW", 1},          {"THTEtiket", 1},         {"Type", 1},
                                                  {"BarCode", 25},     {"NegPlu", 1},            {"Herkomst", 20},
                                                  {"OmEenheid", 20},   {"EenheidSoort", 10},     {"Klasse", 10},
                                                  {"MilieukeurLogo", 1}};
    for (const auto& [veld, lengte] : lengtes)
        EXPECT_EQ(art.field(QString::fromLatin1(veld))->size, lengte) << veld;

    // The supplement: the PLU number as text (up to 8 digits) and the preset as a whole number.
    const auto aanv = *ZoekTabelDefinitie(QStringLiteral("AanvArt.DB"));
    ASSERT_EQ(aanv.fields.size(), 2);
    EXPECT_EQ(aanv.fields[0].name, "Kode");
    EXPECT_EQ(aanv.fields[0].type, T::String);
    EXPECT_GE(aanv.fields[0].size, 8);
    EXPECT_EQ(aanv.fields[1].name, "Preset");
    EXPECT_EQ(aanv.fields[1].type, T::Integer);
    const auto mutatie = *ZoekTabelDefinitie(QStringLiteral("ArtKassa.DB"));
    const QStringList eigen{mutatie.fields[art.fields.size()].name, mutatie.fields[art.fields.size() + 1].name,
                            mutatie.fields[art.fields.size() + 2].name};
    EXPECT_EQ(eigen, (QStringList{"Datum", "Tijd", "Nieuw"}));
}
