#pragma once
// "Grafieken per omzetgroep": the turnover of the PLUs of one till group (ArtikelgroepKassa in
// art.DB) of a chosen year against the year before, built as the graphs window builds its chart
// (grafieken.h). A day row of a PLU without an article counts in till group 99.
//
// The group is the chosen entry's own Kode, so two groups whose descriptions differ only in case
// each chart their own PLUs; the title shows the entry's text. The till groups hold no customers or
// transactions (KasDgDiv.db holds shop totals only), so the five measures other than "Omzet" are
// shown but cannot be chosen. The data module's KassaGroepenTable is opened only when it is closed
// and closed again only by the window that opened it.
#include "reports/grafieken.h"

class QComboBox;
class QLabel;

class TGrafiekenPerOmzetGroepForm : public TGrafiekVenster {
    Q_OBJECT
public:
    explicit TGrafiekenPerOmzetGroepForm(QWidget* parent = nullptr);
    ~TGrafiekenPerOmzetGroepForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void GroepComboBoxChange() { Opbouwen(); }

    QGroupBox* GroepBox;
    QLabel* GroepLabel;
    QComboBox* GroepComboBox;
    pel::db::Table ArtTable;

    // The Kode of the chosen till group; 0 without one.
    int GroepKode = 0;

protected:
    void TelOp(TTermijn termijn) override;
    QString Titel(TGrafiekMaat maat, TTermijn termijn) const override;
    bool HeeftGegevens(TGrafiekMaat maat) const override { return maat == TGrafiekMaat::Omzet; }

private:
    bool groepenGeopend_ = false; // this window opened the data module's KassaGroepenTable
};

// The group window while it is open (made by the graphs window's button or by the menu).
extern TGrafiekenPerOmzetGroepForm* GrafiekenPerOmzetGroepForm;
