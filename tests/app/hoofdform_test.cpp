// The main window: settings read at creation, the menus they switch, the compact layout, the
// caption, activation with login and company choice, standby, function keys and closing.
#include "app/pelmora/hoofdform.h"
#include "app/pelmora/programma.h"
#include "core/alignedit.h"
#include "core/backup.h"
#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/hoofdkantoorbatch.h"
#include "core/login.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "core/schermen.h"
#include "export/emailnaarhoofdkantoor.h"
#include "export/exportartikeldigi.h"
#include "export/exportbediendegegevens.h"
#include "export/exportklantgegevens.h"
#include "export/zenddatumtijd.h"
#include "import/importerenfactuurgegevenskassa.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/inlezenplumutaties.h"
#include "import/overzichtplumutaties.h"
#include "import/raadplegenkassabonnen.h"
#include "installatie/installatie.h"
#include "masterdata/afdrukkenartikelen.h"
#include "masterdata/artikelonderhoud.h"
#include "masterdata/melkorisantpreview.h"
#include "masterdata/rasteronderhoud.h"
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/errorhook.h"
#include "reports/omzetten.h"
#include "support/demoinstallatie.h"
#include "support/enginesandbox.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/recordingmail.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString fout = "Wachtwoord niet goed; opnieuw aanmelden !";

// A sandbox with its own ini files and stand-ins for the company screens and the program's end.
class HoofdFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        HuidigBedrijfNummer = 0;
        HuidigeBedrijfNaam().clear();
        auto& o = THoofdForm::omgeving();
        vorige_ = o;
        o.schermBreedte = [this] { return breedte; };
        o.plaatjesMap = sandbox.path("plaatjes");
        o.beeindig = [this] { ++beeindigd; };
        o.bedrijf.Kies = [this](QWidget*) {
            ++gekozen;
            HuidigBedrijfNummer = 7;
            HuidigeBedrijfNaam() = "Bakkerij Test";
            return true;
        };
        o.bedrijf.Toon = [this](QWidget*) {
            ++getoond;
            HuidigBedrijfNummer = 8;
            HuidigeBedrijfNaam() = "Tweede";
        };
        ZetProgrammaSchermen();
        vorigeSchermen_ = TSchermen::Programma();
    }
    void TearDown() override {
        THoofdForm::omgeving() = vorige_;
        TSchermen::Programma() = vorigeSchermen_;
        HuidigBedrijfNummer = 0;
    }

    void kassa(const QString& sectie, const QString& sleutel, const QString& waarde) {
        pel::sys::IniFile(sandbox.kassaIni()).writeString(sectie, sleutel, waarde);
    }
    void ruvo(const QString& sectie, const QString& sleutel, const QString& waarde) {
        pel::sys::IniFile(sandbox.ruvoIni()).writeString(sectie, sleutel, waarde);
    }

    pel::test::Sandbox sandbox;
    int breedte = 1280;
    int beeindigd = 0;
    int gekozen = 0;
    int getoond = 0;

private:
    THoofdForm::Omgeving vorige_;
    TSchermen vorigeSchermen_;
};

// A key as the user types it: to the control that has the focus, else to the window.
void toets(QWidget& venster, Qt::Key toets) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &venster ? focus : &venster, toets);
}

// Swallows the window's activations, as a window manager that never activates a new window.
class GeenActivering : public QObject {
public:
    int geweigerd = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate)
            return false;
        ++geweigerd;
        return true;
    }
};

// Answers the login window with the entries, one after the other, then closes it as the user would.
std::function<int(QDialog&)> login(QStringList invoer) {
    return [invoer](QDialog& d) {
        auto& form = static_cast<TLoginForm&>(d);
        for (const QString& tekst : invoer) {
            if (!form.isHidden() && form.AanmeldingGelukt)
                break;
            form.WachtwoordEdit->setText(tekst);
            form.WachtwoordEditExit();
        }
        if (!form.AanmeldingGelukt && form.FoutePogingen() < 4)
            form.Close();
        return int(form.AanmeldingGelukt ? pel::ui::mrOk : pel::ui::mrCancel);
    };
}

} // namespace

TEST_F(HoofdFormTest, TitelVoorEnNaActiveringEnNaElkeToets) {
    kassa("BEDRIJF", "BEDRIJFSNAAM", "  Winkel uit Kassa.ini ");
    pel::test::ScriptedDialogs dialogs;
    THoofdForm form;
    EXPECT_EQ(form.VersieTekst, "1.0.0");
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa module versie (1.0.0)");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "ZOV Kassa module");
    EXPECT_EQ(QCoreApplication::applicationName(), "ZOV Kassa module") << "the boxes' caption";
    // No display name of its own: the platform would append it to the title of every window.
    QCoreApplication::setApplicationName("ander");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "ander");
    QCoreApplication::setApplicationName("ZOV Kassa module");
    EXPECT_EQ(form.BedrijfNaamLabel->text(), "Winkel uit Kassa.ini");

    // Any key rebuilds the caption; with no company chosen it shows 0 and the name from Kassa.ini.
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa versie (1.0.0)     0 - Winkel uit Kassa.ini");

    form.FormActivate();
    EXPECT_EQ(gekozen, 1);
    EXPECT_TRUE(form.AanmeldingGelukt) << "no password: no login window";
    EXPECT_TRUE(form.DatabasesSluiten);
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa versie (1.0.0)     7 - Bakkerij Test");

    // F3 shows the company choice again, every time, and the caption follows it.
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(getoond, 1);
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa versie (1.0.0)     8 - Tweede");
    EXPECT_TRUE(form.AlgemeenMI->isEnabled());
}

TEST_F(HoofdFormTest, RuvoIniSchakeltMenusExact) {
    const struct {
        const char* waarde; // nullptr: not in the file
        bool zichtbaar;
    } gevallen[] = {{"JA", true},   {"ja", false},  {" JA", false},
                    {"JA ", false}, {"NEE", false}, {nullptr, false}};
    for (const auto& g : gevallen) {
        QFile::remove(sandbox.ruvoIni());
        if (g.waarde) {
            ruvo("QUANDELIJN", "QUANDELIJN", g.waarde);
            ruvo("SORVAK", "SORVAK", g.waarde);
        }
        THoofdForm form;
        const std::string naam = g.waarde ? g.waarde : "(geen)";
        EXPECT_EQ(form.Filiaal1->menuAction()->isVisible(), g.zichtbaar) << naam;
        EXPECT_EQ(form.ExporterenImporterenkassabonnen1->isVisible(), g.zichtbaar) << naam;
        EXPECT_EQ(FiliaalModus, g.waarde ? g.waarde : "NEE") << "kept untrimmed";
    }

    const struct {
        const char* waarde;
        bool aan;
    } kassaGevallen[] = {{" JA ", true}, {"JA", true}, {"ja", false}, {"NEE", false}};
    for (const auto& g : kassaGevallen) {
        ruvo("KASSA", "KASSA", g.waarde);
        THoofdForm form;
        EXPECT_EQ(PluMutatiesBijhouden, g.aan) << g.waarde;
    }
}

TEST_F(HoofdFormTest, MenuBalkOpschriftenEnVerborgenScheiding) {
    THoofdForm form;
    QStringList menus;
    for (QAction* a : form.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&Systeem", "&Algemeen", "&Importeren", "&Exporteren", "&Overzichten",
                                  "&Kassaopmaak", "&Filiaal", "&Help"}));
    QStringList systeem;
    for (QAction* a : form.SysteemMI->actions())
        systeem << (a->isSeparator() ? (a->isVisible() ? "-" : "(-)") : a->text());
    EXPECT_EQ(
        systeem.join("|"),
        "&Configuratiescherm|&Printer instellingen|Formulieren printers|(-)|&Aanpassen config-bestand|-|"
        "Reorganiseren database|Database onderhoud|-|Reservekopie &maken|Reservekopie &lezen|-|"
        "Backup &Online|-|Update tabellen|-|Wachtwoord instellen|-|&Wachtstand|-|&Afsluiten");
    EXPECT_EQ(form.SysteemMI->menuAction()->statusTip(), "Systeemfunctie");
    EXPECT_EQ(form.AlgemeenMI->menuAction()->statusTip(), "Algemene functies van Ruvo");
    EXPECT_EQ(form.MenuItems.value("HoofdfunctiesAfsluitenMI")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(form.MenuItems.value("Helpfunctietoetsen1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));

    // An entry whose screen is not there (yet) says so; the entries without action do nothing.
    TSchermen::Programma().Verwijder("ZendDatumTijdForm");
    TSchermen::Programma().Verwijder("ExportKlantGegevensForm");
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectMessage("Nog niet beschikbaar").expectMessage("Nog niet beschikbaar");
    form.FormActivate();
    form.MenuItems.value("Datumentijd1")->trigger();
    form.ExpKlantColorBtn->click();
    EXPECT_FALSE(HandmatigeActie) << "set only while an import window is shown";
    form.MenuItems.value("Presets1")->trigger();
    form.MenuItems.value("Helpfunctietoetsen1")->trigger();
}

// At 800 pixels or less everything lies within the 775x470 that an 800x600 screen leaves below the
// title bar, the menu bar and a panel, no text is cut, and nothing overlaps; on any screen the
// background fills the window while the controls keep their places.
TEST_F(HoofdFormTest, CompacteIndelingBijHoogstens800Pixels) {
    breedte = 801;
    THoofdForm breed;
    EXPECT_FALSE(breed.CompacteIndeling());
    breedte = 800;
    THoofdForm smal;
    ASSERT_TRUE(smal.CompacteIndeling());
    EXPECT_LE(smal.centralWidget()->minimumWidth(), 780);
    EXPECT_LE(smal.centralWidget()->minimumHeight(), 480);

    for (const THoofdForm* form : {&breed, &smal}) {
        const QRect ruimte = form->CompacteIndeling() ? QRect(0, 0, 776, 471) : QRect(0, 0, 1021, 686);
        QList<const QWidget*> onderdelen;
        for (const auto* w : form->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == form->Image1)
                continue;
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(ruimte.contains(w->geometry())) << w->x() << "," << w->y();
            if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << "the text is cut";
            }
            onderdelen << w;
        }
        // The button lines run under their labels by design; nothing else overlaps.
        for (int i = 0; i < onderdelen.size(); ++i)
            for (int j = i + 1; j < onderdelen.size(); ++j)
                EXPECT_FALSE(onderdelen[i]->geometry().intersects(onderdelen[j]->geometry()))
                    << onderdelen[i]->objectName().toStdString() << " / "
                    << onderdelen[j]->objectName().toStdString();
    }
    EXPECT_EQ(smal.findChild<QWidget*>("Shape1")->width(), breed.findChild<QWidget*>("Shape1")->width() - 60);

    for (THoofdForm* form : {&breed, &smal}) {
        form->resize(1280, 1024);
        form->show();
        QTest::qWait(20);
        EXPECT_EQ(form->Image1->geometry(), form->centralWidget()->rect());
        EXPECT_GT(form->Image1->width(), 1200);
        form->hide();
    }
}

TEST_F(HoofdFormTest, VierdeFoutOfGeslotenLoginEindigtHetProgramma) {
    kassa("DEFAULTS", "PW", WachtwoordHash("goed"));
    const struct {
        const char* naam;
        QStringList invoer;
        int meldingen;
        bool gelukt;
    } gevallen[] = {
        {"vierde fout", {"a", "b", "c", "d"}, 3, false},
        {"gesloten", {}, 0, false},
        {"derde keer goed", {"a", "b", "goed"}, 2, true},
    };
    for (const auto& g : gevallen) {
        beeindigd = gekozen = 0;
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectModal("LoginForm", login(g.invoer));
        for (int i = 0; i < g.meldingen; ++i)
            dialogs.expectMessage(fout);
        THoofdForm form;
        form.show();
        form.FormActivate();
        dialogs.verify();
        EXPECT_EQ(form.AanmeldingGelukt, g.gelukt) << g.naam;
        EXPECT_EQ(beeindigd, g.gelukt ? 0 : 1) << g.naam;
        EXPECT_EQ(gekozen, g.gelukt ? 1 : 0) << g.naam;
        EXPECT_EQ(form.isVisible(), g.gelukt) << g.naam;
    }
}

// A "Kassa.ini" that is there but cannot be read hides whether a password is set: the program ends
// with a box naming the file instead of skipping the login. A missing file means no password.
TEST_F(HoofdFormTest, OnleesbareKassaIniEindigtHetProgramma) {
    ASSERT_TRUE(QDir().mkpath(sandbox.kassaIni()));
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Het bestand " + QDir::toNativeSeparators(sandbox.kassaIni()) +
                            " kan niet worden gelezen.\nDe Kassa-module wordt afgesloten.");
        THoofdForm form;
        form.show();
        form.FormActivate();
        dialogs.verify();
        EXPECT_FALSE(form.AanmeldingGelukt);
        EXPECT_EQ(beeindigd, 1);
        EXPECT_EQ(gekozen, 0) << "no company chosen";
        EXPECT_FALSE(form.isVisible());
    }
    ASSERT_TRUE(QDir().rmdir(sandbox.kassaIni()));
    beeindigd = 0;
    pel::test::ScriptedDialogs dialogs; // no box: no file, no password
    THoofdForm form;
    form.show();
    form.FormActivate();
    EXPECT_TRUE(form.AanmeldingGelukt);
    EXPECT_EQ(beeindigd, 0);
    EXPECT_EQ(gekozen, 1);
}

// The activation steps run when the shown window becomes active; a modal screen closing over it is
// no new activation, showing the window again is.
TEST_F(HoofdFormTest, ActiveringBijTonenNietNaEenModaalScherm) {
    const auto wachtOp = [this](int aantal) {
        for (int i = 0; i < 200 && gekozen < aantal; ++i)
            QTest::qWait(10);
        return gekozen;
    };
    THoofdForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(wachtOp(1), 1);

    QDialog scherm(&form);
    QTimer::singleShot(50, &scherm, &QDialog::accept);
    scherm.exec();
    QTest::qWait(100);
    EXPECT_EQ(gekozen, 1);

    form.hide();
    form.show();
    form.activateWindow();
    EXPECT_EQ(wachtOp(2), 2);
}

// The password window stores a hash; the next start (a new main window) logs in with it.
TEST_F(HoofdFormTest, GewijzigdWachtwoordGeldtBijVolgendeStart) {
    kassa("DEFAULTS", "PW", "oud");
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectModal("LoginForm", login({"oud"}));
        dialogs.expectModal("WachtwoordInstellenForm", [](QDialog& d) {
            auto& form = static_cast<TWachtwoordInstellenForm&>(d);
            form.OudeWachtwoordEdit->setText("oud");
            form.NieuweWachtwoordEdit->setText("Nieuw wachtwoord");
            form.BtnOkClick();
            return int(pel::ui::mrOk);
        });
        THoofdForm form;
        form.FormActivate();
        form.MenuItems.value("Wachtwoordinstellen1")->trigger();
        EXPECT_EQ(form.Wachtwoord, "oud") << "this run keeps the password it read";
    }
    const QByteArray bestand = sandbox.readFile("programma/Kassa.ini");
    EXPECT_FALSE(bestand.contains("Nieuw wachtwoord"));
    EXPECT_FALSE(bestand.contains("=oud"));

    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("LoginForm", login({"oud", "Nieuw wachtwoord"}));
    dialogs.expectMessage(fout);
    THoofdForm form;
    form.FormActivate();
    EXPECT_TRUE(form.AanmeldingGelukt);
    EXPECT_EQ(beeindigd, 0);
}

TEST_F(HoofdFormTest, WachtstandVraagtOokZonderWachtwoord) {
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("LoginForm", login({""}));
    dialogs.expectModal("LoginForm", login({"x", "y", "z", "w"}));
    for (int i = 0; i < 3; ++i)
        dialogs.expectMessage(fout);
    THoofdForm form;
    form.show();
    form.Wachtstand1Click();
    EXPECT_TRUE(form.AanmeldingGelukt) << "an empty field opens the program again";
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(beeindigd, 0);
    form.WachtstandColorBtn->click();
    EXPECT_FALSE(form.AanmeldingGelukt);
    EXPECT_EQ(beeindigd, 1);
}

// "Nu online backup maken?" only with the switch exactly "JA", after a login that succeeded and
// with a company chosen.
TEST_F(HoofdFormTest, OnlineBackupAlleenNaAanmeldingMetBedrijf) {
    kassa("DEFAULTS", "PW", WachtwoordHash("goed"));
    const struct {
        const char* naam;
        const char* schakelaar;
        QStringList invoer;
        bool metBedrijf;
        bool vraag;
    } gevallen[] = {
        {"aangemeld met bedrijf", "JA", {"goed"}, true, true},
        {"kleine letters", "ja", {"goed"}, true, false},
        {"aanmelding mislukt", "JA", {}, true, false},
        {"geen bedrijf gekozen", "JA", {"goed"}, false, false},
    };
    for (const auto& g : gevallen) {
        ruvo("BACKUP", "ONLINEBACKUP", g.schakelaar);
        const bool metBedrijf = g.metBedrijf;
        THoofdForm::omgeving().bedrijf.Kies = [metBedrijf](QWidget*) {
            HuidigBedrijfNummer = metBedrijf ? 3 : 0;
            return metBedrijf;
        };
        HuidigBedrijfNummer = 0;
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectModal("LoginForm", login(g.invoer));
        if (g.vraag)
            dialogs.expectQuestion("Nu online backup maken?", true, pel::ui::BoxIcon::Information)
                .expectModal("BackupOnlineForm", [](QDialog&) { return int(pel::ui::mrCancel); });
        THoofdForm form;
        form.show();
        form.FormActivate();
        form.close();
        dialogs.verify();
        EXPECT_FALSE(form.isVisible()) << g.naam;
    }
}

// While a reading or an export run holds the run guard the main window stays, and says why.
TEST_F(HoofdFormTest, SluitNietTijdensEenCommunicatie) {
    THoofdForm form;
    form.show();
    {
        pel::test::EngineSandbox box;
        CommunicatieSlot slot(*box.session, box.path("1"));
        ASSERT_TRUE(slot.Neem(false));
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectInformation(CommunicatieSlot::kNietSluitenMelding);
        form.close();
        dialogs.verify();
        EXPECT_TRUE(form.isVisible());
    }
    form.close();
    EXPECT_FALSE(form.isVisible());
}

// A bad time in [AUTOMATISCH] is reported, and the other settings, the registry store and the
// title are set up all the same.
TEST_F(HoofdFormTest, FoutInEenStapLaatDeRestDoorgaan) {
    kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", " J ");
    kassa("AUTOMATISCH", "TIJDOPHALEN1", "7:05");
    kassa("AUTOMATISCH", "TIJDOPHALEN2", "25:99");
    ruvo("QUANDELIJN", "QUANDELIJN", "JA");
    QString melding;
    try {
        pel::text::strToTime("25:99");
    } catch (const std::exception& e) {
        melding = pel::ui::errorMessage(e);
    }
    ASSERT_FALSE(melding.isEmpty());
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectError(melding);
    THoofdForm form;
    dialogs.verify();
    EXPECT_TRUE(AutomatischOphalen);
    EXPECT_EQ(form.TijdOphalen1, "07:05");
    EXPECT_TRUE(form.Filiaal1->menuAction()->isVisible());
    EXPECT_TRUE(form.InstellingenRegister);
    EXPECT_EQ(form.windowTitle(), "ZOV Kassa module versie (1.0.0)");
}

TEST_F(HoofdFormTest, TimerWeergaveNaActivering) {
    kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", "J");
    kassa("AUTOMATISCH", "TIJDOPHALEN1", "00:00");
    kassa("AUTOMATISCH", "TIJDOPHALEN3", " 12:30 ");
    kassa("AUTOMATISCH", "DAGAFSLUITING1", "J");
    THoofdForm form;
    EXPECT_FALSE(form.OphalenTimer->isActive());
    EXPECT_TRUE(form.DagAfsluiting1);
    EXPECT_FALSE(form.DagAfsluiting3);
    form.show();
    form.FormActivate();
    EXPECT_TRUE(form.OphalenTimer->isActive());
    EXPECT_TRUE(form.TimerColorBtn->isVisible());
    EXPECT_TRUE(form.TimerImage->isVisible());
    EXPECT_EQ(form.TimerColorBtn->text(), "00:00/00:00/12:30");
}

// Each tick compares one reading of the clock with the slots: slot 1 always, slots 2 and 3 unless
// "00:00"; every slot that matches runs, in order.
TEST_F(HoofdFormTest, KlokStartDeLezingenVanDeTijden) {
    kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", "J");
    kassa("AUTOMATISCH", "TIJDOPHALEN1", "00:00");
    kassa("AUTOMATISCH", "DAGAFSLUITING1", "J");
    kassa("AUTOMATISCH", "TIJDOPHALEN2", "13:15");
    kassa("AUTOMATISCH", "TIJDOPHALEN3", "13:15");
    kassa("AUTOMATISCH", "DAGAFSLUITING3", "J");
    QStringList lezingen;
    THoofdForm::omgeving().tijdOphalen = [&](THoofdForm& f, bool dag) {
        EXPECT_EQ(f.TimerColorBtn->text(), "Actief!");
        EXPECT_FALSE(f.OphalenTimer->isActive());
        lezingen << (dag ? "dag" : "tussen");
    };
    pel::test::FakeClock klok;
    THoofdForm form;
    form.show();
    form.FormActivate();
    const struct {
        QTime tijd;
        const char* verwacht;
    } gevallen[] = {
        {QTime(0, 0, 30), "dag"}, {QTime(13, 15), "tussen,dag"}, {QTime(13, 16), ""}, {QTime(23, 0), ""}};
    for (const auto& g : gevallen) {
        lezingen.clear();
        klok.set(QDateTime(QDate(2024, 3, 15), g.tijd));
        form.OphalenTimerTimer();
        EXPECT_EQ(lezingen.join(","), g.verwacht) << g.tijd.toString().toStdString();
        EXPECT_TRUE(form.OphalenTimer->isActive());
        EXPECT_EQ(form.TimerColorBtn->text(), "00:00/13:15/13:15");
        EXPECT_EQ(form.TimerColorBtn->ButtonColor(), QColor(0, 128, 0));
    }

    // A reading that fails leaves the clock off, red, with "Actief!".
    THoofdForm::omgeving().tijdOphalen = [](THoofdForm&, bool) { throw std::runtime_error("kapot"); };
    klok.set(QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    EXPECT_THROW(form.OphalenTimerTimer(), std::runtime_error);
    EXPECT_FALSE(form.OphalenTimer->isActive());
    EXPECT_EQ(form.TimerColorBtn->text(), "Actief!");
    EXPECT_EQ(form.TimerColorBtn->ButtonColor(), QColor(255, 0, 0));
}

// A slot whose minute comes while another run holds the tills starts after that run, once, and says
// it started late; a tick during a timed reading (the activation switches the clock on again) does
// not start that slot a second time; a minute seen once never runs again.
TEST_F(HoofdFormTest, KlokHoudtEenTijdVastTotDeLopendeRunKlaarIs) {
    kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", "J");
    kassa("AUTOMATISCH", "TIJDOPHALEN1", "22:00");
    kassa("AUTOMATISCH", "TIJDOPHALEN2", "22:00");
    kassa("AUTOMATISCH", "DAGAFSLUITING2", "J");
    QStringList lezingen;
    pel::test::FakeClock klok;
    THoofdForm form;
    form.show();
    form.FormActivate();
    THoofdForm::omgeving().tijdOphalen = [&](THoofdForm& f, bool dag) {
        lezingen << QString(dag ? "dag" : "tussen") + (f.TeLaatGestart.isEmpty() ? "" : " laat");
        EXPECT_TRUE(f.TeLaatGestart.isEmpty() || f.TeLaatGestart.contains("22:00")) << f.TeLaatGestart.toStdString();
        // The window is activated and ticks again within the same minute: nothing starts.
        f.FormActivate();
        f.OphalenTimerTimer();
    };
    {
        CommunicatieSlot handmatig; // a reading by hand holds the tills
        ASSERT_TRUE(handmatig.Neem(false));
        klok.set(QDateTime(QDate(2026, 12, 16), QTime(22, 0, 10)));
        form.OphalenTimerTimer();
        EXPECT_TRUE(lezingen.isEmpty());
        klok.set(QDateTime(QDate(2026, 12, 16), QTime(22, 0, 50)));
        form.OphalenTimerTimer();
        EXPECT_TRUE(lezingen.isEmpty());
    }
    klok.set(QDateTime(QDate(2026, 12, 16), QTime(22, 3)));
    form.OphalenTimerTimer();
    EXPECT_EQ(lezingen, (QStringList{"tussen laat", "dag laat"}));
    lezingen.clear();
    form.OphalenTimerTimer();
    klok.set(QDateTime(QDate(2026, 12, 17), QTime(22, 0, 5)));
    form.OphalenTimerTimer();
    klok.set(QDateTime(QDate(2026, 12, 17), QTime(22, 0, 55)));
    form.OphalenTimerTimer();
    EXPECT_EQ(lezingen, (QStringList{"tussen", "dag"}));
    EXPECT_TRUE(form.OphalenTimer->isActive());
}

// The configuration-file editor opens only after the access code; a wrong code does nothing, silently.
// A slot whose minute passes while an earlier timed reading runs (the clock is off meanwhile)
// starts once right after it (still in its own minute here, so not "later"); the ticks after that
// start nothing. Also over midnight, where the slot that comes next is slot 1.
TEST_F(HoofdFormTest, KlokStartEenTijdDieTijdensEenLezingViel) {
    QStringList lezingen;
    pel::test::FakeClock klok;
    THoofdForm::omgeving().tijdOphalen = [&](THoofdForm& f, bool dagAfsluiting) {
        lezingen << QString(dagAfsluiting ? "dag" : "tussen") + (f.TeLaatGestart.isEmpty() ? "" : " laat");
        klok.advance(90000); // the driver's answer takes 90 seconds
    };
    const QDate dag(2026, 12, 16);
    const struct {
        const char *tijd1, *tijd2;
        QDateTime start;
        QStringList verwacht;
    } gevallen[] = {
        {"22:00", "22:01", QDateTime(dag, QTime(22, 0, 5)), {"tussen", "tussen"}},
        {"00:00", "23:59", QDateTime(dag, QTime(23, 59, 20)), {"tussen", "dag"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.tijd1);
        kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", "J");
        kassa("AUTOMATISCH", "TIJDOPHALEN1", g.tijd1);
        kassa("AUTOMATISCH", "DAGAFSLUITING1", QString(g.tijd1) == "00:00" ? "J" : "N");
        kassa("AUTOMATISCH", "TIJDOPHALEN2", g.tijd2);
        THoofdForm form;
        form.show();
        form.FormActivate();
        lezingen.clear();
        klok.set(g.start);
        form.OphalenTimerTimer();
        EXPECT_EQ(lezingen, g.verwacht);
        EXPECT_EQ(klok.now(), g.start.addSecs(180)) << "the second reading right after the first";
        for (int tik = 1; tik <= 4; ++tik) {
            klok.advance(50000);
            form.OphalenTimerTimer();
        }
        EXPECT_EQ(lezingen, g.verwacht) << "each once";
        EXPECT_TRUE(form.OphalenTimer->isActive());
        EXPECT_EQ(form.TimerColorBtn->ButtonColor(), QColor(0, 128, 0));
    }
}

TEST_F(HoofdFormTest, ConfigBestandAlleenMetToegangscode) {
    ZetBeheerCode(BeheerCode::ToegangsCode, "Sleutel");
    const auto typ = [](const char* code) {
        return [code](QDialog& d) {
            auto& form = static_cast<TWachtwoordForm&>(d);
            form.CodeEdit->setText(code);
            form.OpslaanBitBtnClick();
            return int(pel::ui::mrOk);
        };
    };
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("WachtwoordForm", typ("fout"))
        .expectModal("WachtwoordForm", typ(" sleutel "))
        .expectModal("IniFileAanpassenForm", [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Aanpassen configuratiebestand");
            return int(pel::ui::mrCancel);
        });
    THoofdForm form;
    form.FormActivate();
    QStringList geopend;
    QObject::connect(&form, &THoofdForm::schermGeopend, [&](const QString& n) { geopend << n; });
    form.MenuItems.value("Aanpassenconfigbestand1")->trigger();
    EXPECT_EQ(form.IngevoerdeCode, "fout");
    EXPECT_TRUE(geopend.isEmpty());
    form.MenuItems.value("Aanpassenconfigbestand1")->trigger();
    EXPECT_EQ(geopend, QStringList{"IniFileAanpassenForm"});
}

// An error from a screen opened with the hourglass reaches the program's error handler.
TEST_F(HoofdFormTest, FoutVanSchermMetZandloperWordtGemeld) {
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectError("Tabel bdrksn.DB is in gebruik.");
    TSchermen::Programma().Zet("OnderhoudBedrijfsKonstantenForm",
                               [](QWidget*) -> std::unique_ptr<pel::ui::Form> {
                                   throw std::runtime_error("Tabel bdrksn.DB is in gebruik.");
                               });
    THoofdForm form;
    form.FormActivate();
    form.MenuItems.value("AlgemeenOnderhoudBedrijfsKonstantenMI")->trigger();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(form.cursor().shape(), Qt::WaitCursor);
}

TEST_F(HoofdFormTest, HelpVenstersEnSnelknoppen) {
    pel::test::ScriptedDialogs dialogs;
    const auto sluit = [](QDialog&) { return int(pel::ui::mrOk); };
    dialogs.expectModal("CopyrightsForm", sluit)
        .expectModal("TelefoonnummersForm", sluit)
        .expectModal("TelefoonnummersForm", sluit);
    THoofdForm form;
    form.FormActivate();
    form.MenuItems.value("Copyrights1")->trigger();
    form.MenuItems.value("Telefoonnummers1")->trigger();
    form.ColorBtn5->click();
    EXPECT_FALSE(form.ColorBtn6->isEnabled());

    form.ShortcutMouseMove(form.PluColorBtn);
    EXPECT_EQ(form.PluColorBtn->ButtonColor(), QColor(Qt::white));
    form.Image1MouseMove();
    EXPECT_EQ(form.PluColorBtn->ButtonColor(), QColor(32, 87, 128));
    EXPECT_EQ(form.ColorBtn5->ButtonColor(), QColor(29, 163, 226));
}

// A window manager that never activates the window (none at all, focus-stealing prevention, a
// remote desktop): the login and company choice still run, once, right after the show; before
// they passed no entry, button or key reaches a screen.
TEST_F(HoofdFormTest, NooitGeactiveerdVensterVraagtTochHetWachtwoord) {
    kassa("DEFAULTS", "PW", WachtwoordHash("goed"));
    QStringList geopend;
    const auto probeerAlles = [&](THoofdForm& form) {
        form.MenuItems.value("AlgemeenOnderhoudBedrijfsKonstantenMI")->trigger();
        form.MenuItems.value("Copyrights1")->trigger();
        form.PluColorBtn->click();
        form.ColorBtn5->click();
        toets(form, Qt::Key_F3);
        toets(form, Qt::Key_F5);
    };
    THoofdForm form;
    QObject::connect(&form, &THoofdForm::schermGeopend, [&](const QString& n) { geopend << n; });
    GeenActivering wm;
    form.installEventFilter(&wm);
    form.setAttribute(Qt::WA_ShowWithoutActivating);
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("LoginForm", [&](QDialog& d) {
        EXPECT_FALSE(form.Toegang());
        EXPECT_FALSE(form.menuBar()->isEnabled());
        probeerAlles(form);
        return login({"goed"})(d);
    });
    probeerAlles(form);
    form.show();
    for (int i = 0; i < 200 && gekozen == 0; ++i)
        QTest::qWait(10);
    dialogs.verify();
    EXPECT_TRUE(geopend.isEmpty()) << geopend.join(' ').toStdString();
    EXPECT_EQ(getoond, 0) << "F3 did nothing before the login";
    EXPECT_EQ(gekozen, 1);
    EXPECT_TRUE(form.AanmeldingGelukt);
    ASSERT_TRUE(form.Toegang());
    EXPECT_TRUE(form.menuBar()->isEnabled());

    // Once: a late activation asks no second time; from now on the keys work.
    form.removeEventFilter(&wm);
    QEvent activering(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activering);
    QTest::qWait(50);
    EXPECT_EQ(gekozen, 1);
    toets(form, Qt::Key_F3);
    EXPECT_EQ(getoond, 1);
}

// Every entry of the menus is a row of the window's one table, and each screen row opens its screen
// as the row says: with the hourglass or plainly, HandmatigeActie set while it is open where the row
// says so, after the access code, leaving the databases to the screen; the shortcut buttons open
// their entries' screens.
TEST_F(HoofdFormTest, DeSchermtabelDrijftElkeIngang) {
    ruvo("SORVAK", "SORVAK", "JA");
    ZetBeheerCode(BeheerCode::ToegangsCode, "Sleutel");
    THoofdForm form;
    form.FormActivate();
    ASSERT_TRUE(form.Toegang());

    QStringList rijen;
    for (const auto& i : THoofdForm::Ingangen())
        if (i.naam)
            rijen << i.naam;
    for (const QMenu* menu : form.menuBar()->findChildren<QMenu*>()) {
        EXPECT_TRUE(rijen.contains(menu->objectName())) << menu->objectName().toStdString();
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) {
                EXPECT_TRUE(rijen.contains(a->objectName())) << a->text().toStdString();
            }
    }

    struct Opening {
        QString scherm;
        bool zandloper;
        bool handmatig;
    };
    QList<Opening> geopend;
    const auto standIn = [&](const QString& scherm) {
        TSchermen::Programma().Zet(
            scherm, [&geopend, scherm](QWidget* opener) -> std::unique_ptr<pel::ui::Form> {
                geopend.append(
                    {scherm, opener && opener->cursor().shape() == Qt::WaitCursor, HandmatigeActie});
                auto f = std::make_unique<pel::ui::Form>();
                f->setObjectName("StandIn");
                return f;
            });
    };
    const auto sluit = [](QDialog&) { return int(pel::ui::mrOk); };
    int schermen = 0;
    for (const auto& i : THoofdForm::Ingangen()) {
        if (i.soort != THoofdForm::Ingang::Scherm)
            continue;
        SCOPED_TRACE(i.naam);
        ++schermen;
        standIn(i.scherm);
        geopend.clear();
        form.DatabasesSluiten = true;
        pel::test::ScriptedDialogs dialogs;
        if (i.stappen & THoofdForm::Ingang::MetToegangscode)
            dialogs.expectModal("WachtwoordForm", [](QDialog& d) {
                auto& code = static_cast<TWachtwoordForm&>(d);
                code.CodeEdit->setText("Sleutel");
                code.OpslaanBitBtnClick();
                return int(pel::ui::mrOk);
            });
        dialogs.expectModal("StandIn", sluit);
        form.MenuItems.value(i.naam)->trigger();
        dialogs.verify();
        ASSERT_EQ(geopend.size(), 1);
        EXPECT_EQ(geopend[0].scherm, i.scherm);
        EXPECT_EQ(geopend[0].zandloper, i.wijze == TOpening::Zandloper);
        EXPECT_EQ(geopend[0].handmatig, bool(i.stappen & THoofdForm::Ingang::HandBediend));
        EXPECT_FALSE(HandmatigeActie);
        EXPECT_EQ(form.DatabasesSluiten, !(i.stappen & THoofdForm::Ingang::DatabasesOpenLaten));
    }
    EXPECT_GE(schermen, 40);

    geopend.clear();
    pel::test::ScriptedDialogs dialogs;
    for (int i = 0; i < 7; ++i)
        dialogs.expectModal("StandIn", sluit);
    for (TColorBtn* knop : {form.ExpArtColorBtn, form.ExpKlantColorBtn, form.ImpOmzColorBtn,
                            form.ImpFactColorBtn, form.PluColorBtn, form.KopieMakenColorBtn, form.ColorBtn5})
        knop->click();
    QStringList namen;
    for (const auto& o : geopend)
        namen << o.scherm;
    EXPECT_EQ(namen, QStringList({"ExportArtikelDigiForm", "ExportKlantGegevensForm",
                                  "ImporterenOmzetgegevenskassaForm", "ImporterenFactuurGegevenskassaForm",
                                  "OnderhoudArtikelenForm", "BackupMakenForm", "TelefoonnummersForm"}));
}

// Against the demo installation with its real company choice: one company is chosen without
// showing the window, F3 shows it.
TEST(HoofdFormDemo, EenBedrijfZonderVragenEnF3ToontDeKeuze) {
    THoofdForm::Omgeving vorige = THoofdForm::omgeving();
    THoofdForm::omgeving() = THoofdForm::Omgeving{};
    THoofdForm::omgeving().schermBreedte = [] { return 1024; };
    QTemporaryDir dir;
    const auto paden = MaakDemoInstallatie(dir.path() + "/demo");
    qputenv("PELMORA_PROGRAM_DIR", paden.programma.toUtf8());
    pel::db::EngineConfig config(paden.engineConfig);
    TOpstart::Omgeving o;
    o.config = &config;
    o.schermGrootte = [] { return QSize(1024, 768); };
    o.instantieSleutel = "pelmora-test-demo-" + QString::number(QCoreApplication::applicationPid());
    TOpstart opstart(o);
    {
        pel::test::ScriptedDialogs dialogs;
        ASSERT_EQ(opstart.Start(), OpstartResultaat::Gestart);
        {
            // Systeem.db held exclusively by another program: reported, and the window is set up.
            pel::db::Session ander("Ander");
            ander.setConfig(&config);
            ander.setNetFileDir(HoofdDataModule->RuvoSession.netFileDir());
            ander.setPrivateDir(HoofdDataModule->RuvoSession.privateDir());
            pel::db::Table bezet;
            bezet.setSession(&ander);
            bezet.setDatabaseName("ZovReken");
            bezet.setTableName("Systeem.db");
            bezet.setExclusive(true);
            bezet.open();
            QString melding;
            try {
                pel::db::Table proef;
                proef.setSession(&HoofdDataModule->RuvoSession);
                proef.setDatabaseName("ZovReken");
                proef.setTableName("Systeem.db");
                proef.open();
            } catch (const std::exception& e) {
                melding = pel::ui::errorMessage(e);
            }
            ASSERT_FALSE(melding.isEmpty());
            QStringList gemeld;
            pel::ui::setErrorHandler(
                [&](const std::exception& e, QObject*) { gemeld << pel::ui::errorMessage(e); });
            auto form = MaakHoofdForm(opstart);
            opstart.exceptionHandler.Installeer();
            EXPECT_EQ(gemeld, QStringList{melding});
            EXPECT_EQ(WinkelSoort, "");
            EXPECT_EQ(form->windowTitle(), "ZOV Kassa module versie (1.0.0)");
            EXPECT_TRUE(form->InstellingenRegister);
        }
        // Read without holding it: a reader that keeps it open does not stop the main window.
        pel::db::Table lezer;
        lezer.setSession(&HoofdDataModule->RuvoSession);
        lezer.setDatabaseName("ZovReken");
        lezer.setTableName("Systeem.db");
        lezer.open();
        auto form = MaakHoofdForm(opstart);
        lezer.close();
        EXPECT_EQ(form->windowTitle(), "ZOV Kassa module versie (1.0.0)");
        form->FormActivate();
        EXPECT_EQ(HuidigBedrijfNummer, 1);
        EXPECT_TRUE(form->windowTitle().startsWith("ZOV Kassa versie (1.0.0)     1 - "))
            << form->windowTitle().toStdString();
        EXPECT_FALSE(WinkelSoort.isEmpty());

        dialogs.expectModal("SelectBedrijfForm", [](QDialog&) { return int(pel::ui::mrCancel); });
        QTest::keyClick(form.get(), Qt::Key_F3);
        dialogs.verify();

        // After "Database onderhoud" closing leaves the databases to the program's end.
        dialogs.expectModal("DatabaseOnderhoudForm", [](QDialog&) { return int(pel::ui::mrCancel); });
        form->MenuItems.value("Databaseonderhoud1")->trigger();
        form->close();
        EXPECT_TRUE(HoofdDataModule->RuvoDatabase.connected());
        EXPECT_TRUE(HoofdDataModule->RuvoSession.active());

        // Otherwise closing closes the databases and the session.
        auto tweede = MaakHoofdForm(opstart);
        tweede->FormActivate();
        tweede->close();
        EXPECT_FALSE(HoofdDataModule->RuvoDatabase.connected());
        EXPECT_FALSE(HoofdDataModule->RuvoBedrijfDatabase.connected());
        EXPECT_FALSE(HoofdDataModule->RuvoSession.active());
    }
    pel::ui::setErrorHandler({}); // the start-up's handler goes with it
    qunsetenv("PELMORA_PROGRAM_DIR");
    THoofdForm::omgeving() = vorige;
}

// The database tools of the Systeem menu open their windows; "Update tabellen" makes its work folder
// on drive C and, with no update files and Cancel, removes it again.
TEST_F(HoofdFormTest, DeDatabaseGereedschappenOpenenHunVensters) {
    THoofdForm form;
    form.FormActivate();
    ASSERT_TRUE(form.Toegang());
    pel::test::ScriptedDialogs dialogs;
    const auto annuleer = [](QDialog&) { return int(pel::ui::mrCancel); };
    dialogs.expectModal("ReorganiserenDatabaseForm", annuleer)
        .expectModal("DatabaseOnderhoudForm", annuleer)
        .expectModal("UpdateDirForm", annuleer)
        .expectErrorOkCancel("Kan geen updatetabellen vinden!!", false);
    form.MenuItems.value("Reorganiserendatabase1")->trigger();
    form.MenuItems.value("Databaseonderhoud1")->trigger();
    form.MenuItems.value("Updatetabellen1")->trigger();
    dialogs.verify();
    EXPECT_EQ(form.TempDirectory, "C:\\RuvoTemp\\");
    EXPECT_FALSE(QFileInfo::exists(sandbox.driveC() + "/RuvoTemp"));
}

// "Formulieren printers" opens the printer choice, with the hourglass on the main window.
TEST_F(HoofdFormTest, FormulierenPrintersOpentDePrinterkeuze) {
    THoofdForm form;
    pel::test::ScriptedDialogs dialogs;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    dialogs.expectModal("PrintersSelectForm", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Printers selecteren");
        cursor = form.cursor().shape();
        return int(pel::ui::mrCancel);
    });
    form.FormActivate();
    form.MenuItems.value("SelecteerprintersMI")->trigger();
    dialogs.verify();
    EXPECT_EQ(cursor, Qt::WaitCursor);
}

// The clock on the demo installation with tillsim as the DIGI driver: at a reading time it reads the
// demo till in an import window of its own, without showing it, and books the day; the same minute
// starts nothing again.
namespace {

class KlokOphalen : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        pel::ui::setDelayScale(0.01);
        HuidigBedrijfNummer = 1;
        HuidigBedrijfDirectory = paden.data + "/1";
        HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
        auto& o = THoofdForm::omgeving();
        vorige_ = o;
        o.beeindig = [] {};
        o.bedrijf.Kies = [](QWidget*) { return true; };
        o.bedrijf.Toon = [](QWidget*) {};
        o.tijdOphalen = nullptr; // the program's own reading
        drivers = std::make_unique<pel::test::TillsimDrivers>(sandbox);
        drivers->installeer(pel::sys::hostPath(paden.basis + "\\kassa\\UNIV_DRIVER_IND"));
        qputenv("TILLSIM_SCENARIO", paden.tillsimScenario.toLocal8Bit());
    }
    void TearDown() override {
        THoofdForm::omgeving() = vorige_;
        drivers.reset();
        pel::ui::setDelayScale(1.0);
        AutomatischOphalen = false;
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
        DemoInstallatieTest::TearDown();
    }
    void kassa(const QString& sectie, const QString& sleutel, const QString& waarde) {
        pel::sys::IniFile(sandbox.kassaIni()).writeString(sectie, sleutel, waarde);
    }
    double omzet(const QDate& dag, int plu) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("KasDgOmz.db");
        t.open();
        return t.locate("Datum;ArtNr", QVariantList{dag, plu}) ? t.fieldByName("Omzet").asFloat() : -1;
    }

    std::unique_ptr<pel::test::TillsimDrivers> drivers;
    pel::report::ScopedCapturingOutput rapporten;

private:
    THoofdForm::Omgeving vorige_;
};

TEST_F(KlokOphalen, DeKlokLeestDeDemoKassaOpHaarTijdZonderVenster) {
    kassa("DIGI", "NIEUWEDRIVER", "NEE");
    kassa("AUTOMATISCH", "AUTOMATISCHOPHALEN", "J");
    kassa("AUTOMATISCH", "TIJDOPHALEN1", "21:30");
    {
        // Till 1 only: the demo's till 2 is an MX100 till, read in the reading tests.
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        ASSERT_TRUE(t.locate("KassaNummer", 2));
        t.edit();
        t.fieldByName("Omzet").setAsBoolean(false);
        t.post();
    }
    const QDate dag(2025, 12, 13);
    pel::test::FakeClock klok;
    klok.set(QDateTime(dag, QTime(21, 29, 30)));
    THoofdForm form;
    form.show();
    form.FormActivate();
    ASSERT_TRUE(form.OphalenTimer->isActive());
    pel::test::ScriptedDialogs dozen; // a timed reading asks nothing
    form.OphalenTimerTimer();
    EXPECT_TRUE(drivers->journaal().isEmpty()) << "not yet";

    klok.set(QDateTime(dag, QTime(21, 30, 5)));
    form.OphalenTimerTimer();
    ASSERT_EQ(drivers->journaal().size(), 1) << "one reading of the demo till";
    EXPECT_EQ(omzet(dag, 1001), 55.04);
    EXPECT_EQ(omzet(dag, 3002), 33.75);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && qobject_cast<TImporterenOmzetgegevenskassaForm*>(w)) << "no window";
    EXPECT_TRUE(form.OphalenTimer->isActive());
    EXPECT_EQ(form.TimerColorBtn->ButtonColor(), QColor(0, 128, 0));
    const QString log = QString::fromUtf8(pel::test::readAll(sandbox.programDir() + "/pelmora.log"));
    EXPECT_TRUE(log.contains("TUSSENRAPPORT")) << log.toStdString();

    klok.set(QDateTime(dag, QTime(21, 30, 50)));
    form.OphalenTimerTimer();
    EXPECT_EQ(drivers->journaal().size(), 1) << "a minute is read once";
    dozen.verify();
}

// "&Algemeen", "&Overzichten", "&Plu overzicht" lists the demo's articles in "Rapportage" while the
// PLU list stays open, and F5 and F12 open the utilities window. With PELMORA_SCHERMAFDRUKKEN set to
// a folder, the preview is saved there at 800x600 and on a large screen.
TEST_F(KlokOphalen, PluOverzichtEnHulpprogrammasVanDeDemo) {
    THoofdForm form;
    form.show();
    form.FormActivate();
    ASSERT_TRUE(form.Toegang());
    pel::db::Table artikelen;
    artikelen.setDatabaseName(paden.data + "/1");
    artikelen.setTableName("art.DB");
    artikelen.open();
    QStringList demo;
    for (artikelen.first(); !artikelen.eof(); artikelen.next())
        demo << artikelen.fieldByName("Kode").asString() + " " + artikelen.fieldByName("Omschrijving").asString();
    ASSERT_FALSE(demo.isEmpty());

    QStringList regels, status;
    pel::test::ScriptedDialogs dozen;
    dozen.expectModalShown("AfdrukkenArtikelenForm", [&](QDialog& d) {
        auto& lijst = static_cast<TAfdrukkenArtikelenForm&>(d);
        EXPECT_EQ(lijst.windowTitle(), "Afdrukken plu's");
        QTest::mouseClick(lijst.UitvoerenBitBtn, Qt::LeftButton);
        TMelkorisantPreviewForm& rapportage = *lijst.MelkorisantPreviewForm;
        EXPECT_TRUE(rapportage.isVisible());
        EXPECT_EQ(rapportage.windowTitle(), "Rapportage");
        EXPECT_TRUE(d.isVisible()) << "the PLU list stays open";
        regels = rapportage.QRPreview1->pageSet().textLines();
        status << rapportage.StatusBar1->Panels().at(0).Text;
        const QString map = qEnvironmentVariable("PELMORA_SCHERMAFDRUKKEN");
        for (const QSize grootte : {QSize(800, 600), QSize(1920, 1080)}) {
            rapportage.resize(grootte);
            QApplication::processEvents();
            if (!map.isEmpty()) {
                QDir().mkpath(map);
                rapportage.grab().save(QStringLiteral("%1/Rapportage-%2x%3.png")
                                           .arg(map)
                                           .arg(grootte.width())
                                           .arg(grootte.height()));
            }
        }
        QTest::mouseClick(rapportage.SluitenToolButton, Qt::LeftButton);
        EXPECT_FALSE(rapportage.isVisible());
        QTest::mouseClick(lijst.AfsluitenBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    });
    QAction* overzichten = form.MenuItems.value("AlgemeenOverzichten1");
    ASSERT_NE(overzichten, nullptr);
    EXPECT_EQ(overzichten->text(), "&Overzichten");
    QAction* pluOverzicht = form.MenuItems.value("Pluoverzicht1");
    ASSERT_NE(pluOverzicht, nullptr);
    EXPECT_EQ(pluOverzicht->text(), "&Plu overzicht");
    pluOverzicht->trigger();
    dozen.verify();
    EXPECT_EQ(status, QStringList{"Pagina 1 van 1"});
    for (const QString& artikel : demo)
        EXPECT_TRUE(std::any_of(regels.begin(), regels.end(),
                                [&](const QString& r) { return r.startsWith(artikel + " "); }))
            << artikel.toStdString();

    int hulpprogrammas = 0;
    for (Qt::Key toetsF : {Qt::Key_F5, Qt::Key_F12}) {
        dozen.expectModalShown("DiverseHulpprogrammasForm", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Diverse hulpprogramma's");
            ++hulpprogrammas;
            return int(pel::ui::mrCancel);
        });
        toets(form, toetsF);
        dozen.verify();
    }
    EXPECT_EQ(hulpprogrammas, 2);
}

// The README's first steps, as a user takes them on the demo, in the settings scripts/demo starts
// the program with: a price changed on the articles screen, the PLU changes sent to the two ticked
// tills, an interim and an end-of-day reading of both with the day report, the week's PLU report in
// preview, and a backup of the day's work.
TEST_F(KlokOphalen, EersteStappen) {
    pel::test::DemoOmgeving demo(paden);
    // A fault fails within seconds, not minutes.
    pel::sys::IniFile(paden.programma + "/Kassa.ini").writeString("COMMUNICATIE", "MAXWACHTTIJD", "20");
    pel::ui::setDelayScale(0.2); // rt_comms puts up its window within its fixed delay
    THoofdForm form;
    form.show();
    form.FormActivate();
    ASSERT_TRUE(form.Toegang());
    const auto tabel = [&](const QString& naam) {
        auto t = std::make_unique<pel::db::Table>();
        t->setDatabaseName(paden.data + "/1");
        t->setTableName(naam);
        t->open();
        return t;
    };
    pel::test::ScriptedDialogs dozen;

    // 1. A price.
    dozen.expectModalShown("OnderhoudArtikelenForm", [&](QDialog& d) {
        auto& s = static_cast<TOnderhoudArtikelenForm&>(d);
        EXPECT_EQ(s.windowTitle(), "Onderhoud plu's");
        EXPECT_EQ(s.OmschrijvingDBEdit->text(), "Rundergehakt");
        EXPECT_EQ(s.VerkoopprijsDBEdit->text(), "12,95");
        QTest::mouseClick(s.WijzigenBitBtn, Qt::LeftButton);
        s.VerkoopprijsDBEdit->selectAll();
        QTest::keyClicks(s.VerkoopprijsDBEdit, "13,45");
        QTest::mouseClick(s.OpslaanBitBtn, Qt::LeftButton);
        EXPECT_EQ(s.VerkoopprijsDBEdit->text().toStdString(), "13,45");
        QTest::mouseClick(s.AfsluitenBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    });
    form.MenuItems.value("Plus1")->trigger();
    dozen.verify();
    {
        const auto artikel = tabel("art.DB");
        ASSERT_TRUE(artikel->findKey({1001}));
        EXPECT_EQ(artikel->fieldByName("Verkoopprijs").asFloat(), 13.45);
    }
    EXPECT_EQ(tabel("ArtKassa.DB")->recordCount(), 1);

    // 2. The PLU changes to tills 1 and 2.
    dozen.expectModalShown("ExportArtikelDigiForm", [&](QDialog& d) {
        auto& v = static_cast<TExportArtikelDigiForm&>(d);
        EXPECT_TRUE(v.KassaCheckListBox->checked(0) && v.KassaCheckListBox->checked(1));
        QTest::mouseClick(v.ExportBitBtn, Qt::LeftButton);
        const QString log = v.Communicatie->LogMemo->toPlainText();
        EXPECT_TRUE(log.contains("Plu-mutatiebestand is leeggemaakt")) << log.toStdString();
        EXPECT_TRUE(log.contains("Export naar 2 Kassa(s)"));
        QTest::mouseClick(v.CloseBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    });
    dozen.expectQuestion("\nPlu-mutatiebestand leegmaken?", true);
    form.MenuItems.value("exporterenplumutatiesnaarkassas1")->trigger();
    dozen.verify();
    EXPECT_EQ(tabel("ArtKassa.DB")->recordCount(), 0);
    ASSERT_FALSE(rapporten->previews.empty());
    EXPECT_EQ(rapporten->previews.back().caption, "Overzicht artikelen naar kassa");
    const QString mutaties = rapporten->previews.back().pages.textLines().join('\n');
    EXPECT_TRUE(mutaties.contains("1001 Rundergehakt") && mutaties.contains("13,45")) << mutaties.toStdString();

    // 3 and 4. An interim and an end-of-day reading, each with the day report.
    dozen.expectModalShown("ImporterenOmzetgegevenskassaForm", [&](QDialog& d) {
        auto& v = static_cast<TImporterenOmzetgegevenskassaForm&>(d);
        EXPECT_TRUE(v.KassaCheckListBox->checked(0) && v.KassaCheckListBox->checked(1));
        for (QPushButton* knop : {v.TussenRapportBitBtn, v.DagAfsluitingBitBtn}) {
            QTest::mouseClick(knop, Qt::LeftButton);
            const QString log = v.LogMemo->toPlainText();
            EXPECT_TRUE(log.contains("Einde importeren") && log.contains("Geimporteerd van 2 Kassa(s)"))
                << log.toStdString();
        }
        QTest::mouseClick(v.CloseBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    });
    dozen.expectQuestion("DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                         "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?",
                         true);
    const size_t voorLezen = rapporten->previews.size();
    form.MenuItems.value("omzetgegevensvandekassa1")->trigger();
    dozen.verify();
    ASSERT_EQ(rapporten->previews.size(), voorLezen + 2);
    for (size_t i = voorLezen; i < rapporten->previews.size(); ++i) {
        EXPECT_EQ(rapporten->previews[i].caption, "Overzicht dagomzet van de kassa(s)");
        EXPECT_TRUE(rapporten->previews[i].pages.textLines().join('\n').contains("Rundergehakt"));
    }
    // The interim report holds the day of both tills: the cheese of till 1's totals and till 2's receipts.
    const QStringList tussen = rapporten->previews[voorLezen].pages.textLines();
    EXPECT_TRUE(tussen.contains("3001 Jong belegen kaas 13 73,24 5,050 0") && tussen.contains("Totaal 67 328,16 17,820 0"))
        << tussen.join('\n').toStdString();
    EXPECT_GT(omzet(QDate::currentDate(), 1001), 0.0);

    // 5. The week's PLU report.
    dozen.expectModalShown("OmzettenForm", [&](QDialog& d) {
        auto& v = static_cast<TOmzettenForm&>(d);
        v.PluCheckBox->setChecked(true);
        v.BeeldschermBitBtnClick();
        v.AfsluitenBitBtnClick();
        return int(pel::ui::mrOk);
    });
    form.MenuItems.value("OmzetOverzichten1")->trigger();
    dozen.verify();
    ASSERT_FALSE(rapporten->previews.empty());
    QStringList titels;
    for (const auto& p : rapporten->previews)
        titels << p.caption;
    EXPECT_EQ(rapporten->previews.back().caption.toStdString(), "Omzet per plu per week") << titels.join('|').toStdString();
    const QString week = rapporten->previews.back().pages.textLines().join('\n');
    EXPECT_TRUE(week.contains("Omzet per plu per week")) << week.toStdString();
    EXPECT_TRUE(week.contains("Rundergehakt"));

    // 6. A backup on drive C, which says nothing when it is made: the companies' data with the day's
    // work, as Debian's arj unpacks it.
    dozen.expectModalShown("BackupMakenForm", [&](QDialog& d) {
        auto& v = static_cast<TBackupMakenForm&>(d);
        EXPECT_EQ(v.DriveComboBox1->currentText(), "c:");
        QTest::mouseClick(v.BackupMakenBitBtn, Qt::LeftButton);
        QTest::mouseClick(v.AfsluitenBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    });
    form.MenuItems.value("Backupmaken1")->trigger();
    dozen.verify();
    const QString archief = paden.basis + "/C/ZovBack.rar";
    ASSERT_TRUE(QFileInfo(archief).isFile()) << archief.toStdString();
    const QString uit = sandbox.makeDir("reservekopie");
    QProcess arj;
    arj.start("arj", {"x", "-y", archief, uit + "/"});
    ASSERT_TRUE(arj.waitForFinished(30000));
    ASSERT_EQ(arj.exitCode(), 0) << arj.readAll().toStdString();
    QStringList bestanden;
    for (QDirIterator it(uit, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        bestanden << it.next().mid(uit.size() + 1);
    const QString artikelen = bestanden.filter(QRegularExpression("^data/1/art\\.db$", QRegularExpression::CaseInsensitiveOption)).value(0);
    ASSERT_FALSE(artikelen.isEmpty()) << bestanden.join(' ').toStdString();
    EXPECT_FALSE(bestanden.filter(QRegularExpression("^data/bdrksn\\.db$", QRegularExpression::CaseInsensitiveOption)).isEmpty());
    pel::db::Table kopie;
    kopie.setDatabaseName(QFileInfo(uit + "/" + artikelen).absolutePath());
    kopie.setTableName("art.DB");
    kopie.open();
    ASSERT_TRUE(kopie.findKey({1001}));
    EXPECT_EQ(kopie.fieldByName("Verkoopprijs").asFloat(), 13.45);
}

// The invoice import opens from its menu entry, its shortcut button and that button's label; a run
// over the demo's DIGI till books the invoices its substitute driver answers and ends with the
// report in preview, and the clearing run of the last leaves the till without them.
TEST_F(KlokOphalen, FactuurgegevensVanDeDemoKassa) {
    kassa("DIGI", "NIEUWEDRIVER", "NEE");
    THoofdForm form;
    form.show();
    form.FormActivate();
    int runs = 0;
    const auto importeer = [&](QDialog& d) {
        auto* venster = qobject_cast<TImporterenFactuurGegevenskassaForm*>(&d);
        EXPECT_NE(venster, nullptr);
        if (!venster)
            return int(pel::ui::mrCancel);
        EXPECT_EQ(venster->windowTitle(), "Importeren factuurgegevens van de kassa(s)");
        venster->LeegmakenComboBox->setCurrentText(++runs == 3 ? "J" : "N");
        venster->ImportBitBtnClick();
        return int(pel::ui::mrOk);
    };
    {
        pel::test::ScriptedDialogs dozen;
        for (int i = 0; i < 3; ++i)
            dozen.expectModal("ImporterenFactuurGegevenskassaForm", importeer);
        form.MenuItems.value("factuurgegevensvandekassas1")->trigger();
        form.ImpFactColorBtn->click();
        auto* label = form.findChild<QLabel*>("Label4");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "IMP. FACTUURGEGEVENS");
        QTest::mouseClick(label, Qt::LeftButton);
        dozen.verify();
    }
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(rapporten->previews.size(), 3u);
    const QString pagina = rapporten->previews.back().pages.pages.at(0).textLines().join('\n');
    EXPECT_TRUE(pagina.contains("Restaurant De Linde")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Zorgcentrum Oosterhof"));
    // Two invoices per run; the third run cleared them from the till.
    pel::db::Table orders;
    orders.setDatabaseName(paden.data + "/1");
    orders.setTableName("KasOrdHf.db");
    orders.open();
    EXPECT_EQ(orders.recordCount(), 6);
    QStringList verzoeken;
    for (const auto& r : drivers->runs())
        verzoeken << QString::fromLatin1(r.verzoek).trimmed();
    EXPECT_EQ(verzoeken, QStringList({"REV_FAKT_DAY***REA**\"1\"", "REV_FAKT_DAY***REA**\"1\"",
                                      "REV_FAKT_DAY***REA**\"1\"", "REV_FAKT_DAY***DEL**\"1\""}));
}

// The customer export opens from its menu entry and its shortcut button, the clerk and LED-text
// exports from "&Zenden" of their screens, the date window from "&Datum en tijd": each runs on the
// demo's tills through the substitute drivers, and all but the date window write their blocks into
// the program's log file.
TEST_F(KlokOphalen, DeExportVenstersVanDeStamgegevensOpDeDemo) {
    kassa("DIGI", "NIEUWEDRIVER", "NEE");
    drivers->installeer("C:\\MX100\\rt_comms");
    drivers->installeer("C:\\Mettler\\TransLR.exe");
    QDir().mkpath(drivers->host("C:\\Program Files\\Mettler Toledo\\LogFiles"));
    THoofdForm form;
    form.show();
    form.FormActivate();
    const auto bevestiging = [](const char* soort, int kassa, const char* plaats) {
        return QString("%1 zijn verzonden naar kassa %2 %3; druk op OK om door te gaan").arg(soort).arg(kassa).arg(plaats);
    };
    // Runs the export window that the modal show brings, with the demo's scale ticked too.
    const auto exporteer = [](const char* titel, bool weegschaal) {
        return [titel, weegschaal](QDialog& d) {
            auto* venster = qobject_cast<TKassaExportForm*>(&d);
            EXPECT_NE(venster, nullptr) << titel;
            if (!venster)
                return int(pel::ui::mrCancel);
            EXPECT_EQ(venster->windowTitle(), titel);
            venster->KassaCheckListBox->setChecked(2, weegschaal);
            venster->ExportBitBtnClick();
            return int(pel::ui::mrOk);
        };
    };
    // A grid screen whose "&Zenden" opens the export window.
    const auto zenden = [](QDialog& d) {
        auto* scherm = qobject_cast<TRasterOnderhoudForm*>(&d);
        EXPECT_NE(scherm, nullptr);
        if (scherm)
            QTest::mouseClick(scherm->ZendenBitBtn, Qt::LeftButton);
        return int(pel::ui::mrOk);
    };
    {
        pel::test::ScriptedDialogs dozen;
        for (int i = 0; i < 2; ++i)
            dozen.expectModal("ExportKlantGegevensForm", exporteer("Klantgegevens exporteren naar de kassa(s)", false))
                .expectMessage(bevestiging("Klantgegevens", 1, "Toonbank vlees"))
                .expectMessage(bevestiging("Klantgegevens", 2, "Toonbank kaas"));
        dozen.expectModalShown("OnderhoudBediendesForm", zenden)
            .expectModal("ExportBediendeGegevensForm", exporteer("Exporteren bediendes", true))
            .expectMessage(bevestiging("Bediendegegevens", 2, "Toonbank kaas"))
            .expectMessage(bevestiging("Bediendegegevens", 3, "Weegschaal"));
        dozen.expectModalShown("OnderhoudLichtKrantForm", zenden)
            .expectModal("ExportLichtkrantenForm", exporteer("Exporteren lichtkranten", false))
            .expectMessage(bevestiging("Lichtkranten", 2, "Toonbank kaas"));
        dozen.expectModal("ZendDatumTijdForm", [](QDialog& d) {
            auto* venster = qobject_cast<TZendDatumTijdForm*>(&d);
            EXPECT_NE(venster, nullptr);
            if (venster)
                venster->ZendenBitBtnClick();
            return int(pel::ui::mrOk);
        });
        form.MenuItems.value("Exporterenklantgegevens1")->trigger();
        form.ExpKlantColorBtn->click();
        form.MenuItems.value("Bedienden1")->trigger();
        form.MenuItems.value("Lichtkrant1")->trigger();
        form.MenuItems.value("Datumentijd1")->trigger();
        dozen.verify();
    }
    QStringList profielen;
    for (const auto& r : drivers->runs())
        profielen << r.profiel;
    EXPECT_EQ(profielen, QStringList({"univ_driver_ind", "rt_comms", "univ_driver_ind", "rt_comms", "rt_comms",
                                      "translr", "rt_comms", "translr"}))
        << "the scale is not ticked for the customers (no format) nor for the LED texts";
    EXPECT_EQ(drivers->runs().size(), 8);
    const QString log = QString::fromUtf8(pel::test::readAll(sandbox.programDir() + "/pelmora.log"));
    EXPECT_EQ(log.count(" KLANTEN EXPORTEREN"), 2) << log.toStdString();
    EXPECT_EQ(log.count(" BEDIENDES EXPORTEREN"), 1);
    EXPECT_EQ(log.count(" LICHTKRANTEN EXPORTEREN"), 1);
    EXPECT_EQ(log.count(QString(41, '*')), 8) << "four blocks; the date window writes none";
}

// The receipts browser and the PLU-change overview open from "&Overzichten", the head-office read-in
// from "&Filiaal" (shown with the branch switch on), each on the demo company.
TEST_F(KlokOphalen, OverzichtenEnFiliaalOpenenHunVensters) {
    pel::sys::IniFile(sandbox.ruvoIni()).writeString("QUANDELIJN", "QUANDELIJN", "JA");
    THoofdForm form;
    form.show();
    form.FormActivate();
    EXPECT_TRUE(form.Filiaal1->menuAction()->isVisible());
    QStringList geopend;
    pel::test::ScriptedDialogs dozen;
    dozen.expectModalShown("RaaplegenKassaBonnenForm", [&](QDialog& d) {
        auto* v = qobject_cast<TRaaplegenKassaBonnenForm*>(&d);
        EXPECT_NE(v, nullptr);
        if (v) {
            geopend << v->windowTitle();
            EXPECT_TRUE(v->KasBnHfdTable.active());
            EXPECT_EQ(v->KasBnHfdTable.filter().left(8), "Datum >=");
            v->AfsluitenBitBtnClick();
        }
        return int(pel::ui::mrOk);
    });
    dozen.expectModalShown("OverzichtPluMutatiesForm", [&](QDialog& d) {
        auto* v = qobject_cast<TOverzichtPluMutatiesForm*>(&d);
        EXPECT_NE(v, nullptr);
        if (v) {
            geopend << v->windowTitle();
            v->BeeldschermBitBtnClick();
            v->AfsluitenBitBtnClick();
        }
        return int(pel::ui::mrOk);
    });
    dozen.expectModalShown("InlezenPluMutatiesForm", [&](QDialog& d) {
        auto* v = qobject_cast<TInlezenPluMutatiesForm*>(&d);
        EXPECT_NE(v, nullptr);
        if (v) {
            geopend << v->windowTitle();
            v->InlezenBitBtnClick(); // the demo has no C:\Filiaal.arj
        }
        return int(pel::ui::mrOk);
    });
    dozen.expectError("Het bestand C:\\Filiaal.arj met de plu-mutaties van het hoofdkantoor is niet gevonden; er is "
                      "niets ingelezen.");
    form.MenuItems.value("Raadplegenkassabonnen1")->trigger();
    form.MenuItems.value("Plumutaties1")->trigger();
    form.MenuItems.value("Inlezenplumutatieshoofdkantoor1")->trigger();
    dozen.verify();
    EXPECT_EQ(geopend, QStringList({"Raadplegen kassabonnen", "Overzicht/opschonen plu-mutaties",
                                    "Inlezen Plu-mutaties hoofdkantoor"}));
    ASSERT_EQ(rapporten->previews.size(), 1u);
    EXPECT_EQ(rapporten->previews[0].caption, "Overzicht plu-mutaties");
}

// With the branch switch on, the Filiaal entry opens the e-mail window on the demo company, and a
// send runs the company's batch file and the installation's archiver and reaches the mail program.
TEST_F(KlokOphalen, EmailNaarHoofdkantoorUitHetFiliaalMenu) {
    pel::sys::IniFile(sandbox.ruvoIni()).writeString("QUANDELIJN", "QUANDELIJN", "JA");
    pel::db::EngineConfig::instance() = pel::db::EngineConfig(paden.engineConfig);
    InstalleerInpakProgrammas(paden, qEnvironmentVariable("PELMORA_BUILD_DIR") + "/tools/archiver/pelmora-archiver");
    drivers->installeer(BatchMapHoofdkantoor() + "/FilToMid.bat");
    pel::test::maakBestand(HuidigBedrijfDirectory + "/ToMid/facturen.txt", "order\r\n");
    pel::test::RecordingMail mail;
    THoofdForm form;
    form.show();
    form.FormActivate();
    ASSERT_TRUE(form.Filiaal1->menuAction()->isVisible());
    {
        pel::test::ScriptedDialogs dozen;
        dozen.expectModal("EmailNaarHoofdkantoorForm", [](QDialog& d) {
            auto& venster = static_cast<TEmailNaarHoofdkantoorForm&>(d);
            venster.EmailEdit->setText("hoofd@example.nl");
            venster.EmailversturenBitBtnClick();
            return int(pel::ui::mrOk);
        });
        dozen.expectMessage("Even wachten tot het kopieren gereed is !!")
            .expectMessage("Even wachten tot het inpakken gereed is !!")
            .expectMessage("Einde verzenden Email !!");
        form.MenuItems.value("EmailHoofdkantoor1")->trigger();
        dozen.verify();
    }
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].recipients.value(0).address, "SMTP:hoofd@example.nl");
    QStringList profielen;
    for (const QJsonObject& run : drivers->journaal())
        profielen << run["profile"].toString();
    EXPECT_EQ(profielen, QStringList({"filtomid", "arjl"}));
    EXPECT_EQ(pel::sys::IniFile(sandbox.ruvoIni()).readString("QUANDELIJN", "EMAILHOOFD"), "JA");
}

} // namespace
