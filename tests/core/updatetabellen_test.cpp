// "Update tabellen" on a copy of the demo installation with a second company: the folder window,
// the work folder, the update window's run over the companies and the template, its log, and a
// second process holding a company's table meanwhile.
#include "core/hoofddatamodule.h"
#include "core/opstart.h"
#include "core/updatetabellen.h"
#include "platform/db/errors.h"
#include "platform/db/tabletools.h"
#include "platform/widgets/folderchooser.h"
#include "support/demoinstallatie.h"
#include "support/enginesandbox.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using pel::db::FieldType;
using pel::db::TableDef;

namespace {

const QString kKlaar = QStringLiteral("Finish!!!!!!");
const QString kFout = QStringLiteral("Gereed...maar er is een fout opgetreden.");

TableDef proefDef(bool metPrijs, const QString& indexNaam = QStringLiteral("Naam")) {
    TableDef def;
    def.fields = {pel::db::fieldDef("Kode", FieldType::Integer, 0, true),
                  pel::db::fieldDef("Naam", FieldType::String, 20)};
    if (metPrijs)
        def.fields << pel::db::fieldDef("Prijs", FieldType::Currency);
    def.indexes = {pel::db::primaryKey({"Kode"}), pel::db::secondaryIndex(indexNaam, {"Naam"}, true)};
    return def;
}

class UpdateTabellenTest : public pel::test::DemoInstallatieTest {
protected:
    QString update;
    QString werk;
    QString tempDirectory;

    void SetUp() override {
        DemoInstallatieTest::SetUp();
        voegBedrijfToe(2, "Tweede winkel");
        HuidigBedrijfNummer = 1;
        UpdateDirectory.clear();
        update = paden.basis + "/update";
        QDir().mkpath(update);
        werk = sandbox.driveC() + "/RuvoTemp";
    }
    void TearDown() override {
        HuidigBedrijfNummer = 0;
        DemoInstallatieTest::TearDown();
    }

    QString bedrijf(int n) const { return paden.data + "/" + QString::number(n); }

    void maak(const QString& pad, const TableDef& def, const QStringList& namen) {
        pel::db::createTable(pad, def);
        pel::db::Table t;
        t.setDatabaseName(QFileInfo(pad).absolutePath());
        t.setTableName(QFileInfo(pad).fileName());
        t.open();
        int kode = 1;
        for (const QString& naam : namen) {
            t.append();
            t.fieldByName("Kode").setAsInteger(kode++);
            t.fieldByName("Naam").setAsString(naam);
            t.post();
        }
    }

    // The rows as "Kode:Naam[:Prijs]" and the field names, of a table file.
    QStringList rijen(const QString& pad) {
        pel::db::Table t;
        t.setDatabaseName(QFileInfo(pad).absolutePath());
        t.setTableName(QFileInfo(pad).fileName());
        t.open();
        QStringList uit;
        for (t.first(); !t.eof(); t.next()) {
            QString r = t.fieldByName("Kode").asString() + ":" + t.fieldByName("Naam").asString();
            if (t.findField("Prijs"))
                r += ":" + (t.fieldByName("Prijs").isNull() ? QString("leeg") : t.fieldByName("Prijs").asString());
            uit << r;
        }
        return uit;
    }
    QStringList velden(const QString& pad) {
        QStringList uit;
        for (const auto& f : pel::db::readTableDef(pad).fields)
            uit << f.name;
        return uit;
    }

    // Runs the tool: OK in the folder window, then `inVenster` with the update window shown.
    void draai(pel::test::ScriptedDialogs& dialogs, const std::function<void(TUpdataTabelForm&)>& inVenster) {
        dialogs.expectModalShown("UpdateDirForm", [&](QDialog& d) {
            auto& keuze = static_cast<TUpdateDirForm&>(d);
            EXPECT_EQ(QFileInfo(keuze.DirectoryListBox1->directory()).canonicalFilePath(),
                      QFileInfo(update).canonicalFilePath());
            keuze.OkBitBtn->click();
            return int(pel::ui::mrOk);
        });
        dialogs.expectModalShown("UpdataTabelForm", [&](QDialog& d) {
            auto& venster = static_cast<TUpdataTabelForm&>(d);
            EXPECT_FALSE(venster.OpslaanSpeedButton->isEnabled());
            EXPECT_EQ(venster.OpslaanSpeedButton->toolTip(), "Opslaan foutoverzicht");
            inVenster(venster);
            return int(pel::ui::mrCancel);
        });
        dialogs.expectWarning("Voordat uw begint maak een backup!!");
        UpdateTabellen(tempDirectory, nullptr);
        dialogs.verify();
        EXPECT_EQ(tempDirectory, "C:\\RuvoTemp\\");
        EXPECT_FALSE(QFileInfo::exists(werk)) << "the work folder goes with the update window";
    }

    static QStringList memo(const TUpdataTabelForm& v) { return v.ResultaatMemo->toPlainText().split('\n'); }
};

TEST_F(UpdateTabellenTest, EveryCaseOfTheUpdateOverAllCompaniesAndTheTemplate) {
    for (int n : {1, 2}) {
        maak(bedrijf(n) + (n == 1 ? "/Proef.DB" : "/PROEF.db"), proefDef(false), {"kaas " + QString::number(n), "brood"});
        maak(bedrijf(n) + "/Gelijk.DB", proefDef(false), {"eigen " + QString::number(n)});
        maak(bedrijf(n) + "/Index.DB", proefDef(false), {"index " + QString::number(n)});
    }
    maak(paden.template_ + "/Gelijk.DB", proefDef(false), {"oud sjabloon"});
    maak(paden.template_ + "/PROEF.DB", proefDef(false), {});
    // The set: a field more, the same structure, an index renamed, a table nobody has yet.
    maak(update + "/Proef.DB", proefDef(true), {"uit de update"});
    maak(update + "/Gelijk.DB", proefDef(false), {"nieuw sjabloon"});
    maak(update + "/Index.DB", proefDef(false, "NaamIndex"), {});
    maak(update + "/Nieuw.db", proefDef(false), {});
    pel::test::writeAll(update + "/Leesmij.txt", "geen tabel, wel meegenomen");

    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        QStringList lijst;
        for (int i = 0; i < v.TabellenListBox->count(); ++i)
            lijst << v.TabellenListBox->item(i)->text();
        EXPECT_EQ(lijst, QStringList({"Gelijk.DB", "Index.DB", "Nieuw.db", "Proef.DB"}));
        EXPECT_TRUE(QFileInfo::exists(werk + "/Leesmij.txt")) << "every file of the set is copied";
        dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kKlaar);
        v.StartBitBtn->click();
        EXPECT_TRUE(v.StartBitBtn->isEnabled());
        EXPECT_TRUE(v.AfsluitenBitBtn->isEnabled());
        EXPECT_TRUE(v.OpslaanSpeedButton->isEnabled());
        const QStringList log = memo(v);
        const QStringList verwacht{
            "Start met update van bedrijfnummer 1",
            QString(75, '*'),
            QString(75, ' '),
            "Update Gelijk.DB is niet nodig",
            "Update van tabel Index.DB met bedrijfnummer 1 is succesvol!",
            "Nieuwe tabel: Nieuw.db is toegevoegd aan bedrijf 1",
            "Update van tabel Proef.DB met bedrijfnummer 1 is succesvol!",
            QString(44, ' '),
            "Einde update van bedrijf 1",
            QString(50, '='),
        };
        EXPECT_EQ(log.mid(0, verwacht.size()), verwacht) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Update van tabel Proef.DB met bedrijfnummer 2 is succesvol!"));
        EXPECT_EQ(log.last(), QString(50, '='));
    });
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const QString proef = pel::db::resolveTablePath(bedrijf(n), "proef.db");
        EXPECT_EQ(QFileInfo(proef).fileName(), n == 1 ? "Proef.DB" : "PROEF.db") << "one table whatever the case";
        EXPECT_EQ(velden(proef), QStringList({"Kode", "Naam", "Prijs"}));
        EXPECT_EQ(rijen(proef), QStringList({"1:kaas " + QString::number(n) + ":leeg", "2:brood:leeg"}))
            << "the company's own rows only";
        EXPECT_EQ(rijen(bedrijf(n) + "/Gelijk.DB"), QStringList{"1:eigen " + QString::number(n)});
        EXPECT_EQ(pel::db::readTableDef(bedrijf(n) + "/Index.DB").indexes.value(1).name, "NaamIndex");
        EXPECT_EQ(rijen(bedrijf(n) + "/Index.DB"), QStringList{"1:index " + QString::number(n)});
        EXPECT_TRUE(pel::db::tableExists(bedrijf(n) + "/Nieuw.db"));
    }
    EXPECT_EQ(velden(paden.template_ + "/Proef.DB"), QStringList({"Kode", "Naam", "Prijs"}));
    EXPECT_FALSE(QFileInfo::exists(paden.template_ + "/PROEF.DB")) << "the old version went";
    EXPECT_EQ(rijen(paden.template_ + "/Gelijk.DB"), QStringList{"1:nieuw sjabloon"}) << "refreshed all the same";
    EXPECT_TRUE(pel::db::tableExists(paden.template_ + "/Nieuw.db"));
    EXPECT_EQ(pel::db::readTableDef(paden.template_ + "/Index.DB").indexes.value(1).name, "NaamIndex");
}

TEST_F(UpdateTabellenTest, NoUpdatesTheCurrentCompanyOnlyAndEveryRunStartsWithAnEmptyMemoThatCanBeSaved) {
    for (int n : {1, 2})
        maak(bedrijf(n) + "/Proef.DB", proefDef(false), {"kaas"});
    maak(update + "/Proef.DB", proefDef(true), {});
    HuidigBedrijfNummer = 2;
    const QString log = sandbox.path("UpdateLog");
    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        for (int keer = 0; keer < 2; ++keer) {
            dialogs.expectQuestion("Wilt u alle bedrijven updaten?", false).expectMessage(kKlaar);
            v.StartBitBtn->click();
        }
        const QStringList regels = memo(v);
        EXPECT_EQ(regels.first(), "Start met update van bedrijfnummer 2");
        EXPECT_EQ(regels.filter("Start met update").size(), 1);
        EXPECT_EQ(regels.filter("Update Proef.DB is niet nodig").size(), 1) << "the second run finds it done";
        dialogs.expectSaveFile("Opslaan foutoverzicht", log);
        v.OpslaanSpeedButton->click();
        EXPECT_EQ(pel::test::readAll(log + ".txt"), (regels.join("\r\n") + "\r\n").toLatin1());
    });
    EXPECT_EQ(velden(bedrijf(1) + "/Proef.DB"), QStringList({"Kode", "Naam"}));
    EXPECT_EQ(velden(bedrijf(2) + "/Proef.DB"), QStringList({"Kode", "Naam", "Prijs"}));
}

TEST_F(UpdateTabellenTest, AFailedCopyBackLeavesTheCompanyItsRowsAndTheNextOneGetsOnlyItsOwn) {
    maak(bedrijf(1) + "/Proef.DB", proefDef(false), {"een", "twee", "drie"});
    maak(bedrijf(2) + "/Proef.DB", proefDef(false), {"vier"});
    maak(update + "/Proef.DB", proefDef(true), {"uit de update"});
    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        const auto echt = v.KopieerTabel;
        v.KopieerTabel = [&](const QString& bron, const QString& doel) {
            if (doel.startsWith(bedrijf(1)))
                throw pel::db::EngineError("Tabel 'Proef.DB' kan niet worden gekopieerd");
            echt(bron, doel);
        };
        dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kFout);
        v.StartBitBtn->click();
        const QStringList log = memo(v);
        EXPECT_TRUE(log.contains("Hellaas er is iets mis gegegaan! ")) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Het maken van een update van tabel Proef.DB met bedrijfnummer 1 is mislukt!!!"));
        EXPECT_TRUE(log.contains("Update van tabel Proef.DB met bedrijfnummer 2 is succesvol!"));
    });
    EXPECT_EQ(rijen(bedrijf(1) + "/Proef.DB"), QStringList({"1:een", "2:twee", "3:drie"}));
    EXPECT_EQ(rijen(bedrijf(2) + "/Proef.DB"), QStringList({"1:vier:leeg"}));
}

TEST_F(UpdateTabellenTest, ATableThatIsNoTableFailsForEveryCompanyWhichKeepsItsOwn) {
    maak(bedrijf(1) + "/Proef.DB", proefDef(false), {"een"});
    pel::test::writeAll(update + "/Proef.DB", "geen tabel van ons");
    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kFout);
        v.StartBitBtn->click();
        const QStringList log = memo(v);
        EXPECT_EQ(log.filter(" is mislukt !!!").size(), 2) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Update Proef.DB met bedrijfnummer 2 is mislukt !!!"));
        EXPECT_EQ(log.filter("Foutmelding: ").size(), 2);
    });
    EXPECT_EQ(rijen(bedrijf(1) + "/Proef.DB"), QStringList({"1:een"}));
    EXPECT_FALSE(pel::db::tableExists(bedrijf(2) + "/Proef.DB"));
    EXPECT_FALSE(pel::db::tableExists(paden.template_ + "/Proef.DB"));
}

TEST_F(UpdateTabellenTest, AProblemInTheCheckBeforehandStopsTheRunBeforeTheCompanyIsTouched) {
    maak(update + "/Proef.DB", proefDef(true), {});
    maak(update + "/Ander.DB", proefDef(true), {});
    const struct {
        const char* naam;
        bool beschadigd;
        QStringList regels;
    } gevallen[] = {
        {"beschadigd", true,
         {"Volgende fout ondekt bij het openen van tabel Proef.DB", "(de melding van de engine)",
          "Update wordt afgebroken"}},
        {"referentiele integriteit", false,
         {"Tabel Proef.DB bevat referential integreties", "en kan niet geconverteerd worden.",
          "Als u deze tabel alsnog wilt converteren zult u", "eerst deze check moeten verwijderen in de DBD",
          "Helaas het updaten van tabellen kan niet plaats vinden!"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        maak(bedrijf(1) + "/Ander.DB", proefDef(false), {"een"});
        maak(bedrijf(2) + "/Ander.DB", proefDef(false), {"twee"});
        maak(bedrijf(2) + "/Proef.DB", proefDef(false), {"twee"});
        if (g.beschadigd)
            pel::test::writeAll(bedrijf(2) + "/Proef.DB", QByteArray(4096, 'x'));
        pel::test::ScriptedDialogs dialogs;
        draai(dialogs, [&](TUpdataTabelForm& v) {
            if (!g.beschadigd)
                v.ReferentieleControles = [&](pel::db::Table& t) {
                    return t.filePath() == bedrijf(2) + "/Proef.DB" ? 1 : 0;
                };
            dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kFout);
            v.StartBitBtn->click();
            const QStringList log = memo(v);
            const int twee = log.indexOf("Start met update van bedrijfnummer 2");
            ASSERT_GE(twee, 0) << log.join('\n').toStdString();
            QStringList rest = log.mid(twee + 3);
            if (g.beschadigd && rest.size() > 2) {
                // The engine's own message, on one line or more, between the first and the last.
                EXPECT_TRUE(rest.mid(1, rest.size() - 2).join(' ').contains("Proef.DB")) << log.join('\n').toStdString();
                rest = QStringList{rest.first(), g.regels[1], rest.last()};
            }
            EXPECT_EQ(rest, g.regels) << log.join('\n').toStdString();
        });
        EXPECT_EQ(velden(bedrijf(1) + "/Ander.DB"), QStringList({"Kode", "Naam", "Prijs"}));
        EXPECT_EQ(velden(bedrijf(2) + "/Ander.DB"), QStringList({"Kode", "Naam"})) << "not touched";
        EXPECT_EQ(rijen(bedrijf(2) + "/Ander.DB"), QStringList{"1:twee"});
    }
}

// A dialog script whose OK to the missing-files box puts a file in the update folder once asked twice.
class LegeMapDialogs : public pel::test::ScriptedDialogs {
public:
    std::function<void()> tweedeKeer;
    int keer = 0;
    bool errorOkCancel(const QString& text) override {
        if (++keer == 2 && tweedeKeer)
            tweedeKeer();
        return ScriptedDialogs::errorOkCancel(text);
    }
};

TEST_F(UpdateTabellenTest, AnEmptyUpdateFolderAsksUntilAFileAppearsOrCancel) {
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectModalShown("UpdateDirForm", [](QDialog& d) {
            static_cast<TUpdateDirForm&>(d).OkBitBtn->click();
            return int(pel::ui::mrOk);
        });
        dialogs.expectErrorOkCancel("Kan geen updatetabellen vinden!!", true)
            .expectErrorOkCancel("Kan geen updatetabellen vinden!!", false);
        UpdateTabellen(tempDirectory, nullptr);
        dialogs.verify();
        EXPECT_FALSE(QFileInfo::exists(werk));
    }
    maak(bedrijf(1) + "/Proef.DB", proefDef(false), {"een"});
    LegeMapDialogs dialogs;
    dialogs.tweedeKeer = [&] { maak(update + "/Proef.DB", proefDef(true), {}); };
    // The folder window closed otherwise keeps the folder chosen before.
    dialogs.expectModalShown("UpdateDirForm", [](QDialog& d) {
        static_cast<TUpdateDirForm&>(d).DirectoryListBox1->setDirectory(QDir::rootPath());
        return int(pel::ui::mrCancel);
    });
    dialogs.expectErrorOkCancel("Kan geen updatetabellen vinden!!", true)
        .expectErrorOkCancel("Kan geen updatetabellen vinden!!", true);
    dialogs.expectModalShown("UpdataTabelForm", [&](QDialog& d) {
        EXPECT_EQ(static_cast<TUpdataTabelForm&>(d).TabellenListBox->count(), 1);
        return int(pel::ui::mrCancel);
    });
    dialogs.expectWarning("Voordat uw begint maak een backup!!");
    UpdateTabellen(tempDirectory, nullptr);
    dialogs.verify();
    EXPECT_EQ(QFileInfo(UpdateDirectory).canonicalFilePath(), QFileInfo(update).canonicalFilePath());
}

TEST(UpdateTabellenHulp, HoudtEenTabelVanBedrijfEenOpen) {
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table proef;
    houder.open(proef, "Proef.DB");
    proef.append();
    proef.fieldByName("Kode").setAsInteger(9);
    proef.fieldByName("Naam").setAsString("van de ander");
    proef.post();
    ASSERT_TRUE(houder.meldVast());
    EXPECT_TRUE(houder.wachtOpLos());
    proef.append();
    proef.fieldByName("Kode").setAsInteger(10);
    proef.fieldByName("Naam").setAsString("daarna");
    proef.post();
}

TEST_F(UpdateTabellenTest, ASecondProcessHoldingACompanyTableMakesItsUpdateFailWithoutLosingARow) {
    maak(bedrijf(1) + "/Proef.DB", proefDef(false), {"een"});
    maak(bedrijf(2) + "/Proef.DB", proefDef(false), {"twee"});
    maak(update + "/Proef.DB", proefDef(true), {});
    pel::test::Houder houder(sandbox.path("houder"));
    ASSERT_TRUE(houder.start("UpdateTabellenHulp.HoudtEenTabelVanBedrijfEenOpen", bedrijf(1), paden.basis));
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast());
    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kFout);
        v.StartBitBtn->click();
        const QStringList log = memo(v);
        EXPECT_TRUE(log.contains("Update Proef.DB met bedrijfnummer 1 is mislukt !!!")) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Update van tabel Proef.DB met bedrijfnummer 2 is succesvol!"));
    });
    ASSERT_TRUE(houder.laatLos());
    ASSERT_TRUE(houder.wachtTotGestopt());
    EXPECT_EQ(houder.exitCode(), 0);
    EXPECT_EQ(rijen(bedrijf(1) + "/Proef.DB"), QStringList({"1:een", "9:van de ander", "10:daarna"}));
    EXPECT_EQ(rijen(bedrijf(2) + "/Proef.DB"), QStringList({"1:twee:leeg"}));
}

TEST_F(UpdateTabellenTest, TheWorkFolderIsClearedWithoutFollowingALinkOutOfIt) {
    const QString buiten = sandbox.makeDir("buiten");
    pel::test::writeAll(buiten + "/art.DB", "blijft");
    QDir().mkpath(werk + "/sub");
    pel::test::writeAll(werk + "/sub/oud.db", "weg");
    ASSERT_TRUE(QFile::link(buiten, werk + "/sub/naar-buiten"));
    ASSERT_TRUE(QFile::link(buiten + "/art.DB", werk + "/art.DB"));
    const QString vorige = QDir::currentPath();
    QDir::setCurrent(werk + "/sub");
    VerwijderWerkDirectory("C:\\RuvoTemp\\", paden.data);
    const QString nu = QDir::currentPath();
    QDir::setCurrent(vorige);
    EXPECT_FALSE(QFileInfo::exists(werk));
    EXPECT_EQ(pel::test::readAll(buiten + "/art.DB"), "blijft");
    EXPECT_EQ(QFileInfo(nu).canonicalFilePath(), QFileInfo(paden.data).canonicalFilePath());
}

TEST(StructuurVerschilt, TheThreeConditions) {
    pel::test::EngineSandbox box;
    const auto met = [](auto wijzig) {
        TableDef d = proefDef(false);
        wijzig(d);
        return d;
    };
    const struct {
        const char* naam;
        TableDef b;
        bool verschilt;
    } gevallen[] = {
        {"gelijk", proefDef(false), false},
        {"veldnamen in andere hoofdletters", met([](TableDef& d) { d.fields[1].name = "NAAM"; }), false},
        {"een veld meer", proefDef(true), true},
        {"ander type", met([](TableDef& d) { d.fields[1].type = FieldType::Memo; }), true},
        {"andere grootte", met([](TableDef& d) { d.fields[1].size = 30; }), true},
        {"verplicht", met([](TableDef& d) { d.fields[1].required = true; }), true},
        {"index andere naam", proefDef(false, "Omschrijving"), true},
        {"index andere velden", met([](TableDef& d) { d.indexes[1].fields = {"Naam", "Kode"}; }), true},
        {"sleutel op twee velden", met([](TableDef& d) { d.indexes[0].fields = {"Kode", "Naam"}; }), true},
        {"index minder", met([](TableDef& d) { d.indexes.removeLast(); }), true},
    };
    pel::db::createTable(box.path("A.db"), proefDef(false));
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        pel::db::createTable(box.path("B.db"), g.b);
        auto a = box.table("A.db");
        auto b = box.table("B.db");
        EXPECT_EQ(StructuurVerschilt(*a, *b), g.verschilt);
        EXPECT_FALSE(a->active());
        EXPECT_FALSE(b->active());
    }
}

} // namespace

// An update folder of real Paradox tables with their index and check files: each company's table
// takes the new structure with its own rows, in the system's own storage, a company without the
// table gets it, and the update folder is left as it was.
TEST_F(UpdateTabellenTest, AnUpdateFolderOfRealParadoxTables) {
    const QString samples = qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/platform/db/paradox/samples/MTDEMO/";
    for (const char* f : {"STORE.DB", "STORE.PX", "STORE.VAL"}) {
        ASSERT_TRUE(QFile::copy(samples + f, update + "/" + f));
        QFile(update + "/" + f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const auto inhoud = [&] {
        QStringList uit;
        for (const QFileInfo& fi : QDir(update).entryInfoList(QDir::Files, QDir::Name))
            uit << fi.fileName() + ":" + QString::number(qHash(pel::test::readAll(fi.filePath())));
        return uit;
    };
    const QStringList voor = inhoud();
    // Company 1 has an older STORE.DB of its own, with two of the fields.
    TableDef oud;
    oud.fields = {pel::db::fieldDef("Store #", FieldType::String, 2, true),
                  pel::db::fieldDef("Store Name", FieldType::String, 30)};
    oud.indexes = {pel::db::primaryKey({"Store #"})};
    pel::db::createTable(bedrijf(1) + "/STORE.DB", oud);
    {
        pel::db::Table t;
        t.setDatabaseName(bedrijf(1));
        t.setTableName("STORE.DB");
        t.open();
        t.append();
        t.fieldByName("Store #").setAsString("Z");
        t.fieldByName("Store Name").setAsString("Eigen winkel");
        t.post();
    }

    pel::test::ScriptedDialogs dialogs;
    draai(dialogs, [&](TUpdataTabelForm& v) {
        ASSERT_EQ(v.TabellenListBox->count(), 1);
        EXPECT_EQ(v.TabellenListBox->item(0)->text(), "STORE.DB");
        dialogs.expectQuestion("Wilt u alle bedrijven updaten?", true).expectMessage(kKlaar);
        v.StartBitBtn->click();
        const QStringList log = memo(v);
        EXPECT_TRUE(log.contains("Update van tabel STORE.DB met bedrijfnummer 1 is succesvol!")) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains("Nieuwe tabel: STORE.DB is toegevoegd aan bedrijf 2")) << log.join('\n').toStdString();
    });
    const QStringList nieuweVelden{"Store #", "Store Name", "Store City", "Store State"};
    for (const QString& map : {bedrijf(1), bedrijf(2), paden.template_}) {
        SCOPED_TRACE(map.toStdString());
        const QString pad = map + "/STORE.DB";
        EXPECT_FALSE(pel::db::takeOverParadoxTable(pad)) << "a table of the system's own";
        EXPECT_EQ(velden(pad), nieuweVelden);
        EXPECT_FALSE(QFileInfo::exists(map + "/STORE.PX"));
    }
    pel::db::Table t;
    t.setDatabaseName(bedrijf(1));
    t.setTableName("STORE.DB");
    t.open();
    ASSERT_EQ(t.recordCount(), 1) << "the company's own rows";
    EXPECT_EQ(t.fieldByName("Store Name").asString(), "Eigen winkel");
    EXPECT_TRUE(t.fieldByName("Store City").isNull());
    EXPECT_EQ(inhoud(), voor) << "the update folder is not changed";
}
