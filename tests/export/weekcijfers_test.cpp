// The week figures for the company monitor on a company of its own in a copy of the demo installation: the
// rows of a first posting with their defaults and roundings, a second posting after turnover moved between
// groups, a posting broken off between the two tables, the hold of another process, and the refusals of the
// year and week.
#include "export/weekcijfers.h"

#include "core/alignedit.h"
#include "core/bedrijven.h"
#include "core/tabeldefinities.h"
#include "core/werktabelslot.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "support/fakeclock.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"
#include "support/werktabelhouder.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <gtest/gtest.h>

#include <stdexcept>

using pel::test::ScriptedDialogs;

namespace {

struct DagRij {
    const char* datum;
    int plu;
    double omzet, gewicht, stuks;
};

class Weekcijfers : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        voegToe("art.DB", {{{"Kode", 1001}, {"Omschrijving", "Gehakt"}, {"ArtikelgroepKassa", 1}},
                           {{"Kode", 1002}, {"Omschrijving", "Worst"}, {"ArtikelgroepKassa", 2}},
                           {{"Kode", 1003}, {"Omschrijving", "Tas"}}});
        // Week 11 of 2024 (11 to 17 March) with the Sunday before and the Monday after; PLU 9999 has no
        // article. Group 1 turns over 12,50 and weighs 2,5; group 2 turns over 0,50 in 0,5 pieces.
        const DagRij dagen[] = {
            {"10-03-2024", 1001, 50, 5, 0},    {"11-03-2024", 1001, 10.3, 1.25, 0},
            {"11-03-2024", 1002, 0.5, 0, 0.5}, {"13-03-2024", 1001, 2.2, 1.25, 0},
            {"13-03-2024", 1003, 4.4, 0, 2},   {"17-03-2024", 9999, 3.49, 0, 1},
            {"18-03-2024", 1001, 100, 9, 0},
        };
        for (const DagRij& r : dagen)
            voegToe("KasDgOmz.db", {{{"Datum", pel::text::strToDate(r.datum)},
                                     {"ArtNr", r.plu},
                                     {"Omzet", r.omzet},
                                     {"Gewicht", r.gewicht},
                                     {"Stuks", r.stuks}}});
        for (const auto& [datum, klanten, transacties] : {std::tuple{"11-03-2024", 10.0, 25.0},
                                                          {"13-03-2024", 6.0, 14.0},
                                                          {"17-03-2024", 4.5, 8.0},
                                                          {"18-03-2024", 100.0, 100.0}})
            voegToe("KasDgDiv.db", {{{"Datum", pel::text::strToDate(datum)},
                                     {"Klanten", klanten},
                                     {"Transacties", transacties}}});
    }
    void TearDown() override {
        if (venster_)
            delete venster_.data();
        ProefBedrijfTest::TearDown();
    }

    void wijzig(const QString& naam, const QString& sleutel, const QVariantList& waarden, Velden velden) {
        tabel(naam, [&](pel::db::Table& t) {
            ASSERT_TRUE(t.locate(sleutel, waarden));
            t.edit();
            for (const auto& [veld, waarde] : velden)
                t.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
            t.post();
        });
    }
    // Every row, its fields as text joined by '|'.
    QStringList rijen(const QString& naam) {
        QStringList r;
        tabel(naam, [&r](pel::db::Table& t) {
            for (t.first(); !t.eof(); t.next()) {
                QStringList v;
                for (pel::db::Field* f : t.fields())
                    v << f->asString();
                r << v.join('|');
            }
        });
        return r;
    }

    TWeekNaarBedrijfsMonitorForm& venster() {
        if (!venster_) {
            venster_ = pel::ui::makeForm<TWeekNaarBedrijfsMonitorForm>().release();
            venster_->Show();
        }
        return *venster_;
    }
    void week(int jaar, int wk) {
        venster().Periode->JaarEdit->setText(QString::number(jaar));
        venster().Periode->WeeknrEdit->setText(QString::number(wk));
    }
    // A posting that goes through: its message, the work table gone, the window closed and freed.
    void boekDoor(int jaar, int wk) {
        week(jaar, wk);
        ScriptedDialogs dozen;
        dozen.expectMessage(TWeekNaarBedrijfsMonitorForm::kDoorgeboekt);
        venster().DoorboekenBitBtnClick();
        dozen.verify();
        EXPECT_FALSE(pel::db::tableExists(map + "/TempKOH.db"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(venster_.isNull()) << "closed and freed";
    }

    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
    QPointer<TWeekNaarBedrijfsMonitorForm> venster_;
};

// Jaar|WeekNr|Groep|Omzet|Klanten|Transacties|Kg and Jaar|WeekNr|OmzetWinkel|OmzetOverig|Inkopen|
// KlantenAantal|AantalTransacties|KgStuks|Opmerking|PercBtwWk|PercBtwOv.
const QStringList kGroepen{"2024|11|0|4|0|2|0", "2024|11|1|13|0|0|3", "2024|11|2|1|0|1|0",
                           "2024|11|99|3|0|1|0"};
const QString kWinkel = "2024|11|21|0|0|21|47|3||6|6";

} // namespace

// A first posting: a row per till group of the week (0 without one, 99 without an article), the shop's row
// with its defaults, every figure rounded half away from zero; a week without turnover gets its shop row
// only.
TEST_F(Weekcijfers, AFirstPostingMakesTheWeeksRows) {
    boekDoor(2024, 11);
    EXPECT_EQ(rijen("KsKOmWkW.db"), kGroepen);
    EXPECT_EQ(rijen("ksperst.DB"), QStringList{kWinkel});
    boekDoor(2024, 13);
    EXPECT_EQ(rijen("KsKOmWkW.db"), kGroepen);
    EXPECT_EQ(rijen("ksperst.DB"), (QStringList{kWinkel, "2024|13|0|0|0|0|0|0||6|6"}));
}

// Posting a week again after one group's turnover moved to another: the old group's row keeps its place with
// zero figures, the shop row keeps the fields the posting does not own.
TEST_F(Weekcijfers, ASecondPostingUpdatesAndZeroesGroupsWithoutTurnover) {
    boekDoor(2024, 11);
    wijzig(
        "ksperst.DB", "Jaar;WeekNr", QVariantList{2024, 11},
        {{"OmzetOverig", 5.5}, {"Inkopen", 7}, {"Opmerking", "Kermis"}, {"PercBtwWk", 9}, {"PercBtwOv", 21}});
    wijzig("art.DB", "Kode", QVariantList{1002}, {{"ArtikelgroepKassa", 1}});
    boekDoor(2024, 11);
    EXPECT_EQ(rijen("KsKOmWkW.db"), (QStringList{"2024|11|0|4|0|2|0", "2024|11|1|13|0|1|3",
                                                 "2024|11|2|0|0|0|0", "2024|11|99|3|0|1|0"}));
    EXPECT_EQ(rijen("ksperst.DB"), QStringList{"2024|11|21|5,5|7|21|47|3|Kermis|9|21"});
}

// An error between the two tables leaves both as the posting before left them; the window stays.
TEST_F(Weekcijfers, APostingBrokenOffLeavesBothTables) {
    boekDoor(2024, 11);
    wijzig("art.DB", "Kode", QVariantList{1002}, {{"ArtikelgroepKassa", 1}});
    voegToe("KasDgOmz.db", {{{"Datum", QDate(2024, 3, 12)}, {"ArtNr", 1003}, {"Omzet", 100}}});
    week(2024, 11);
    venster().TussenDeTabellen = [] { throw std::runtime_error("schijf vol"); };
    {
        ScriptedDialogs dozen; // no message
        EXPECT_THROW(venster().DoorboekenBitBtnClick(), std::runtime_error);
    }
    EXPECT_EQ(rijen("KsKOmWkW.db"), kGroepen);
    EXPECT_EQ(rijen("ksperst.DB"), QStringList{kWinkel});
    EXPECT_TRUE(venster().isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The hold went with the failed posting: the next one goes through.
    venster().TussenDeTabellen = nullptr;
    boekDoor(2024, 11);
    EXPECT_EQ(rijen("ksperst.DB"), QStringList{"2024|11|121|0|0|21|47|3||6|6"});
}

// A run of the turnover overviews (a till-group report) of another process holds the company's work tables:
// the posting is refused before it deletes anything, and goes through once it ended.
TEST_F(Weekcijfers, ARunOfAnotherProcessHoldsTheWorkTable) {
    QProcess kind;
    pel::test::StartHouder(kind, map);
    if (HasFatalFailure())
        return;
    pel::db::createTable(map + "/TempKOH.db", *ZoekTabelDefinitie("TempKOH.db"));
    voegToe("TempKOH.db", {{{"HfdGroep", 5}, {"Omzet", 1}, {"Gewicht", 0}, {"Stuks", 0}}});
    week(2024, 11);
    {
        ScriptedDialogs dozen;
        dozen.expectInformation(TWerkTabelSlot::BezetMelding("PIET"));
        venster().DoorboekenBitBtnClick();
    }
    EXPECT_EQ(rijen("TempKOH.db"), QStringList{"5|1|0|0"}) << "nothing deleted";
    EXPECT_TRUE(rijen("KsKOmWkW.db").isEmpty());
    EXPECT_TRUE(venster().isVisible());

    pel::test::StopHouder(kind);
    boekDoor(2024, 11);
    EXPECT_EQ(rijen("KsKOmWkW.db"), kGroepen);
}

// The year and week are checked before anything is made: each message, the focus on its edit, no work table,
// no row.
TEST_F(Weekcijfers, TheYearAndWeekAreChecked) {
    EXPECT_EQ(venster().Periode->JaarEdit->text(), "2024");
    EXPECT_EQ(venster().Periode->WeeknrEdit->text(), "12");
    EXPECT_EQ(venster().Periode->WeekRadioButton, nullptr);
    QApplication::setActiveWindow(&venster());
    struct Geval {
        const char* jaar;
        const char* week;
        QString melding;
        const char* focus;
    } gevallen[] = {
        {"", "11", "Jaar invullen a.u.b. !", "JaarEdit"},
        {"2024", "", "Weeknummer invullen a.u.b. !", "WeeknrEdit"},
        {"2024", "54", "Week niet juist ingevuld !", "WeeknrEdit"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.melding.toStdString());
        venster().Periode->JaarEdit->setText(g.jaar);
        venster().Periode->WeeknrEdit->setText(g.week);
        ScriptedDialogs dozen;
        dozen.expectMessage(g.melding);
        venster().DoorboekenBitBtnClick();
        dozen.verify();
        EXPECT_FALSE(pel::db::tableExists(map + "/TempKOH.db"));
        EXPECT_TRUE(rijen("ksperst.DB").isEmpty());
        if (QApplication::focusWidget()) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), g.focus);
        }
    }
}

// "######0" rounds the decimal value half away from zero.
TEST(WeekcijfersAfronding, HalvesAwayFromZero) {
    struct Geval {
        double waarde, uit;
    } gevallen[] = {{12.5, 13},   {0.5, 1}, {1234.5, 1235}, {2.4999, 2}, {-0.5, -1},
                    {-12.5, -13}, {0, 0},   {1.005, 1},     {2.675, 3}};
    for (const Geval& g : gevallen)
        EXPECT_EQ(TWeekNaarBedrijfsMonitorForm::Afgerond(g.waarde), g.uit) << g.waarde;
    EXPECT_EQ(TWeekNaarBedrijfsMonitorForm::Afgerond(pel::text::Decimal::fromUnits(125000, 4)), 13);
    EXPECT_EQ(TWeekNaarBedrijfsMonitorForm::Afgerond(pel::text::Decimal::fromUnits(-5000, 4)), -1);
}
