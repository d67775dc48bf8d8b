// The report check box over the PLU-change table: a Boolean field crosses the square per row, any
// other field or none leaves it empty, and an empty field name takes the box's name after a run.
#include "core/qrcheckbox.h"
#include "core/tabeldefinities.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/report/datasetrowsource.h"
#include "support/printers.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

class QRCheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString pad = pel::db::resolveTablePath(sandbox.dataDir(), "ArtKassa.DB");
        pel::db::createTable(pad, *ZoekTabelDefinitie("ArtKassa.DB"));
        tabel.setDatabaseName(sandbox.dataDir());
        tabel.setTableName("ArtKassa.DB");
        tabel.open();
        for (const auto& [kode, nieuw] : {std::pair{1001, true}, {1002, false}}) {
            tabel.append();
            tabel.fieldByName("Kode").setValue(kode);
            tabel.fieldByName("Omschrijving").setValue(QStringLiteral("Artikel %1").arg(kode));
            tabel.fieldByName("Nieuw").setValue(nieuw);
            tabel.post();
        }
        rapport.detail().height = 5;
        rapport.detail().addDataText("Kode", {0, 0, 20, 5}, "Kode");
        rapport.setRowSource(&rijen);
    }

    // Per printed row the state of the element's square: "X" crossed, "-" empty.
    QString vakjes(const QString& naam) {
        const pel::report::PageSet pagina = rapport.layout();
        QString uit;
        for (const pel::report::Item* item : pagina.pages.at(0).itemsNamed(naam)) {
            EXPECT_EQ(item->kind, pel::report::ItemKind::CheckBox);
            EXPECT_EQ(item->penWidth, 0.0);
            uit += item->checked ? u'X' : u'-';
        }
        return uit;
    }

    pel::test::Sandbox sandbox;
    pel::db::Table tabel;
    pel::report::Report rapport{"Mutaties"};
    pel::report::DataSetRowSource rijen{tabel};
};

TEST_F(QRCheckBoxTest, BooleanVeldKruistHetVakjePerRij) {
    struct Geval {
        const char* veld;
        const char* verwacht;
    } gevallen[] = {
        {"Nieuw", "X-"},
        {"nieuw", "X-"},        // field names without regard to case
        {"Omschrijving", "--"}, // a text field
        {"Bestaat", "--"},      // no such field
    };
    for (const Geval& g : gevallen) {
        rapport.detail().elements().clear();
        TQRDBCheckBox vakje(rapport.detail(), "NieuwCheckBox", {25, 0, 4, 4});
        vakje.DataSet = &tabel;
        vakje.DataField = g.veld;
        EXPECT_EQ(vakjes("NieuwCheckBox"), g.verwacht) << g.veld;
        EXPECT_EQ(vakje.DataField, g.veld);
    }
    // The page set's text shows the same.
    rapport.detail().elements().clear();
    TQRDBCheckBox vakje(rapport.detail(), "NieuwCheckBox", {25, 0, 4, 4});
    vakje.DataSet = &tabel;
    vakje.DataField = "Nieuw";
    EXPECT_EQ(rapport.layout().textLines(), (QStringList{"[X]", "[ ]"}));
}

TEST_F(QRCheckBoxTest, LeegVeldNeemtDeNaamAanEnUitgeschakeldDruktNiet) {
    TQRDBCheckBox vakje(rapport.detail(), "Nieuw", {25, 0, 4, 4});
    vakje.DataSet = &tabel;
    EXPECT_EQ(vakjes("Nieuw"), "--"); // no field during the first run
    EXPECT_EQ(vakje.DataField, "Nieuw");
    EXPECT_EQ(vakjes("Nieuw"), "X-"); // the box's own name is the field from then on

    vakje.SetEnabled(false);
    EXPECT_TRUE(rapport.layout().pages.at(0).itemsNamed("Nieuw").empty());
}

TEST_F(QRCheckBoxTest, DataSetDieVerdwijntLaatEenLeegVakje) {
    auto ander = std::make_unique<pel::db::Table>();
    ander->setDatabaseName(sandbox.dataDir());
    ander->setTableName("ArtKassa.DB");
    ander->open();
    TQRDBCheckBox vakje(rapport.detail(), "NieuwCheckBox", {25, 0, 4, 4});
    vakje.DataSet = ander.get();
    vakje.DataField = "Nieuw";
    ander.reset();
    EXPECT_EQ(vakjes("NieuwCheckBox"), "--");

    TQRCustomCheckBox vast(rapport.detail(), "Vast", {30, 0, 4, 4});
    vast.SetChecked(true);
    EXPECT_EQ(vakjes("Vast"), "XX");
}

} // namespace
