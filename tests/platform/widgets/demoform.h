#pragma once
// A small maintenance form made of the data-aware parts, as the screens compose them: bound edits,
// a check box, a lookup combo, a radio group, a memo, a grid and a navigator on one table.
#include "platform/db/table.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/form.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace pel::test {

class TDemoArtikelenForm : public pel::ui::Form {
public:
    TDemoArtikelenForm(pel::db::Table* artikelen, pel::db::Table* groepen)
        : ArtTable(artikelen), GroepTable(groepen) {
        setObjectName("TDemoArtikelenForm");
        setWindowTitle("Plu's");
        ArtDataSource = new pel::ui::DataSource(ArtTable, this);
        auto* layout = new QVBoxLayout(this);
        auto* fields = new QFormLayout;
        layout->addLayout(fields);
        KodeDBEdit = edit("KodeDBEdit", "Kode");
        OmschrijvingDBEdit = edit("OmschrijvingDBEdit", "Omschrijving");
        VerkoopprijsDBEdit = edit("VerkoopprijsDBEdit", "Verkoopprijs");
        pel::ui::useDecimalComma(VerkoopprijsDBEdit);
        ActiefDBCheckBox = new pel::ui::DBCheckBox("Actief", this);
        ActiefDBCheckBox->setObjectName("ActiefDBCheckBox");
        ActiefDBCheckBox->setDataSource(ArtDataSource);
        ActiefDBCheckBox->setDataField("Actief");
        ActiefDBCheckBox->setValueChecked("J");
        ActiefDBCheckBox->setValueUnchecked("N");
        GroepDBLookupComboBox = new pel::ui::DBLookupComboBox(this);
        GroepDBLookupComboBox->setObjectName("GroepDBLookupComboBox");
        GroepDBLookupComboBox->setDataSource(ArtDataSource);
        GroepDBLookupComboBox->setDataField("Artikelgroepkode");
        GroepDBLookupComboBox->setListSource(GroepTable, "Nummer", "Naam");
        EenheidDBRadioGroup = new pel::ui::DBRadioGroup("Eenheid", this);
        EenheidDBRadioGroup->setDataSource(ArtDataSource);
        EenheidDBRadioGroup->setDataField("Eenheid");
        EenheidDBRadioGroup->setItems({"Stuks", "Gewicht"}, {"S", "G"});
        NotitieDBMemo = new pel::ui::DBMemo(this);
        NotitieDBMemo->setDataSource(ArtDataSource);
        NotitieDBMemo->setDataField("Notitie");
        fields->addRow("Kode", KodeDBEdit);
        fields->addRow("Omschrijving", OmschrijvingDBEdit);
        fields->addRow("Verkoopprijs", VerkoopprijsDBEdit);
        fields->addRow("", ActiefDBCheckBox);
        fields->addRow("Groep", GroepDBLookupComboBox);
        fields->addRow("", EenheidDBRadioGroup);
        fields->addRow("Notitie", NotitieDBMemo);
        ArtDBGrid = new pel::ui::DBGrid(this);
        ArtDBGrid->setDataSource(ArtDataSource);
        ArtDBGrid->setReadOnly(true);
        ArtDBGrid->setRowSelect(true);
        layout->addWidget(ArtDBGrid);
        ArtDBNavigator = new pel::ui::DBNavigator(this);
        ArtDBNavigator->setDataSource(ArtDataSource);
        layout->addWidget(ArtDBNavigator);
    }

    pel::db::Table* ArtTable;
    pel::db::Table* GroepTable;
    pel::ui::DataSource* ArtDataSource;
    pel::ui::DBEdit* KodeDBEdit;
    pel::ui::DBEdit* OmschrijvingDBEdit;
    pel::ui::DBEdit* VerkoopprijsDBEdit;
    pel::ui::DBCheckBox* ActiefDBCheckBox;
    pel::ui::DBLookupComboBox* GroepDBLookupComboBox;
    pel::ui::DBRadioGroup* EenheidDBRadioGroup;
    pel::ui::DBMemo* NotitieDBMemo;
    pel::ui::DBGrid* ArtDBGrid;
    pel::ui::DBNavigator* ArtDBNavigator;

private:
    pel::ui::DBEdit* edit(const char* name, const char* field) {
        auto* e = new pel::ui::DBEdit(this);
        e->setObjectName(name);
        e->setDataSource(ArtDataSource);
        e->setDataField(field);
        return e;
    }
};

} // namespace pel::test
