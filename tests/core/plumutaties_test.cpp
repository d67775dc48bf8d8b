// The PLU-change table's writers: a copy of the article with the stamps of the program's clock,
// Nieuw only through the new-article mark, and false (with the rest written) for a field that the
// target lacks or refuses, or for a row that could not be written at all.
#include "core/hoofddatamodule.h"
#include "core/plumutaties.h"
#include "core/tabeldefinities.h"
#include "platform/db/errors.h"
#include "platform/db/tabletools.h"
#include "support/enginesandbox.h"
#include "support/fakeclock.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using pel::db::FieldDef;
using pel::db::FieldType;

class PluMutatiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pel::db::createTable(db.path("art.DB"), *ZoekTabelDefinitie("art.DB"));
        artikel = db.table("art.DB");
        artikel->open();
        artikel->append();
        zet(*artikel, {{"Kode", 1234},
                       {"Omschrijving", "KIPFILET"},
                       {"Verkoopprijs", 10.6},
                       {"BTW", "L"},
                       {"Etiket", "Kip uit eigen streek"},
                       {"DiverseKosten%", 2.5},
                       {"WinstOpslag%", 30.0},
                       {"ExportKassa", true},
                       {"Dagenhoudbaar", 3}});
        artikel->post();
    }

    static void zet(pel::db::DataSet& t, const QList<QPair<QString, QVariant>>& velden) {
        for (const auto& [veld, waarde] : velden)
            t.fieldByName(veld).setValue(waarde);
    }

    // An open change table of the given definition (the installed one by default).
    std::unique_ptr<pel::db::Table> mutaties(std::optional<pel::db::TableDef> def = std::nullopt) {
        pel::db::TableDef d = def ? *def : *ZoekTabelDefinitie("ArtKassa.DB");
        pel::db::createTable(db.path(d.name), d);
        auto t = db.table(d.name);
        t->open();
        return t;
    }

    pel::test::EngineSandbox db;
    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7))};
    std::unique_ptr<pel::db::Table> artikel;
};

// One PLU through its life: logged new, saved again, logged again without the mark.
TEST_F(PluMutatiesTest, KopieMetStempelsEnNieuwAlleenDoorHetMerk) {
    auto m = mutaties();
    bool geschreven = false;
    EXPECT_TRUE(VoegArtKassaToe(*m, *artikel, true, &geschreven));
    EXPECT_TRUE(geschreven);
    ASSERT_EQ(m->recordCount(), 1);
    m->first();
    for (const char* veld : {"Kode", "Omschrijving", "Verkoopprijs", "BTW", "Etiket", "DiverseKosten%",
                             "WinstOpslag%", "ExportKassa", "Dagenhoudbaar"})
        EXPECT_EQ(m->fieldByName(veld).asString(), artikel->fieldByName(veld).asString()) << veld;
    EXPECT_EQ(m->fieldByName("Datum").asString(), "15-03-2024");
    EXPECT_EQ(m->fieldByName("Tijd").asString(), "09:05:07");
    EXPECT_TRUE(m->fieldByName("Nieuw").asBoolean());

    // Saved again later: the same row, the new values and stamps, Nieuw kept, Kode untouched.
    klok.set(QDateTime(QDate(2024, 3, 16), QTime(17, 30, 0)));
    artikel->edit();
    zet(*artikel, {{"Omschrijving", "KIPFILET GEMARINEERD"}, {"Verkoopprijs", 11.25}});
    artikel->post();
    ASSERT_TRUE(m->locate("Kode", "1234"));
    EXPECT_TRUE(WerkArtKassaBij(*m, *artikel, &geschreven));
    EXPECT_TRUE(geschreven);
    m->refresh();
    ASSERT_EQ(m->recordCount(), 1);
    m->first();
    EXPECT_EQ(m->fieldByName("Omschrijving").asString(), "KIPFILET GEMARINEERD");
    EXPECT_EQ(m->fieldByName("Verkoopprijs").asFloat(), 11.25);
    EXPECT_EQ(m->fieldByName("Datum").asString(), "16-03-2024");
    EXPECT_EQ(m->fieldByName("Tijd").asString(), "17:30:00");
    EXPECT_TRUE(m->fieldByName("Nieuw").asBoolean());
    EXPECT_EQ(m->fieldByName("Kode").asInteger(), 1234);

    // Another PLU logged by the export: no mark, no Nieuw.
    artikel->edit();
    artikel->fieldByName("Kode").setValue(77);
    artikel->post();
    EXPECT_TRUE(VoegArtKassaToe(*m, *artikel, false));
    ASSERT_TRUE(m->locate("Kode", 77));
    EXPECT_EQ(m->fieldByName("Nieuw").asString(), "False") << "written, not left empty";
}

// A source that carries Nieuw, Datum or Tijd itself (another change table) does not pass them on.
TEST_F(PluMutatiesTest, EigenVeldenVanDeBronGaanNietMee) {
    auto bron = mutaties();
    bron->append();
    zet(*bron, {{"Kode", 5}, {"Nieuw", true}, {"Datum", QDate(2000, 1, 1)}});
    bron->post();
    pel::db::TableDef doelDef = *ZoekTabelDefinitie("ArtKassa.DB");
    doelDef.name = "ArtKassa2.DB";
    auto doel = mutaties(doelDef);
    EXPECT_TRUE(VoegArtKassaToe(*doel, *bron, false));
    doel->first();
    EXPECT_FALSE(doel->fieldByName("Nieuw").asBoolean());
    EXPECT_EQ(doel->fieldByName("Datum").asString(), "15-03-2024");
}

// A field the target lacks or refuses is skipped, the rest written, and the result is false.
TEST_F(PluMutatiesTest, OntbrekendOfGeweigerdVeldWordtOvergeslagen) {
    struct Geval {
        const char* naam;
        std::function<void(pel::db::TableDef&)> wijzig;
        bool volledig;
        const char* nieuw; // Nieuw as read back
    } gevallen[] = {
        {"as installed", [](pel::db::TableDef&) {}, true, "True"},
        {"no Etiket", [](pel::db::TableDef& d) { d.fields.removeIf([](const FieldDef& f) { return f.name == "Etiket"; }); },
         false, "True"},
        {"no Nieuw, Datum, Tijd (the stamps are optional)",
         [](pel::db::TableDef& d) {
             d.fields.removeIf([](const FieldDef& f) { return f.name == "Nieuw" || f.name == "Datum" || f.name == "Tijd"; });
         },
         true, nullptr},
        {"Omschrijving a number",
         [](pel::db::TableDef& d) {
             for (auto& f : d.fields)
                 if (f.name == "Omschrijving")
                     f = {f.name, FieldType::Integer, 0, false};
         },
         false, "True"},
    };
    int n = 0;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        pel::db::TableDef def = *ZoekTabelDefinitie("ArtKassa.DB");
        def.name = QStringLiteral("Mut%1.DB").arg(++n);
        g.wijzig(def);
        auto m = mutaties(def);
        bool geschreven = false;
        EXPECT_EQ(VoegArtKassaToe(*m, *artikel, true, &geschreven), g.volledig);
        EXPECT_TRUE(geschreven);
        ASSERT_TRUE(m->locate("Kode", 1234));
        EXPECT_EQ(m->fieldByName("Verkoopprijs").asString(), "10,6");
        if (g.nieuw) {
            EXPECT_EQ(m->fieldByName("Nieuw").asString(), g.nieuw);
        }
        // The update takes the same road.
        EXPECT_EQ(WerkArtKassaBij(*m, *artikel, &geschreven), g.volledig);
        EXPECT_TRUE(geschreven);
        EXPECT_EQ(m->state(), pel::db::DataSetState::Browse);
    }
}

// Nothing written: a closed table, a row another user holds, a post the table refuses.
TEST_F(PluMutatiesTest, NietGeschrevenLaatDeTabelInBladerstand) {
    auto m = mutaties();
    bool geschreven = true;
    pel::db::Table dicht;
    EXPECT_FALSE(VoegArtKassaToe(dicht, *artikel, true, &geschreven));
    EXPECT_FALSE(geschreven);
    artikel->close();
    EXPECT_FALSE(VoegArtKassaToe(*m, *artikel, true, &geschreven));
    EXPECT_FALSE(WerkArtKassaBij(*m, *artikel, &geschreven));
    EXPECT_EQ(m->recordCount(), 0);
    artikel->open();

    ASSERT_TRUE(VoegArtKassaToe(*m, *artikel, true));
    // The same PLU added twice: the key refuses the second row.
    geschreven = true;
    EXPECT_FALSE(VoegArtKassaToe(*m, *artikel, false, &geschreven));
    EXPECT_FALSE(geschreven);
    EXPECT_EQ(m->state(), pel::db::DataSetState::Browse);
    EXPECT_EQ(m->recordCount(), 1);

    // Held by another user: not written.
    auto ander = db.makeSession("PIET");
    auto zijne = db.table("ArtKassa.DB", ander.get());
    zijne->open();
    zijne->first();
    zijne->edit();
    m->first();
    artikel->edit();
    artikel->fieldByName("Omschrijving").setValue("ANDERS");
    artikel->post();
    geschreven = true;
    EXPECT_FALSE(WerkArtKassaBij(*m, *artikel, &geschreven));
    EXPECT_FALSE(geschreven);
    zijne->cancel();
    m->refresh();
    EXPECT_EQ(m->fieldByName("Omschrijving").asString(), "KIPFILET");
}

// One writer for many rows, as a whole table is logged: each row carries the stamps of its own
// moment, also when the clock moves on between rows, and the rows are what the single writers give.
TEST_F(PluMutatiesTest, EenSchrijverVoorVeleRijen) {
    auto m = mutaties();
    ArtKassaSchrijver schrijver(*m, *artikel);
    const QList<std::pair<int, QTime>> rijen{{1, QTime(9, 5, 7)}, {2, QTime(9, 5, 7)}, {3, QTime(9, 5, 8)}};
    for (const auto& [kode, tijd] : rijen) {
        klok.set(QDateTime(QDate(2024, 3, 15), tijd));
        artikel->edit();
        zet(*artikel, {{"Kode", kode}, {"Omschrijving", QString("ARTIKEL %1").arg(kode)}});
        artikel->post();
        bool geschreven = false;
        EXPECT_TRUE(schrijver.VoegToe(kode == 2, &geschreven));
        EXPECT_TRUE(geschreven);
    }
    klok.set(QDateTime(QDate(2024, 3, 16), QTime(0, 0, 1)));
    ASSERT_TRUE(m->locate("Kode", 3));
    EXPECT_TRUE(schrijver.WerkBij()); // the source still on Kode 3
    const QStringList verwacht{"1 ARTIKEL 1 15-03-2024 09:05:07 False", "2 ARTIKEL 2 15-03-2024 09:05:07 True",
                               "3 ARTIKEL 3 16-03-2024 00:00:01 False"};
    QStringList gezien;
    for (m->first(); !m->eof(); m->next())
        gezien << QStringList{m->fieldByName("Kode").asString(), m->fieldByName("Omschrijving").asString(),
                              m->fieldByName("Datum").asString(), m->fieldByName("Tijd").asString(),
                              m->fieldByName("Nieuw").asString()}
                      .join(' ');
    EXPECT_EQ(gezien, verwacht);
}

// Rows gathered for appendRows are the rows that VoegToe posts: a table filled from a walk through
// NieuweRij (and VoegToe where it declines a row) holds what one filled through VoegToe alone
// holds, row by row with the kinds of the values, for targets that cut, refuse or lack fields or
// have events, while the clock moves on between rows.
TEST_F(PluMutatiesTest, NieuweRijenZoalsVoegToe) {
    artikel->first();
    artikel->edit();
    zet(*artikel, {{"Kode", 1}});
    artikel->post();
    const QString lang = QString(25, 'K') + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC") + QString(10, 'X');
    const QList<QList<QPair<QString, QVariant>>> rijen{
        {{"Kode", 2}, {"Omschrijving", "MET NIEUW"}, {"Verkoopprijs", 1.23456789}},
        {{"Kode", 3}, {"Omschrijving", "NIEUWE SECONDE"}, {"Etiket", "Regel 1\r\nRegel 2"}},
        {{"Kode", 4}, {"Omschrijving", lang}, {"ExportKassa", false}},
        {{"Kode", 5}, {"Omschrijving", "NIEUWE MINUUT"}, {"BTW", "H"}},
        {{"Kode", 6}}, // every field but the key empty
    };
    for (const auto& rij : rijen) {
        artikel->append();
        zet(*artikel, rij);
        artikel->post();
    }
    // The moment each article is written: Kode 1 and 2 in one second, 3 and 4 in the next, then
    // 5 and 6 a minute on.
    const auto moment = [](qint64 kode) {
        return QDateTime(QDate(2024, 3, 15), kode <= 2 ? QTime(9, 5, 7) : kode <= 4 ? QTime(9, 5, 8) : QTime(9, 6, 8));
    };
    const auto kolom = [](pel::db::TableDef& d, const char* naam) -> FieldDef& {
        return *std::find_if(d.fields.begin(), d.fields.end(), [&](const FieldDef& f) { return f.name == naam; });
    };
    struct Geval {
        const char* naam;
        std::function<void(pel::db::TableDef&)> wijzig;
        std::function<void(pel::db::Table&)> events;
        int gegroepeerd; // rows that NieuweRij took
    } gevallen[] = {
        // The first row of each second goes through VoegToe, which takes its stamps.
        {"as installed", [](pel::db::TableDef&) {}, {}, 3},
        {"Omschrijving shorter (the long text is cut by VoegToe)",
         [&](pel::db::TableDef& d) { kolom(d, "Omschrijving").size = 12; }, {}, 2},
        {"Omschrijving a number (refused, but an empty one)",
         [&](pel::db::TableDef& d) { kolom(d, "Omschrijving") = {"Omschrijving", FieldType::Integer, 0, false}; },
         {}, 1},
        {"no Nieuw, Datum, Tijd",
         [](pel::db::TableDef& d) {
             d.fields.removeIf([](const FieldDef& f) { return f.name == "Nieuw" || f.name == "Datum" || f.name == "Tijd"; });
         },
         {}, 3},
        {"no Etiket", [](pel::db::TableDef& d) { d.fields.removeIf([](const FieldDef& f) { return f.name == "Etiket"; }); },
         {}, 3},
        {"a field's own event",
         [](pel::db::TableDef&) {},
         [](pel::db::Table& t) {
             t.fieldByName("Omschrijving").onValidate = [](pel::db::Field&, const QVariant&) {};
         },
         0},
        {"the table's own event", [](pel::db::TableDef&) {}, [](pel::db::Table& t) { t.afterPost = [](pel::db::DataSet&) {}; },
         0},
    };
    const auto rijenVan = [](pel::db::Table& t) {
        QStringList uit;
        for (t.first(); !t.eof(); t.next()) {
            QStringList velden;
            for (const pel::db::Field* f : t.fields())
                velden << QStringLiteral("%1=%2:%3").arg(f->fieldName()).arg(f->value().typeId()).arg(f->asString());
            uit << velden.join(u' ');
        }
        return uit;
    };
    int n = 0;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        pel::db::TableDef def = *ZoekTabelDefinitie("ArtKassa.DB");
        g.wijzig(def);
        def.name = QStringLiteral("Los%1.DB").arg(++n);
        auto los = mutaties(def);
        def.name = QStringLiteral("Groep%1.DB").arg(n);
        auto groep = mutaties(def);
        if (g.events) {
            g.events(*los);
            g.events(*groep);
        }
        ArtKassaSchrijver losse(*los, *artikel);
        for (artikel->first(); !artikel->eof(); artikel->next()) {
            const qint64 kode = artikel->fieldByName("Kode").asInteger();
            klok.set(moment(kode));
            bool geschreven = false;
            losse.VoegToe(kode == 2, &geschreven);
            EXPECT_TRUE(geschreven);
        }
        ArtKassaSchrijver schrijver(*groep, *artikel);
        const QString velden = schrijver.VeldenVanNieuweRij();
        std::vector<QVariant> waarden;
        int gegroepeerd = 0;
        artikel->scan([&] {
            const qint64 kode = artikel->fieldByName("Kode").asInteger();
            klok.set(moment(kode));
            if (schrijver.NieuweRij(kode == 2, waarden)) {
                ++gegroepeerd;
                return;
            }
            if (!waarden.empty())
                groep->appendRows(velden, std::exchange(waarden, {}));
            bool geschreven = false;
            schrijver.VoegToe(kode == 2, &geschreven);
            EXPECT_TRUE(geschreven);
        });
        if (!waarden.empty())
            groep->appendRows(velden, waarden);
        EXPECT_EQ(gegroepeerd, g.gegroepeerd);
        const QStringList verwacht = rijenVan(*los);
        EXPECT_EQ(verwacht.size(), 6);
        EXPECT_EQ(rijenVan(*groep), verwacht);
    }
}

TEST(BestaatArtKassa, HetBestandInDeMapVanDeBedrijfsdatabase) {
    pel::test::Sandbox box;
    const QString map = box.makeDir("bedrijf");
    EXPECT_FALSE(BestaatArtKassaIn(map));
    EXPECT_FALSE(BestaatArtKassaIn(QString()));
    EXPECT_FALSE(BestaatArtKassa()); // no data module
    box.writeFile("bedrijf/artkassa.db", {});
    EXPECT_TRUE(BestaatArtKassaIn(map)); // found in any case
    EXPECT_TRUE(BestaatArtKassaIn(map + "/"));

    THoofdDataModule module;
    HoofdDataModule = &module;
    module.RuvoDatabase.setParams({"PATH=" + map});
    EXPECT_TRUE(BestaatArtKassa());
    QFile::remove(map + "/artkassa.db");
    EXPECT_FALSE(BestaatArtKassa());
    HoofdDataModule = nullptr;
}

} // namespace
