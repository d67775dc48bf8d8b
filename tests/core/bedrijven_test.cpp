/*
 * Checks how a company becomes the current one, through KiesBedrijf or directly through the choice
 * window. A successful choice fills the globals for number, name, both BTW rates and folder, and
 * points the module's company database at that folder; the fixture empties the globals first, so
 * what a test finds there came from the choice. Tests of KiesBedrijf work on the window inside an
 * expectModal callback, while others build it themselves and type into it. The folder lookup and
 * the position on the screen have tests of their own.
 */
#include "core/bedrijfsonderhoud.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "platform/db/table.h"
#include "platform/system/paths.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/maskedit.h"
#include "support/demoinstallatie.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts with the demo company, number 1, as the only one in the list and with no company current.
// Tests that need a real choice add a second.
class Bedrijfskeuze : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        // Cleared after the base set-up, so nothing set there or by an earlier test can pass for
        // the result of a choice. Number 0 stands for no company.
        HuidigBedrijfNummer = 0;
        HuidigBedrijfNaam.clear();
        HuidigBtwLaag = HuidigBtwHoog = 0;
        HuidigBedrijfDirectory.clear();
    }
    void TearDown() override {
        delete keuze.data();
        DemoInstallatieTest::TearDown();
    }

    // A second company in the list; with a folder of its own unless told otherwise.
    void voegBedrijfToe(int nummer, const QString& naam, const QString& plaats, double laag, double hoog,
                        bool metMap = true) {
        // The base name is needed in full: this function hides the base's, and an unqualified call
        // would not find that one.
        DemoInstallatieTest::voegBedrijfToe(
            nummer, naam, {{"Woonplaats", plaats}, {"BTWLaag", laag}, {"BTWHoog", hoog}}, metMap);
    }

    // Meant for one call per test, since keuze keeps just the last window for TearDown to delete.
    // The callback takes the place of closing a main window, which these tests do not have.
    TSelectBedrijfForm& maakKeuze() {
        keuze = new TSelectBedrijfForm;
        keuze->SluitHoofdVenster = [this] { ++hoofdVensterGesloten; };
        return *keuze;
    }

    // Empties the field with a key of its own, because typing an empty text sends no keys and
    // would leave the old number standing.
    static void typNummer(TSelectBedrijfForm& f, const QString& tekst) {
        f.BedrijfsNummerMaskEdit->selectAll();
        QTest::keyClick(f.BedrijfsNummerMaskEdit, Qt::Key_Backspace);
        QTest::keyClicks(f.BedrijfsNummerMaskEdit, tekst);
    }

    QPointer<TSelectBedrijfForm> keuze;
    int hoofdVensterGesloten = 0;
};

} // namespace

// hostPath has to come back with the spelling on disk, so \data\7 and \DATA\7 both give Data/7.
// The folder is made first so that there is a spelling to match.
TEST(BedrijfsDataDirectory, BeideSchrijfwijzenVindenDezelfdeMap) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data/7"));
    const QString verwacht = dir.path() + "/Data/7";
    EXPECT_EQ(BedrijfsDataDirectory(dir.path(), 7), verwacht);
    EXPECT_EQ(pel::sys::hostPath(dir.path() + "\\data\\7"), verwacht);
    EXPECT_EQ(pel::sys::hostPath(dir.path() + "\\DATA\\7"), verwacht);
}

// With more than one company the window shows; choosing company 2 of two re-points the company
// database and fills every global.
TEST_F(Bedrijfskeuze, TweedeVanTweeKiezen) {
    voegBedrijfToe(2, "Kaashuis Twee", "Gouda", 6.0, 19.0);
    pel::test::ScriptedDialogs dialogs;
    // The callback runs while KiesBedrijf is waiting for its window, and its return value serves
    // as the window's modal result.
    dialogs.expectModal("SelectBedrijfForm", [&](QDialog& d) {
        auto& f = static_cast<TSelectBedrijfForm&>(d);
        EXPECT_EQ(HuidigBedrijfNummer, 0) << "no company while the window is open";
        EXPECT_EQ(f.BedrijfsNummerMaskEdit->value(), "1") << "the first company is offered";
        EXPECT_EQ(f.BedrijfsNaamEdit->text(), "Demo Versmarkt");
        typNummer(f, "2");
        EXPECT_EQ(f.BedrijfsNaamEdit->text(), "Kaashuis Twee");
        EXPECT_EQ(f.BedrijfsPlaatsEdit->text(), "Gouda");
        EXPECT_TRUE(f.SelectBedrijfBitBtn->isEnabled());
        // A click on a disabled button does nothing, so the check just above shows whether a
        // failure lies in the lookup or in the choice itself.
        QTest::mouseClick(f.SelectBedrijfBitBtn, Qt::LeftButton);
        return pel::ui::mrOk;
    });
    EXPECT_TRUE(KiesBedrijf(nullptr));
    dialogs.verify();
    EXPECT_EQ(HuidigBedrijfNummer, 2);
    EXPECT_EQ(HuidigBedrijfNaam, "Kaashuis Twee");
    EXPECT_DOUBLE_EQ(HuidigBtwLaag, 6.0);
    EXPECT_DOUBLE_EQ(HuidigBtwHoog, 19.0);
    EXPECT_EQ(HuidigBedrijfDirectory, paden.data + "/2");
    EXPECT_TRUE(module->RuvoDatabase.connected());
    EXPECT_EQ(module->RuvoDatabase.directory(), paden.data + "/2");
    // The demo company has articles and company 2 has none, so a database still pointing at folder
    // 1 would show up here.
    module->ArtikelTabel.open();
    EXPECT_TRUE(module->ArtikelTabel.isEmpty()) << "company 2's own articles, not the demo's";
}

// With a single company KiesBedrijf makes the choice itself, but it has to fill the same globals
// and open the same database as a choice in the window.
TEST_F(Bedrijfskeuze, EenBedrijfWordtZonderVensterGekozen) {
    pel::test::ScriptedDialogs dialogs; // no window, no box
    EXPECT_TRUE(KiesBedrijf(nullptr));
    EXPECT_EQ(HuidigBedrijfNummer, 1);
    EXPECT_EQ(HuidigBedrijfNaam, "Demo Versmarkt");
    EXPECT_DOUBLE_EQ(HuidigBtwLaag, 9.0);
    EXPECT_DOUBLE_EQ(HuidigBtwHoog, 21.0);
    EXPECT_EQ(module->RuvoDatabase.directory(), paden.data + "/1");
}

TEST_F(Bedrijfskeuze, OnbekendNummerSchakeltSelecterenUit) {
    voegBedrijfToe(2, "Kaashuis Twee", "Gouda", 6.0, 19.0);
    auto& f = maakKeuze();
    struct Geval {
        const char* getypt;
        bool bekend;
        const char* naam;
    };
    // The lookup follows each key. Typing "12" passes through the known number 1, so the button
    // must go off again at the second digit, and the name must be cleared with it.
    const Geval gevallen[] = {{"2", true, "Kaashuis Twee"},
                              {"3", false, ""},
                              {"", false, ""},
                              {"1", true, "Demo Versmarkt"},
                              {"12", false, ""}};
    for (const auto& g : gevallen) {
        typNummer(f, g.getypt);
        EXPECT_EQ(f.SelectBedrijfBitBtn->isEnabled(), g.bekend) << g.getypt;
        EXPECT_EQ(f.BedrijfsNaamEdit->text(), g.naam) << g.getypt;
    }
    // Enter on an unknown number chooses nothing.
    f.show();
    typNummer(f, "3");
    // Enter goes from the edit to the dialog's default button, which ignores it while disabled.
    // The number 3 is unknown, so nothing is chosen.
    QTest::keyClick(f.BedrijfsNummerMaskEdit, Qt::Key_Return);
    EXPECT_FALSE(f.Gekozen());
    EXPECT_EQ(HuidigBedrijfNummer, 0);
    typNummer(f, "2");
    QTest::keyClick(f.BedrijfsNummerMaskEdit, Qt::Key_Return);
    EXPECT_TRUE(f.Gekozen()) << "Enter is the default button's";
    EXPECT_EQ(HuidigBedrijfNummer, 2);
}

TEST_F(Bedrijfskeuze, SpinGrenzenNulEn32767) {
    auto& f = maakKeuze();
    struct Geval {
        const char* begin;
        Qt::Key toets;
        const char* daarna;
    };
    // Up stops at 32767 and Down at 0. An empty field counts as 0 for Up, giving 1, but stays
    // empty for Down. A typed 99999 is not pulled back to the limit: Up leaves it alone and Down
    // takes off one.
    const Geval gevallen[] = {
        {"32766", Qt::Key_Up, "32767"}, {"32767", Qt::Key_Up, "32767"},
        {"1", Qt::Key_Down, "0"},       {"0", Qt::Key_Down, "0"},
        {"", Qt::Key_Up, "1"},          {"", Qt::Key_Down, ""},
        {"99999", Qt::Key_Up, "99999"}, {"99999", Qt::Key_Down, "99998"},
    };
    for (const auto& g : gevallen) {
        typNummer(f, g.begin);
        QTest::keyClick(f.BedrijfsNummerMaskEdit, g.toets);
        EXPECT_EQ(f.BedrijfsNummerMaskEdit->value().trimmed(), g.daarna) << g.begin << " " << g.toets;
    }
    // The spin button's own arrows follow the same limits.
    typNummer(f, "32767");
    f.BedrijfsNummerSpinButtonUpClick();
    EXPECT_EQ(f.BedrijfsNummerMaskEdit->value(), "32767");
    typNummer(f, "0");
    f.BedrijfsNummerSpinButtonDownClick();
    EXPECT_EQ(f.BedrijfsNummerMaskEdit->value(), "0");
}

TEST_F(Bedrijfskeuze, GeenBedrijvenGeeftLeegVenster) {
    {
        pel::db::Table t;
        // The inner scope destroys this table before the window is built, so the window reads a
        // list from which the only company is already gone.
        openBedrijvenlijst(t);
        t.first();
        t.deleteRecord();
    }
    auto& f = maakKeuze();
    EXPECT_TRUE(f.BedrijfsNaamEdit->text().isEmpty());
    EXPECT_FALSE(f.SelectBedrijfBitBtn->isEnabled());
}

// A company in the list without its folder is not made current: the previous company's database
// stays open and the user is told.
TEST_F(Bedrijfskeuze, BedrijfZonderMapWordtNietGekozen) {
    voegBedrijfToe(4, "Zonder map", "Nergens", 9.0, 21.0, false);
    // Opens company 1 beforehand, so there is an earlier database that the failed choice must
    // leave open.
    module->ZetBedrijfsDirectory(paden.data + "/1");
    auto& f = maakKeuze();
    typNummer(f, "4");
    // The engine's own reason follows the first line; only the first line is fixed here.
    struct Vanger : pel::test::ScriptedDialogs {
        QString fout;
        // Keeps the text instead of comparing it with a queued one, because the rest of the
        // message is not fixed.
        void error(const QString& tekst) override { fout = tekst; }
    } vanger;
    f.SelectBedrijfBitBtnClick();
    EXPECT_TRUE(vanger.fout.startsWith("De gegevens van bedrijf 4 kunnen niet worden geopend:\n"))
        << vanger.fout.toStdString();
    EXPECT_FALSE(f.Gekozen());
    // Still 0 although the database of company 1 is open: the globals may be filled only once the
    // chosen folder has opened.
    EXPECT_EQ(HuidigBedrijfNummer, 0);
    EXPECT_TRUE(HuidigBedrijfDirectory.isEmpty());
    EXPECT_TRUE(module->RuvoDatabase.connected());
    EXPECT_EQ(module->RuvoDatabase.directory(), paden.data + "/1");
    typNummer(f, "1");
    EXPECT_TRUE(f.SelectBedrijfBitBtn->isEnabled()) << "the list is still there to choose from";
}

TEST_F(Bedrijfskeuze, AfsluitenSluitHetHoofdvenster) {
    voegBedrijfToe(2, "Kaashuis Twee", "Gouda", 6.0, 19.0);
    pel::test::ScriptedDialogs dialogs;
    int gesloten = 0;
    dialogs.expectModal("SelectBedrijfForm", [&](QDialog& d) {
        auto& f = static_cast<TSelectBedrijfForm&>(d);
        // KiesBedrijf makes this window itself, so the callback can be put in place only from
        // here, before the button is pressed.
        f.SluitHoofdVenster = [&] { ++gesloten; };
        f.AfsluitenBitBtnClick();
        return pel::ui::mrCancel;
    });
    EXPECT_FALSE(KiesBedrijf(nullptr));
    dialogs.verify();
    EXPECT_EQ(gesloten, 1);
    EXPECT_EQ(HuidigBedrijfNummer, 0);
}

// "&Bedrijfsgegevens..." opens the maintenance; a company added there can be chosen afterwards.
TEST_F(Bedrijfskeuze, NieuwBedrijfUitOnderhoudIsTeKiezen) {
    // Built directly, because with one company in the list KiesBedrijf would not show a window at
    // all.
    auto& f = maakKeuze();
    pel::test::ScriptedDialogs dialogs;
    // The maintenance window opens inside the mouse click below, so this whole block runs before
    // that click returns.
    dialogs.expectModal("OnderhoudBedrijfsKonstantenForm", [&](QDialog& d) {
        auto& o = static_cast<TOnderhoudBedrijfsKonstantenForm&>(d);
        EXPECT_TRUE(f.BedrijfsNummerMaskEdit->value().isEmpty()) << "the number is cleared meanwhile";
        o.InvoegenBitBtnClick();
        QTest::keyClicks(o.ZoekEdit, "3");
        QTest::keyClicks(o.NaamDBEdit, "Visgilde Drie");
        o.OpslaanBitBtnClick();
        o.AfsluitenBitBtnClick();
        return pel::ui::mrCancel;
    });
    QTest::mouseClick(f.BedrijfsGegevensBitBtn, Qt::LeftButton);
    dialogs.verify();
    EXPECT_EQ(f.BedrijfsNummerMaskEdit->value(), "1") << "the first company again";
    // Company 3 was stored by the other window while this one stayed open; finding it shows that
    // the choice window sees the changed list.
    typNummer(f, "3");
    EXPECT_EQ(f.BedrijfsNaamEdit->text(), "Visgilde Drie");
    f.SelectBedrijfBitBtnClick();
    EXPECT_EQ(HuidigBedrijfNummer, 3);
    EXPECT_EQ(module->RuvoDatabase.directory(), paden.data + "/3");
}

// Both company windows open in the middle of the screen, also when the main window that opens
// them sits elsewhere.
TEST_F(Bedrijfskeuze, VenstersMiddenOpHetScherm) {
    QWidget hoofd;
    // Small and in a corner on purpose. Its centre is about (109, 84); on a screen of 800 by 600
    // that is some 500 away from the middle, so a window centred on its parent would fail.
    hoofd.setGeometry(10, 10, 200, 150);
    hoofd.show();
    const QPoint midden = hoofd.screen()->availableGeometry().center();
    // Uses show() and not exec(), which would block, and measures after showing, when the window
    // has its final place.
    const auto opHetMidden = [&](QDialog& d) {
        d.show();
        const QPoint verschil = d.frameGeometry().center() - midden;
        // The distance is the horizontal and vertical offset added up: 25 and 15 just pass, 25 and
        // 16 do not.
        EXPECT_LE(verschil.manhattanLength(), 40) << d.objectName().toStdString();
        d.hide();
    };
    // Both windows are children of hoofd and are deleted along with it at the end of the test.
    auto* keuzeVenster = new TSelectBedrijfForm(&hoofd);
    opHetMidden(*keuzeVenster);
    auto* onderhoud = new TOnderhoudBedrijfsKonstantenForm(&hoofd);
    opHetMidden(*onderhoud);
}
