// Every screen of the program, made on the demo company the way its entry makes it: each control
// bound to a field names a field of its table's definition.
#include "app/pelmora/hoofdform.h"
#include "app/pelmora/programma.h"
#include "core/bedrijven.h"
#include "core/printersselect.h"
#include "core/schermen.h"
#include "core/tabeldefinities.h"
#include "platform/db/table.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/reportoutput.h"
#include "platform/system/platformsettings.h"
#include "platform/widgets/formbuilder.h"
#include "support/demoinstallatie.h"
#include "support/scripteddialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRegularExpression>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

bool heeftVeld(const pel::db::TableDef& def, const QString& veld) {
    return std::any_of(def.fields.begin(), def.fields.end(), [&](const pel::db::FieldDef& f) {
        return f.name.compare(veld, Qt::CaseInsensitive) == 0;
    });
}

// What is wrong with the fields of one data set: a table's against its definition, any other's
// (a query) against its open field list.
QStringList fouteVelden(const pel::db::DataSet* set, const QStringList& velden, const QString& waar) {
    QStringList fouten;
    if (!set)
        return {waar + ": geen dataset"};
    if (const auto* tabel = dynamic_cast<const pel::db::Table*>(set)) {
        const auto def = ZoekTabelDefinitie(tabel->tableName());
        if (!def)
            return {waar + ": tabel " + tabel->tableName() + " zonder definitie"};
        for (const QString& veld : velden)
            if (!heeftVeld(*def, veld))
                fouten << waar + ": veld " + veld + " niet in " + tabel->tableName();
        return fouten;
    }
    for (const QString& veld : velden)
        if (!set->findField(veld))
            fouten << waar + ": veld " + veld + " niet in de dataset";
    return fouten;
}

// The faults of every bound control and lookup list of a screen.
QStringList gebondenFouten(const QWidget& scherm, int& gebonden) {
    QStringList fouten;
    for (const auto* link : scherm.findChildren<pel::ui::FieldDataLink*>()) {
        const QString waar = scherm.objectName() + "." + link->control()->objectName();
        ++gebonden;
        if (link->fieldName().isEmpty() || !link->dataSource()) {
            fouten << waar + ": geen veld of bron";
            continue;
        }
        fouten << fouteVelden(link->dataSource()->dataSet(), {link->fieldName()}, waar);
    }
    for (const auto* lijst : scherm.findChildren<pel::ui::DBLookupComboBox*>())
        fouten << fouteVelden(lijst->listSource(), QStringList{lijst->keyField()} + lijst->listFields(),
                              scherm.objectName() + "." + lijst->objectName() + " (lijst)");
    return fouten;
}

class Schermen : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        ZetProgrammaSchermen();
        HuidigBedrijfNummer = 1;
        module->ZetBedrijfsDirectory(BedrijfsDataDirectory(paden.basis, 1));
    }
    void TearDown() override {
        HuidigBedrijfNummer = 0;
        DemoInstallatieTest::TearDown();
    }
};

} // namespace

TEST_F(Schermen, ElkGebondenVeldStaatInDeDefinitieVanZijnTabel) {
    pel::test::ScriptedDialogs dialogs; // making a screen shows no box
    int gebonden = 0;
    QStringList fouten;
    for (const QString& naam : TSchermen::Programma().Namen()) {
        SCOPED_TRACE(naam.toStdString());
        const auto scherm = TSchermen::Programma().Maker(naam)(nullptr);
        ASSERT_TRUE(scherm);
        fouten << gebondenFouten(*scherm, gebonden);
    }
    EXPECT_TRUE(fouten.isEmpty()) << fouten.join('\n').toStdString();
    EXPECT_GT(gebonden, 10) << "the company maintenance alone binds more";
}

// The check itself: a control on a field its table lacks, or on a table without definition, is named.
TEST_F(Schermen, EenVerkeerdGebondenVeldWordtGenoemd) {
    pel::ui::Form scherm;
    scherm.setObjectName("ProefForm");
    pel::db::Table onbekend;
    onbekend.setTableName("Onbekend.db");
    auto* bron = new pel::ui::DataSource(&module->BedrijfsKonstantenTabel, &scherm);
    auto* andere = new pel::ui::DataSource(&onbekend, &scherm);
    pel::ui::BoundFields velden(new QFormLayout(&scherm), bron);
    velden.edit("NaamDBEdit", "Naam", "Naam");
    velden.edit("FoutDBEdit", "Fout", "Geenveld");
    velden.lookup("LijstDBLookupComboBox", "Lijst", "Naam", &module->BedrijfsKonstantenTabel, "Nummer",
                  "Naam;Plaats");
    pel::ui::BoundFields anders(new QFormLayout(new QWidget(&scherm)), andere);
    anders.edit("LosDBEdit", "Los", "Iets");
    int gebonden = 0;
    EXPECT_EQ(gebondenFouten(scherm, gebonden),
              (QStringList{"ProefForm.FoutDBEdit: veld Geenveld niet in bdrksn.DB",
                           "ProefForm.LosDBEdit: tabel Onbekend.db zonder definitie",
                           "ProefForm.LijstDBLookupComboBox (lijst): veld Plaats niet in bdrksn.DB"}));
    EXPECT_EQ(gebonden, 4);
}

// On the demo, "A&ctieprijzen" opens the promotion prices, whose "Overzicht" previews the demo's
// promotions, and "Formulieren printers" the printer choice with the demo's own printers.
TEST_F(Schermen, ActieprijzenEnFormulierenPrintersOpDeDemo) {
    const auto scherm = [](const char* item) {
        for (const THoofdForm::Ingang& i : THoofdForm::Ingangen())
            if (i.naam && QString::fromLatin1(i.naam) == QLatin1String(item))
                return std::pair{QString::fromLatin1(i.scherm), i.wijze};
        return std::pair{QString(), TOpening::Gewoon};
    };
    EXPECT_EQ(scherm("Actieprijzen1"), std::pair(QString("OnderhoudActiePrijzenForm"), TOpening::Zandloper));
    EXPECT_EQ(scherm("SelecteerprintersMI"), std::pair(QString("PrintersSelectForm"), TOpening::Zandloper));

    pel::report::ScopedPrinterCatalogue printers(pel::report::FixedPrinterCatalogue::load(
        pel::sys::PlatformSettings::load(paden.platformIni).printerCatalogue));
    pel::report::ScopedCapturingOutput uitvoer;
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectModal("OnderhoudActiePrijzenForm", [](QDialog& d) {
        d.findChild<QPushButton*>("OverzichtBitBtn")->click();
        return int(pel::ui::mrCancel);
    });
    TSchermen::Programma().Toon("OnderhoudActiePrijzenForm", TOpening::Zandloper, nullptr);
    QStringList printerLijst;
    dialogs.expectModal("PrintersSelectForm", [&](QDialog& d) {
        const auto* keuze = static_cast<TPrintersSelectForm&>(d).Printers.value(0);
        for (int i = 0; keuze && i < keuze->count(); ++i)
            printerLijst << keuze->itemText(i);
        return int(pel::ui::mrCancel);
    });
    TSchermen::Programma().Toon("PrintersSelectForm", TOpening::Zandloper, nullptr);
    dialogs.verify();

    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const QStringList regels = uitvoer->previews[0].pages.textLines();
    EXPECT_EQ(regels.filter(QRegularExpression("^(1001 Rundergehakt|3002 Oude kaas) ")).size(), 2)
        << regels.join('\n').toStdString();
    EXPECT_TRUE(printerLijst.contains("Kantoorprinter")) << printerLijst.join(", ").toStdString();
    EXPECT_TRUE(printerLijst.contains("Etikettenprinter"));
}

// The Algemeen entries of the clerks, LED texts, VAT codes and departments open their grid screens
// on the demo company.
TEST_F(Schermen, DeAlgemeenIngangenOpenenDeRasterschermen) {
    const struct {
        const char* item;
        const char* scherm;
        const char* titel;
    } gevallen[] = {
        {"Bedienden1", "OnderhoudBediendesForm", "Onderhoud bediendes"},
        {"Lichtkrant1", "OnderhoudLichtKrantForm", "Onderhoud lichtkrant teksten"},
        {"Btwkodes1", "OnderhoudBtwKodesForm", "Onderhoud btw-kodes"},
        {"Afdelingen1", "OnderhoudAfdelingenForm", "Onderhoud afdelingen"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.item);
        const auto& ingangen = THoofdForm::Ingangen();
        const auto ingang = std::find_if(ingangen.begin(), ingangen.end(),
                                         [&](const THoofdForm::Ingang& i) { return QLatin1String(i.naam) == g.item; });
        ASSERT_NE(ingang, ingangen.end());
        ASSERT_EQ(QString::fromLatin1(ingang->scherm), g.scherm);
        pel::test::ScriptedDialogs dialogs;
        bool getoond = false;
        dialogs.expectModal(g.scherm, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), g.titel);
            getoond = true;
            return 0;
        });
        TSchermen::Programma().Toon(ingang->scherm, ingang->wijze, nullptr);
        dialogs.verify();
        EXPECT_TRUE(getoond);
    }
}
