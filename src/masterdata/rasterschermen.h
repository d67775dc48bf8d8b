#pragma once
// The four grid maintenance screens: clerks, VAT codes, LED-display texts and departments. Zenden
// opens the export window of the clerks or LED texts, and sends the VAT codes or departments to
// the Mettler scales.
#include "masterdata/rasteronderhoud.h"

class TOnderhoudBediendesForm : public TRasterOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudBediendesForm(QWidget* parent = nullptr);
    void ZendenBitBtnClick() override;

    pel::db::Table& BediendesTable;
    pel::ui::DBGrid* BediendesDBGrid;
    pel::ui::DBEdit* NummerDBEdit;
    pel::ui::DBEdit* NaamDBEdit;
    pel::ui::DBEdit* ModeDBEdit;
    pel::ui::DBEdit* ActiefDBEdit;

protected:
    void NaNieuw() override;
    bool MagOpslaan() override;
};

class TOnderhoudBtwKodesForm : public TRasterOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudBtwKodesForm(QWidget* parent = nullptr);
    // Sends Btw.db as "C:\Mettler\btw.txt", one record 218 per VAT code.
    void ZendenBitBtnClick() override;

    pel::db::Table& BtwTable;
    pel::ui::DBGrid* BtwDBGrid;
    pel::ui::DBEdit* KodeDBEdit;
    pel::ui::DBEdit* PercentageDBEdit;
    pel::ui::DBEdit* SoortDBEdit;
};

class TOnderhoudLichtKrantForm : public TRasterOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudLichtKrantForm(QWidget* parent = nullptr);
    void ZendenBitBtnClick() override;

    pel::db::Table& LKrantTable;
    pel::ui::DBGrid* LKrantDBGrid;
    pel::ui::DBEdit* KodeDBEdit;
    pel::ui::DBEdit* OmschrijvingDBEdit;
};

class TOnderhoudAfdelingenForm : public TRasterOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudAfdelingenForm(QWidget* parent = nullptr);
    // Sends Afdeling.db as "C:\Mettler\afdeling.txt", one record 204 per department.
    void ZendenBitBtnClick() override;

    pel::db::Table& AfdelingenTable;
    pel::ui::DBGrid* AfdelingenDBGrid;
    pel::ui::DBEdit* KodeDBEdit;
    pel::ui::DBEdit* OmschrijvingDBEdit;
};

class TSchermen;
// Puts the four screens in the program's register.
void ZetRasterSchermen(TSchermen& schermen);
