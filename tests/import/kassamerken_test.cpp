// The table of makes: a make of the test's own, one row with its PLU writer, driver run, reader
// and reading steps, goes out through the PLU export window and is read through the turnover
// import window like the program's own makes, and the customer export takes a row's customer
// step; and every letter finds its own row.
#include "export/exportartikeldigi.h"
#include "export/exportklantgegevens.h"
#include "export/kassamerken.h"
#include "export/plubestanden.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/kassamerklezingen.h"

#include "core/programmainstellingen.h"
#include "masterdata/masterdatafixture.h"
#include "platform/report/reportoutput.h"
#include "platform/system/paths.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

const QDate kDag(2026, 12, 15);

// The tenth make: its PLU file holds "<code>;<description>" per change, its driver (a script)
// copies that file to "ontvangen.txt", and its till answers "<PLU>;<cents>" per line.
const KassaMerk& ProefMerk() {
    static const KassaMerk m{
        .Letter = QStringLiteral("Q"),
        .Naam = QStringLiteral("Proef"),
        .Knop = nullptr,
        .Codes = {},
        .SchrijfPlu =
            [](PluExportKassa& e) {
                return SchrijfPluBestand(QStringLiteral("C:\\Proef\\plu.txt"), e.mutaties, e.aanvArt,
                                         [](const PluArtikel& a, const std::optional<qint64>&) {
                                             return QStringList{QString::number(a.Kode) + ';' + a.Omschrijving};
                                         });
            },
        .PluAanroepen = [](const KassaDriverGegevens&, const DriverInstellingen&,
                           const QString&) -> QList<DriverAanroep> {
            DriverAanroep a;
            a.programma = QStringLiteral("C:\\Proef\\zend.sh");
            a.werkmap = QStringLiteral("C:\\Proef");
            a.toonIndicator = false;
            a.wacht = DriverWacht::ProgrammaKlaar;
            a.succesMelding = QStringLiteral("Proef verstuurd");
            return {a};
        },
    };
    return m;
}

void LeesProefOmzet(KassaVerwerking& v, KassaBestandLezer& l) {
    QString r;
    while (l.VolgendeRegel(r)) {
        const QStringList d = r.split(';');
        BoekTotaalRegel(v, TotaalRij::Plu, LeesGeheel(d.value(0)), {.Omzet = LeesBedrag(d.value(1))}, NulToets::Geen);
    }
}

class TiendeMerk : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        pel::ui::setDelayScale(0.01);
        AutomatischOphalen = false;
        HandmatigeActie = true;
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        QDir().mkpath(host("C:\\Proef"));
        pel::test::writeAll(host("C:\\Proef\\zend.sh"), "#!/bin/sh\ncp plu.txt ontvangen.txt\n");
        QFile::setPermissions(host("C:\\Proef\\zend.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        AutomatischOphalen = false;
        HandmatigeActie = false;
        pel::ui::setDelayScale(1.0);
        StamgegevensTest::TearDown();
    }
    static QString host(const QString& pad) { return pel::sys::hostPath(pad); }
};

TEST_F(TiendeMerk, ARowOfItsOwnExportsAndReadsThroughTheWindows) {
    const KassaMerkRegistratie merk(ProefMerk());
    KassaMerkLezing lezing{.Merk = &ProefMerk(),
                           .Lezers = {{QStringLiteral("Proef"), {}, LeesProefOmzet, {}}},
                           .Stappen = [](TImporterenOmzetgegevenskassaForm& f) {
                               f.VerwerkKassaBestand(QStringLiteral("C:\\Proef\\omzet.txt"));
                           }};
    const KassaMerkLezingRegistratie leest(std::move(lezing));
    EXPECT_EQ(ZoekKassaMerk(u" q ", false), &ProefMerk());

    vervang("Kassa.db", {{{"KassaNummer", 1}, {"KassaLocatie", "Toonbank 1"}, {"Type", "Q"}, {"Afdeling", 1},
                          {"MachineNr", 1}, {"Update", true}, {"Omzet", true}, {"Result", 0}}});
    vervang("ArtKassa.DB", {{{"Kode", 1001}, {"Omschrijving", "Rundergehakt"}, {"Eenheid", "gewicht"},
                             {"Verkoopprijs", 12.95}, {"BTW", "L"}, {"ArtikelgroepKassa", 1}, {"ExportKassa", true},
                             {"Nieuw", true}},
                            {{"Kode", 2002}, {"Omschrijving", "Leverworst"}, {"Eenheid", "stuks"},
                             {"Verkoopprijs", 2.49}, {"BTW", "H"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", true}}});
    {
        auto f = pel::ui::makeForm<TExportArtikelDigiForm>();
        pel::report::ScopedCapturingOutput uitvoer;
        pel::test::ScriptedDialogs dozen;
        dozen.expectQuestion("\nPlu-mutatiebestand leegmaken?", false);
        f->ExportBitBtnClick();
        dozen.verify();
        EXPECT_TRUE(f->Communicatie->LogMemo->toPlainText().contains("Proef verstuurd"));
    }
    EXPECT_EQ(pel::test::readAll(host("C:\\Proef\\ontvangen.txt")), "1001;Rundergehakt\r\n2002;Leverworst\r\n");
    EXPECT_EQ(kolom("Kassa.db", "Result"), QStringList{"1"});

    pel::test::writeAll(host("C:\\Proef\\omzet.txt"), "1001;1295\r\n2002;498\r\n");
    {
        TImporterenOmzetgegevenskassaForm f;
        pel::report::ScopedCapturingOutput rapporten;
        pel::test::ScriptedDialogs dozen;
        f.DateTimePicker1->setDate(kDag);
        f.TussenRapportBitBtnClick();
        dozen.verify();
        EXPECT_TRUE(f.LogMemo->toPlainText().contains("Geimporteerd van 1 Kassa(s)")) << f.LogMemo->toPlainText().toStdString();
    }
    pel::db::Table omzet;
    omzet.setDatabaseName(paden.data + "/1");
    omzet.setTableName("KasDgOmz.db");
    omzet.open();
    QStringList rijen;
    for (omzet.first(); !omzet.eof(); omzet.next())
        if (omzet.fieldByName("Datum").asDate() == kDag)
            rijen << omzet.fieldByName("ArtNr").asString() + '|' + QString::number(omzet.fieldByName("Omzet").asFloat());
    EXPECT_EQ(rijen, (QStringList{"1001|12.95", "2002|4.98"}));
}

// The customer export asks the row: a make whose row has a customer step gets its file and run,
// the tenth make, whose row has none, is skipped as the makes without one are.
TEST_F(TiendeMerk, TheCustomerExportTakesTheStepOfTheRow) {
    KassaMerk klantMerk = ProefMerk();
    klantMerk.Letter = QStringLiteral("Y");
    klantMerk.KlantStap = [](const KlantExportKassa& e, KassaExportStap& stap) {
        stap.bestanden = {{QStringLiteral("C:\\Proef\\plu.txt"),
                           e.regels([](const Klant& k) { return QString::number(k.Nummer) + ';' + k.Naam; })}};
        stap.aanroep = ProefMerk().PluAanroepen({}, {}, {}).first();
    };
    const KassaMerkRegistratie metKlanten(klantMerk);
    const KassaMerkRegistratie zonder(ProefMerk());
    vervang("Kassa.db", {{{"KassaNummer", 1}, {"KassaLocatie", "Toonbank 1"}, {"Type", "Y"}, {"Update", true},
                          {"Result", 0}},
                         {{"KassaNummer", 2}, {"KassaLocatie", "Toonbank 2"}, {"Type", "Q"}, {"Update", true},
                          {"Result", 0}}});
    vervang("debavl.DB", {{{"DebiteurNummer", 7}, {"DebiteurNaam", "Café Noord"}}});

    auto f = pel::ui::makeForm<TExportKlantGegevensForm>();
    pel::test::ScriptedDialogs dozen;
    dozen.expectMessage("Klantgegevens zijn verzonden naar kassa 1 Toonbank 1; druk op OK om door te gaan");
    f->ExportBitBtnClick();
    dozen.verify();
    EXPECT_EQ(pel::test::readAll(host("C:\\Proef\\ontvangen.txt")), "7;Caf\xe9 Noord\r\n");
    EXPECT_TRUE(f->Communicatie->LogMemo->toPlainText().contains(
        "Kassa 2: merk 'Q' kan geen klantgegevens ontvangen; deze kassa is overgeslagen"));
    EXPECT_EQ(kolom("Kassa.db", "Result"), (QStringList{"1", "1"}));
}

// Each make's letter finds its row (the DIGI letter its two drivers' rows by the setting), and a
// letter of none finds nothing; the rows with a reading are those of the program's own makes.
TEST(KassaMerken, EveryLetterFindsItsRow) {
    QStringList letters;
    for (const KassaMerk* m : KassaMerken()) {
        const bool nieuw = m->Driver == MerkDriver::NieuweDigi;
        EXPECT_EQ(ZoekKassaMerk(m->Letter.toLower(), nieuw), m) << m->Naam.toStdString();
        EXPECT_NE(LezingVan(m), nullptr) << m->Naam.toStdString();
        if (m->Knop)
            letters << m->Letter;
    }
    EXPECT_EQ(letters.join(""), "DBTZWMNIC");
    EXPECT_EQ(ZoekKassaMerk(u"X", false), nullptr);
    EXPECT_EQ(ZoekKassaMerk(u"", false), nullptr);
    EXPECT_EQ(ZoekKassaMerk(u"DB", false), nullptr);
}

} // namespace
