/*
 * Runs the data module against a newly built demo installation: which folder each database points
 * at, what choosing a company changes, and how locks held elsewhere show up. The DataModule
 * fixture builds the installation and opens the module before each of its tests, so they don't see
 * each other's changes. The record lock test needs a holder outside its own process: it starts
 * DataModuleHulp.HoudtArtikelVast through Houder, waits until the lock is reported, and later
 * tells the holder to let go.
 */
#include "core/hoofddatamodule.h"
#include "platform/db/errors.h"
#include "support/demoinstallatie.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Members are destroyed in reverse order of declaration: the module first, then its configuration,
// and the temporary folder last. Keep dir on top, or the folder would be removed while the module
// still exists.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths must be filled in before the module is opened, because openDataModule gets
        // them as input.
        paden = MaakDemoInstallatie(dir.path() + "/demo");
        pel::test::openDataModule(paden, config, module);
    }
    QTemporaryDir dir;
    InstallatiePaden paden;
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
};

} // namespace

// The name starts six characters after the start of "User:", so "User: JAN" gives "JAN". Text that
// ends at the marker, or is shorter than six characters without one, gives an empty name.
TEST(LockMelding, GebruikerNaUserEnEenTeken) {
    struct Geval {
        const char* melding;
        const char* naam;
    };
    const Geval gevallen[] = {
        {"Record locked by another user.\nTable: art.DB\nUser: JAN", "JAN"},
        {"Record locked by another user. User: Piet Post", "Piet Post"},
        {"User: JAN", "JAN"},
        {"Fout. User:", ""},
        {"Geen gebruiker", "gebruiker"}, // without "User:" the text from its sixth character
        {"kort", ""},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(GebruikerUitLockMelding(QString::fromUtf8(g.melding)), QString::fromUtf8(g.naam))
            << g.melding;
    // Ties the parsing to the engine's real wording: if RecordLocked phrased its message
    // differently, the literal cases above would still pass and this line would fail.
    EXPECT_EQ(GebruikerUitLockMelding(pel::db::RecordLocked("art.DB", "JAN").message()), "JAN");
}

TEST_F(DataModule, TabellenOpHunDatabases) {
    EXPECT_EQ(module->RuvoSession.sessionName(), "RuvoSession");
    EXPECT_EQ(module->RuvoDatabase.directory(), paden.template_) << "the template until a company is chosen";
    EXPECT_EQ(module->RuvoBedrijfDatabase.directory(), paden.data);
    module->BedrijfsKonstantenTabel.open();
    EXPECT_EQ(module->BedrijfsKonstantenTabel.recordCount(), 1);
    module->SysteemTable.open();
    EXPECT_EQ(module->SysteemTable.fieldByName("Soort").asString(), "G");
    module->SysteemTable.close();
    module->AfdrukkenArtikelQuery.open();
    EXPECT_EQ(module->AfdrukkenArtikelQuery.recordCount(), 0);

    // Only the screens with their own edit buttons keep their sources from starting an edit.
    const std::pair<pel::ui::DataSource*, bool> bronnen[] = {{&module->BedrijfsKonstantenDS, false},
                                                             {&module->ArtikelDS, false},
                                                             {&module->ProduktieGroepenDS, false},
                                                             {&module->ArtikelGroepenDS, false},
                                                             {&module->ActiePrijsDS, false},
                                                             {&module->BediendesDS, true},
                                                             {&module->BtwDS, true},
                                                             {&module->KassaGroepenDS, true}};
    for (const auto& [bron, autoEdit] : bronnen)
        EXPECT_EQ(bron->autoEdit(), autoEdit);
    EXPECT_EQ(module->AfdrukkenArtikelDS.dataSet(), &module->AfdrukkenArtikelQuery);
}

TEST_F(DataModule, BedrijfsDirectoryOmzetten) {
    module->BedrijfsKonstantenTabel.open();
    module->ArtikelTabel.open();
    EXPECT_TRUE(module->ArtikelTabel.isEmpty());
    module->ZetBedrijfsDirectory(paden.data + "/1");
    EXPECT_FALSE(module->BedrijfsKonstantenTabel.active());
    EXPECT_TRUE(module->RuvoDatabase.connected());
    EXPECT_EQ(module->RuvoDatabase.params(), QStringList{"PATH=" + paden.data + "/1"});
    // The table was opened on the empty template. Opening it again makes the rows counted next
    // come from the company folder.
    module->ArtikelTabel.close();
    module->ArtikelTabel.open();
    EXPECT_GT(module->ArtikelTabel.recordCount(), 0);
    module->ArtikelTabel.first();
    EXPECT_EQ(module->ArtikelTabel.fieldByName("Kode").asInteger(), 1001) << "ordered by Kode";
}

// A second session with its own name plays the other user within this one process. The open that
// succeeds after bezet is closed shows that the refusal came from the exclusive hold and not from
// a missing table.
TEST_F(DataModule, SysteemTabelExclusief) {
    pel::db::Session ander("Ander");
    ander.setNetFileDir(paden.basis);
    ander.open();
    pel::db::Table bezet;
    bezet.setSession(&ander);
    bezet.setDatabaseName(paden.zovReken);
    bezet.setTableName("Systeem.db");
    bezet.setExclusive(true);
    bezet.open();
    EXPECT_THROW(module->SysteemTable.open(), pel::db::EngineError);
    bezet.close();
    EXPECT_NO_THROW(module->SysteemTable.open());
}

// The holder of the second process: locks the first article as user JAN until told to let go.
TEST(DataModuleHulp, HoudtArtikelVast) {
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table art;
    houder.open(art, "art.DB");
    art.first();
    art.edit();
    // Reported only after edit() has returned, because the waiting test goes on to probe the
    // record as soon as it hears this.
    ASSERT_TRUE(houder.meldVast());
    EXPECT_TRUE(houder.wachtOpLos());
    // Cancelling ends the edit without posting, so the article keeps its contents.
    art.cancel();
}

TEST_F(DataModule, RecordInGebruikDoorAnderProces) {
    const QString bedrijf = paden.data + "/1";
    // The holder is given this same folder, so both processes work on one art.DB.
    module->ZetBedrijfsDirectory(bedrijf);
    auto& art = module->ArtikelTabel;
    art.open();
    art.first();

    pel::test::ScriptedDialogs dialogs;
    // This probe must not keep the lock itself, or the holder started below could not take it.
    EXPECT_FALSE(module->RecordInGebruik(art)) << "nobody holds it yet";
    EXPECT_EQ(art.state(), pel::db::DataSetState::Browse);

    pel::test::Houder houder(dir.path() + "/houder");
    ASSERT_TRUE(houder.start("DataModuleHulp.HoudtArtikelVast", bedrijf, paden.basis));
    // Also returns when the holder stops early, so a failed start doesn't leave the test waiting
    // for a lock. The next line tells the two outcomes apart.
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the lock";

    dialogs.expectInformation("Scherm is in gebruik door: JAN.\nProbeer het later nog eens");
    EXPECT_TRUE(module->RecordInGebruik(art));
    EXPECT_EQ(art.state(), pel::db::DataSetState::Browse) << "the table stays as it was";
    EXPECT_EQ(art.fieldByName("Kode").asInteger(), 1001);
    dialogs.verify();

    // The lock covers one record, not the table: the next article is free while the first is still
    // held.
    art.next(); // a record nobody holds
    EXPECT_FALSE(module->RecordInGebruik(art));
    EXPECT_EQ(art.state(), pel::db::DataSetState::Browse);

    ASSERT_TRUE(houder.laatLos());
    // Waiting for the process to end makes its exit code available, and zero means the checks
    // inside the holder passed too.
    ASSERT_TRUE(houder.wachtTotGestopt());
    EXPECT_EQ(houder.exitCode(), 0);
    art.first();
    EXPECT_FALSE(module->RecordInGebruik(art)) << "released when the holder let go";
    dialogs.verify();
}

// Any other error while taking the lock is not turned into the in-use box: it goes on to the
// program's error handler.
TEST_F(DataModule, AndereFoutGaatDoor) {
    pel::test::ScriptedDialogs dialogs; // no box from RecordInGebruik itself
    // A closed table cannot be put into edit, which gives an engine error that has nothing to do
    // with a lock.
    module->ArtikelTabel.close();
    EXPECT_THROW(module->RecordInGebruik(module->ArtikelTabel), pel::db::EngineError);
}
