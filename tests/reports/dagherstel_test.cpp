// The two windows that repair a stored day's turnover: the correction against another day or by a
// factor, and the rebuild of a day from its receipt lines; on a company of their own in a copy of
// the demo installation.
#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/periodeselectie.h"
#include "import/omzetuitbonnen.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/widgets/dateedit.h"
#include "reports/omzetcorrectie.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/proefbedrijf.h"
#include "support/scripteddialogs.h"
#include "support/tabelinhoud.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {

// The second process of the test on a held row: this binary run with the filter
// DagHerstelHouder.Hold, editing the row of a table until the test writes "houder.stop".
TEST(DagHerstelHouder, Hold) {
    // Without this variable, as in an ordinary run of the whole binary, the test skips; only the
    // repair test that starts this process sets it.
    const QString net = qEnvironmentVariable("PEL_HERSTEL_NET");
    if (net.isEmpty())
        GTEST_SKIP() << "only run as the second process of the repair tests";
    pel::db::Session sessie(QStringLiteral("houder"));
    sessie.setNetFileDir(net);
    sessie.setUserName(QStringLiteral("PIET"));
    sessie.open();
    pel::db::Table t;
    t.setSession(&sessie);
    t.setTableName(qEnvironmentVariable("PEL_HERSTEL_TABEL"));
    t.open();
    // The key is date and hour: the row of 15 March, hour 9, that Correctie::SetUp puts in
    // KasDgUur.db.
    ASSERT_TRUE(t.findKey({QDate(2024, 3, 15), 9}));
    // edit() takes the record lock and cancel() gives it back; nothing is posted in between, so
    // the row keeps its figures.
    t.edit();
    // Written only once the row is held: the test waits for this file before it presses the
    // button, or its run could get there first.
    pel::test::writeAll(net + QStringLiteral("/houder.klaar"), {});
    ASSERT_TRUE(pel::test::waitForFile(net + QStringLiteral("/houder.stop"), 60000));
    t.cancel();
}

// Shared by the fixtures of both windows: the two days and ways to read the day tables as text, so
// that a test can compare whole tables before and after a run.
class DagHerstel : public pel::test::ProefBedrijfTest {
protected:
    const QDate doel{2024, 3, 15}; // today on the fake clock
    const QDate bron{2024, 3, 14}; // yesterday

    // A row comes back as its fields joined with bars, dates as 15-03-2024 and numbers with a
    // decimal comma; an empty field leaves nothing between its bars.
    QStringList alles(const char* tabel) {
        return pel::test::inhoud(pel::db::Session::defaultSession(), map + "/" + tabel);
    }
    // The rows of one day without their date.
    QStringList dag(const char* tabel, const QDate& datum) {
        // The bar belongs to the prefix, so that what is left starts at the second field:
        // "15-03-2024|1001|1|25|2|5|3" becomes "1001|1|25|2|5|3".
        const QString prefix = pel::text::dateToStr(datum) + "|";
        QStringList uit;
        for (const QString& rij : alles(tabel))
            if (rij.startsWith(prefix))
                uit << rij.mid(prefix.size());
        return uit;
    }
    // Returns copies, by file name, so that a picture taken before a run can be compared with one
    // taken after it. KasDgAfr.db, the payments, is in it as a table that a run must leave alone.
    std::map<QString, QStringList> vierTabellen() {
        std::map<QString, QStringList> uit;
        for (const char* t : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db"})
            uit[t] = alles(t);
        return uit;
    }

    // A member, so the clock stands at 15 March before SetUp runs; the windows made there take
    // their opening dates from it.
    pel::test::FakeClock klok;
};

class Correctie : public DagHerstel {
protected:
    void SetUp() override {
        DagHerstel::SetUp();
        const QDate eerder{2024, 3, 13};
        // Each article is a case: 1001 differs between the days, 1002 has the same turnover of 4
        // on both, 1003 is sold only on the source day and 1004 only on the target day, where its
        // 2.35 tests the rounding of a factor.
        voegToe("KasDgOmz.db",
                {{{"Datum", eerder}, {"ArtNr", 1001}, {"ArtGrpNr", 1}, {"Omzet", 99.0}},
                 {{"Datum", bron}, {"ArtNr", 1001}, {"ArtGrpNr", 1}, {"Omzet", 10.0}, {"Gewicht", 1.5}, {"Stuks", 2.0}, {"OmzetKlanten", 1.0}},
                 {{"Datum", bron}, {"ArtNr", 1002}, {"ArtGrpNr", 1}, {"Omzet", 4.0}, {"Gewicht", 0.0}, {"Stuks", 3.0}, {"OmzetKlanten", 2.0}},
                 {{"Datum", bron}, {"ArtNr", 1003}, {"ArtGrpNr", 2}, {"Omzet", 7.0}, {"Gewicht", 0.0}, {"Stuks", 1.0}, {"OmzetKlanten", 1.0}},
                 {{"Datum", doel}, {"ArtNr", 1001}, {"ArtGrpNr", 1}, {"Omzet", 25.0}, {"Gewicht", 2.0}, {"Stuks", 5.0}, {"OmzetKlanten", 3.0}},
                 {{"Datum", doel}, {"ArtNr", 1002}, {"ArtGrpNr", 1}, {"Omzet", 4.0}, {"Gewicht", 0.333}, {"Stuks", 3.0}, {"OmzetKlanten", 1.0}},
                 {{"Datum", doel}, {"ArtNr", 1004}, {"ArtGrpNr", 1}, {"Omzet", 2.35}, {"Gewicht", 0.0}, {"Stuks", 1.0}, {"OmzetKlanten", 1.0}}});
        voegToe("KasDgDiv.db",
                {{{"Datum", bron}, {"Klanten", 3.0}, {"Transacties", 5.0}, {"ZegelBedrag", 1.0}, {"ZegelAantal", 2.0}, {"KortingBedrag", 0.5}, {"KortingAantal", 1.0}},
                 {{"Datum", doel}, {"Klanten", 10.0}, {"Transacties", 12.0}, {"ZegelBedrag", 3.0}, {"ZegelAantal", 4.0}, {"KortingBedrag", 2.0}, {"KortingAantal", 2.0}}});
        // BedNr 2 exists only on the source day: adding must create its row on the target day,
        // subtracting must not.
        voegToe("KasDgBed.db",
                {{{"Datum", bron}, {"BedNr", 1}, {"Omzet", 21.0}, {"Gewicht", 1.5}, {"Stuks", 6.0}, {"OmzetKlanten", 4.0}},
                 {{"Datum", bron}, {"BedNr", 2}, {"Omzet", 5.0}, {"Gewicht", 0.0}, {"Stuks", 1.0}, {"OmzetKlanten", 1.0}},
                 {{"Datum", doel}, {"BedNr", 1}, {"Omzet", 31.35}, {"Gewicht", 2.25}, {"Stuks", 9.0}, {"OmzetKlanten", 5.0}}});
        // Hour 9 has turnover 21 on both days but other weights and counts: the removal of equal
        // turnover looks at Omzet alone and takes this row away. Hour 10 has no counterpart and
        // stays.
        voegToe("KasDgUur.db",
                {{{"Datum", bron}, {"Uur", 9}, {"Omzet", 21.0}, {"Gewicht", 1.5}, {"Stuks", 6.0}, {"OmzetKlanten", 4.0}},
                 {{"Datum", doel}, {"Uur", 9}, {"Omzet", 21.0}, {"Gewicht", 0.5}, {"Stuks", 2.0}, {"OmzetKlanten", 1.0}},
                 {{"Datum", doel}, {"Uur", 10}, {"Omzet", 10.35}, {"Gewicht", 1.75}, {"Stuks", 7.0}, {"OmzetKlanten", 4.0}}});
        voegToe("KasDgAfr.db", {{{"Datum", doel}, {"AfrekenWijze", 1}, {"Aantal", 4.0}, {"Bedrag", 30.0}}});
        venster = pel::ui::makeForm<TOmzetCorrectieForm>();
    }

    // A run with this action text and factor; the boxes it must show.
    void start(const QString& actie, const QString& factor, const QStringList& meldingen) {
        // The list has to be editable for this: on a fixed list setCurrentText ignores a text that
        // is not in it, and the case "Alles wissen" would run the action already chosen.
        venster->ActieComboBox->setCurrentText(actie);
        venster->FactorEdit->setText(factor);
        ScriptedDialogs dialogen;
        for (const QString& m : meldingen)
            m.startsWith("!") ? dialogen.expectError(m.mid(1)) : dialogen.expectMessage(m);
        venster->StartenBitBtnClick();
        dialogen.verify();
        // Both buttons must be usable again after a refusal too, not only after a finished run.
        EXPECT_TRUE(venster->StartenBitBtn->isEnabled());
        EXPECT_TRUE(venster->AfsluitenBitBtn->isEnabled());
    }

    std::unique_ptr<TOmzetCorrectieForm> venster;
};

TEST_F(Correctie, OpentMetVandaagGisterenEnDeEersteActie) {
    EXPECT_EQ(venster->windowTitle(), "Omzet splitsen");
    EXPECT_EQ(venster->TeCorrigerenDatumEdit->text(), "15-03-2024");
    EXPECT_EQ(venster->CorrigerenMetDatumEdit->text(), "14-03-2024");
    EXPECT_EQ(venster->ActieComboBox->currentText(), "In mindering brengen");
    EXPECT_EQ(venster->FactorEdit->text(), "1");
    // No helpdesk number is invented: the setting is empty until the installation fills it in.
    EXPECT_TRUE(venster->TekstMemo->toPlainText().endsWith("Neem altijd eerst contact op met de Helpdesk\nTel.nr. "));
    // ClickFocus keeps the text out of the tab order, while a click still gives it the focus.
    EXPECT_EQ(venster->TekstMemo->focusPolicy(), Qt::ClickFocus);
}

struct Geval {
    const char* actie;
    const char* factor;
    QStringList meldingen; // "!" before an error
    // Fields in table order after the date. omz: ArtNr, ArtGrpNr, Omzet, Gewicht, Stuks,
    // OmzetKlanten; bed and uur: BedNr or Uur, then the same last four; div: Klanten, Transacties,
    // ZegelBedrag, ZegelAantal, KortingBedrag, KortingAantal.
    QStringList omz, div, bed, uur; // the target day's rows afterwards
};

// The target day as SetUp leaves it, expected back from runs that are refused. These lists must
// stand above kGevallen, which copies them: objects in one file are initialised in the order of
// their definition.
const QStringList omz0{"1001|1|25|2|5|3", "1002|1|4|0,333|3|1", "1004|1|2,35|0|1|1"};
const QStringList div0{"10|12|3|4|2|2"};
const QStringList bed0{"1|31,35|2,25|9|5"};
const QStringList uur0{"9|21|0,5|2|1", "10|10,35|1,75|7|4"};

// The system's own texts (a table of the test's own, made before the program's texts exist).
const char* const kKlaar = "Correcties zijn verwerkt; goed controleren s.v.p.!";
const char* const kOnjuist = "Onjuiste factor!";

const Geval kGevallen[] = {
    // A negative result stays.
    {"In mindering brengen", "1", {kKlaar},
     {"1001|1|15|0,5|3|2", "1002|1|0|0,333|0|-1", "1004|1|2,35|0|1|1"}, {"7|7|2|2|1,5|1"},
     {"1|10,35|0,75|3|1"}, {"9|0|-1|-4|-3", "10|10,35|1,75|7|4"}},
    // A key only the source day has reaches the target day.
    {"Optellen bij", "1", {kKlaar},
     {"1001|1|35|3,5|7|4", "1002|1|8|0,333|6|3", "1003|2|7|0|1|1", "1004|1|2,35|0|1|1"}, {"13|17|4|6|2,5|3"},
     {"1|52,35|3,75|15|9", "2|5|0|1|1"}, {"9|42|2|8|5", "10|10,35|1,75|7|4"}},
    // Only rows of equal turnover go; the totals row stays.
    {"Gelijke omzet verwijderen", "1", {kKlaar}, {"1001|1|25|2|5|3", "1004|1|2,35|0|1|1"},
     div0, bed0, {"10|10,35|1,75|7|4"}},
    // Rounded per kind of field, halves away from zero on the decimal values.
    {"Verm. met factor", "1.5", {kKlaar},
     {"1001|1|37,5|3|8|5", "1002|1|6|0,5|5|2", "1004|1|3,53|0|2|2"}, {"15|18|4,5|6|3|3"},
     {"1|47,03|3,375|14|8"}, {"9|31,5|0,75|3|2", "10|15,53|2,625|11|6"}},
    {"Verm. met factor", " -1 ", {kKlaar},
     {"1001|1|-25|-2|-5|-3", "1002|1|-4|-0,333|-3|-1", "1004|1|-2,35|0|-1|-1"}, {"-10|-12|-3|-4|-2|-2"},
     {"1|-31,35|-2,25|-9|-5"}, {"9|-21|-0,5|-2|-1", "10|-10,35|-1,75|-7|-4"}},
    {"Verm. met factor", "0", {kOnjuist}, omz0, div0, bed0, uur0},
    {"Verm. met factor", "0,0", {kOnjuist}, omz0, div0, bed0, uur0},
    {"Verm. met factor", "abc", {kOnjuist}, omz0, div0, bed0, uur0},
    {"Verm. met factor", "1,2,3", {kOnjuist}, omz0, div0, bed0, uur0},
    {"Verm. met factor", "", {"Eerst een factor ingeven a.u.b.!"}, omz0, div0, bed0, uur0},
    // A text typed into the list is no action.
    {"Alles wissen", "1", {"!Onbekende actie: kies een actie uit de lijst a.u.b.!"}, omz0, div0, bed0, uur0},
};

class CorrectieGeval : public Correctie, public ::testing::WithParamInterface<int> {};

TEST_P(CorrectieGeval, OpDeVierDagTabellen) {
    const Geval& g = kGevallen[GetParam()];
    // Names the case in a failure, since the parameter itself is only an index into kGevallen.
    SCOPED_TRACE(std::string(g.actie) + " / " + g.factor);
    const auto voor = vierTabellen();
    start(g.actie, g.factor, g.meldingen);
    EXPECT_EQ(dag("KasDgOmz.db", doel), g.omz);
    EXPECT_EQ(dag("KasDgDiv.db", doel), g.div);
    EXPECT_EQ(dag("KasDgBed.db", doel), g.bed);
    EXPECT_EQ(dag("KasDgUur.db", doel), g.uur);
    // The source day, other days and the payments are never changed.
    const auto na = vierTabellen();
    // Rows of the target day are left out on both sides, except in KasDgAfr.db, which is compared
    // whole. What remains must be equal in number, order and content, so a row added to or lost
    // from another day shows as well.
    for (const auto& [t, rijen] : voor) {
        QStringList was, is;
        for (const QString& r : rijen)
            if (!r.startsWith("15-03-2024|") || t == "KasDgAfr.db")
                was << r;
        for (const QString& r : na.at(t))
            if (!r.startsWith("15-03-2024|") || t == "KasDgAfr.db")
                is << r;
        EXPECT_EQ(is, was) << t.toStdString();
    }
}

// The end of Range is exclusive, so the indexes run over the whole array and a case added to it is
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(Acties, CorrectieGeval, ::testing::Range(0, int(std::size(kGevallen))));

TEST_F(Correctie, DezelfdeDatumOfGeenDatumStartNiets) {
    const auto voor = vierTabellen();
    venster->CorrigerenMetDatumEdit->setDate(doel);
    // These three need a source day that differs from the target. That they change nothing shows
    // in the totals below: the doubled 20 comes from the original 10 customers.
    for (const char* actie : {"In mindering brengen", "Optellen bij", "Gelijke omzet verwijderen"})
        start(actie, "1", {"!" + TOmzetCorrectieForm::kZelfdeDatum});
    // The factor needs no second day.
    venster->CorrigerenMetDatumEdit->setText(pel::ui::DateEdit::kBlankText);
    start("Verm. met factor", "2", {TOmzetCorrectieForm::kKlaarMelding});
    EXPECT_EQ(dag("KasDgDiv.db", doel), QStringList{"20|24|6|8|4|4"});
    venster->TeCorrigerenDatumEdit->setText(pel::ui::DateEdit::kBlankText);
    // Without a target day the factor is refused as well; the totals stay at 20 and do not become
    // 40.
    start("Verm. met factor", "2", {"!Datum niet juist"});
    EXPECT_EQ(dag("KasDgDiv.db", doel), QStringList{"20|24|6|8|4|4"});
    EXPECT_EQ(vierTabellen().at("KasDgOmz.db").size(), voor.at("KasDgOmz.db").size());
}

// A run is one transaction: a row of the last table held by another program fails the run and
// leaves every table as it was; and no run starts while a reading holds the company's run guard.
TEST_F(Correctie, EenVastgehoudenRijOfEenLopendeLezing) {
    const auto voor = vierTabellen();
    const QString net = HoofdDataModule->RuvoSession.netFolder();
    QProcess kind;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_HERSTEL_NET", net);
    env.insert("PEL_HERSTEL_TABEL", map + "/KasDgUur.db");
    kind.setProcessEnvironment(env);
    kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DagHerstelHouder.Hold"});
    ASSERT_TRUE(kind.waitForStarted());
    ASSERT_TRUE(pel::test::waitForFile(net + "/houder.klaar", 20000)) << kind.readAllStandardOutput().toStdString();
    venster->ActieComboBox->setCurrentText("Optellen bij");
    {
        ScriptedDialogs dialogen;
        // The lock error leaves the click handler as an exception instead of as a box of the
        // window, so no dialog may have been shown.
        EXPECT_THROW(venster->StartenBitBtnClick(), pel::db::RecordLocked);
        EXPECT_TRUE(dialogen.shown().isEmpty()) << dialogen.shown().join("; ").toStdString();
    }
    // The exception passes through the handler, so the buttons have to be enabled again on that
    // way out too.
    EXPECT_TRUE(venster->StartenBitBtn->isEnabled());
    EXPECT_TRUE(venster->AfsluitenBitBtn->isEnabled());
    pel::test::writeAll(net + "/houder.stop", {});
    ASSERT_TRUE(kind.waitForFinished(20000));
    EXPECT_EQ(vierTabellen(), voor);

    pel::db::Session lezing(QStringLiteral("lezing"));
    lezing.setNetFileDir(net);
    lezing.open();
    CommunicatieSlot slot(lezing, map);
    ASSERT_TRUE(slot.Neem(false));
    {
        // In a block of its own, so that this script is gone before start() below makes its own.
        ScriptedDialogs dialogen;
        dialogen.expectInformation(CommunicatieSlot::kBezetMelding);
        venster->StartenBitBtnClick();
    }
    EXPECT_EQ(vierTabellen(), voor);
    slot.GeefVrij();
    // The same action now goes through, so neither refusal left a lock or a half-done state
    // behind: hour 9 gets 21 + 21 = 42 and weight 0.5 + 1.5 = 2.
    start("Optellen bij", "1", {TOmzetCorrectieForm::kKlaarMelding});
    EXPECT_EQ(dag("KasDgUur.db", doel), (QStringList{"9|42|2|8|5", "10|10,35|1,75|7|4"}));
}

// The rebuild of a day from its receipts.
class UitBonnen : public DagHerstel {
protected:
    void SetUp() override {
        DagHerstel::SetUp();
        const QTime t10(10, 0), t105(10, 5), t11(11, 0), t12(12, 0);
        // Receipts differ by scale as well as number: number 5 occurs on scales 1 and 2 at the
        // same moment. Receipt 7 has a customer number and 8 the training flag, so both must stay
        // out; the one of yesterday shares its number with today's.
        voegToe("KasBnHfd.db",
                {{{"Datum", doel}, {"Tijd", t10}, {"SchaalNr", 1}, {"Bonnr", 5}, {"KlantNr", 0}},
                 {{"Datum", doel}, {"Tijd", t10}, {"SchaalNr", 2}, {"Bonnr", 5}, {"KlantNr", 0}},
                 {{"Datum", doel}, {"Tijd", t105}, {"SchaalNr", 1}, {"Bonnr", 6}, {"KlantNr", 0}},
                 {{"Datum", doel}, {"Tijd", t11}, {"SchaalNr", 1}, {"Bonnr", 7}, {"KlantNr", 42}},
                 {{"Datum", doel}, {"Tijd", t12}, {"SchaalNr", 1}, {"Bonnr", 8}, {"KlantNr", 0}, {"StatusVlaggen", "Training"}},
                 {{"Datum", bron}, {"Tijd", t10}, {"SchaalNr", 1}, {"Bonnr", 5}, {"KlantNr", 0}}});
        auto regel = [](const QDate& d, QTime t, int schaal, int bon, int nr, int plu, double omzet, double gewicht,
                        double stuks, const char* status = "") -> Velden {
            return {{"Datum", d}, {"Tijd", t}, {"SchaalNr", schaal}, {"BonNr", bon}, {"RegelNr", nr}, {"PluNr", plu},
                    {"Omzet", omzet}, {"Gewicht", gewicht}, {"Stuks", stuks}, {"StatusVlaggen", status}};
        };
        voegToe("KasBnRgl.db",
                {regel(doel, t10, 1, 5, 1, 1001, 2.5, 0.25, 0), regel(doel, t10, 1, 5, 2, 1002, 1, 0, 1),
                 regel(doel, t10, 2, 5, 1, 1001, 5, 0.5, 0), regel(doel, t105, 1, 6, 1, 1003, 1.25, 0, 1),
                 regel(doel, t105, 1, 6, 2, 1003, 1.25, 0, 1), regel(doel, t105, 1, 6, 3, 1003, 1.25, 0, 1),
                 regel(doel, t105, 1, 6, 4, 1003, -1.25, 0, -1, "Correctie"),
                 regel(doel, t105, 1, 6, 5, 9999, 0.5, 0, 1), regel(doel, t11, 1, 7, 1, 1001, 100, 1, 0),
                 regel(doel, t12, 1, 8, 1, 1002, 50, 0, 5), regel(bron, t10, 1, 5, 1, 1001, 7, 0.7, 0)});
        // The old rows of the target day disagree with the receipts: 999 and group 3 for article
        // 1001, and an article 1005 that no receipt line mentions. The rebuild has to replace the
        // first, drop the second and leave the days on either side.
        voegToe("KasDgOmz.db",
                {{{"Datum", bron}, {"ArtNr", 1001}, {"ArtGrpNr", 1}, {"Omzet", 7.0}},
                 {{"Datum", doel}, {"ArtNr", 1001}, {"ArtGrpNr", 3}, {"Omzet", 999.0}, {"OmzetKlanten", 9.0}},
                 {{"Datum", doel}, {"ArtNr", 1005}, {"ArtGrpNr", 1}, {"Omzet", 3.0}},
                 {{"Datum", QDate(2024, 3, 16)}, {"ArtNr", 1005}, {"ArtGrpNr", 1}, {"Omzet", 4.0}}});
        voegToe("KasDgDiv.db",
                {{{"Datum", doel}, {"Klanten", 99.0}, {"Transacties", 12.0}, {"ZegelBedrag", 3.0}, {"ZegelAantal", 4.0}, {"KortingBedrag", 2.0}, {"KortingAantal", 2.0}},
                 {{"Datum", QDate(2024, 3, 16)}, {"Klanten", 1.0}}});
        voegToe("KasDgUur.db", {{{"Datum", doel}, {"Uur", 11}, {"Omzet", 150.0}}});
        venster = pel::ui::makeForm<TOmzetBerekenenUitBonnenForm>();
    }
    void start(const QString& melding) {
        ScriptedDialogs dialogen;
        dialogen.expectMessage(melding);
        venster->StartenBitBtnClick();
        dialogen.verify();
        EXPECT_TRUE(venster->StartenBitBtn->isEnabled());
        EXPECT_TRUE(venster->AfsluitenBitBtn->isEnabled());
    }
    std::unique_ptr<TOmzetBerekenenUitBonnenForm> venster;
};

TEST_F(UitBonnen, TeltWatEenLezingBoekt) {
    EXPECT_EQ(venster->windowTitle(), "Omzet opnieuw berekenen uit bonnen");
    EXPECT_EQ(venster->TeCorrigerenDatumEdit->text(), "15-03-2024");
    EXPECT_TRUE(venster->TekstMemo->toPlainText().startsWith("Waarschuwing:\n\nMaak eerst een backup"));
    const auto voor = vierTabellen();
    // A and B share a number on two scales and are two customers; C's PLU once, without its
    // corrected line; the customer and training receipts are no turnover; PLU 9999 is no article.
    const QStringList omz{"1001|1|7,5|0,75|0|", "1002|1|1|0|1|", "1003|1|3,75|0|3|", "9999|1|0,5|0|1|"};
    // The second run starts from the rows that the first one wrote. The same result shows that a
    // run replaces the day: adding would give article 1001 a turnover of 15 instead of 7.5.
    for (int run = 0; run < 2; ++run) {
        start(TOmzetBerekenenUitBonnenForm::kKlaarMelding);
        // Article 1001 gets 2.5 + 5 = 7.5, without the 100 of the customer receipt; 1003 gets
        // three lines of 1.25 = 3.75, with the line flagged Correctie left out and not subtracted.
        // Each row ends in an empty field, as OmzetKlanten is not filled. Receipt 5 on both scales
        // and receipt 6 make the 3 customers below.
        EXPECT_EQ(dag("KasDgOmz.db", doel), omz);
        // Only the customers change: transactions, stamps and discounts stay.
        EXPECT_EQ(dag("KasDgDiv.db", doel), QStringList{"3|12|3|4|2|2"});
    }
    const auto na = vierTabellen();
    for (const char* t : {"KasDgBed.db", "KasDgUur.db", "KasDgAfr.db"})
        EXPECT_EQ(na.at(t), voor.at(t)) << t;
    for (const QDate& d : {bron, QDate(2024, 3, 16)})
        for (const char* t : {"KasDgOmz.db", "KasDgDiv.db"}) {
            QStringList was;
            const QString prefix = pel::text::dateToStr(d) + "|";
            for (const QString& r : voor.at(t))
                if (r.startsWith(prefix))
                    was << r.mid(prefix.size());
            EXPECT_EQ(dag(t, d), was) << t;
        }
}

// The 16th has turnover but no receipts. Rebuilding it from nothing would wipe its rows, so the
// run must report this and leave them.
TEST_F(UitBonnen, EenDagZonderBonnenHoudtZijnOmzet) {
    const auto voor = vierTabellen();
    venster->TeCorrigerenDatumEdit->setDate(QDate(2024, 3, 16));
    start(TOmzetBerekenenUitBonnenForm::kGeenBonnenMelding);
    EXPECT_EQ(vierTabellen(), voor);
    // 31 February has the form of a date but does not exist; it gets an error box and touches no
    // table.
    venster->TeCorrigerenDatumEdit->setText("31-02-2024");
    {
        ScriptedDialogs dialogen;
        dialogen.expectError(kDatumNietJuist);
        venster->StartenBitBtnClick();
    }
    EXPECT_EQ(vierTabellen(), voor);
}

} // namespace
