#pragma once
// "Onderhoud plu's": the article file art.DB of the current company, one of the maintenance
// screens with a search field (the PLU number stands in it). Besides the article it keeps the
// PLU's preset key in AanvArt.DB, and with PLU-change logging on every saved article is copied
// into the PLU-change table ArtKassa.DB for the tills (see core/plumutaties.h); the article, its
// preset row and its change row are written together or not at all.
//
// The gross profit shown beside the prices and the steps of the spin buttons are plain functions
// of the texts on screen, below the screen.
#include "masterdata/zoekveldonderhoud.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TAlignEdit;
namespace pel::ui {
class DBLookupComboBox;
class DBMemo;
class SpinButton;
} // namespace pel::ui

// The gross profit as "Bruto winst" shows it: the text ("##0.00", decimal comma) and whether it is
// negative (shown white on red instead of black on money green).
struct TBrutoWinst {
    QString tekst = QStringLiteral("0,00");
    bool negatief = false;
    bool operator==(const TBrutoWinst&) const = default;
};

// From the texts of the selling price, the cost price and the shrinkage (SIW) percentage as
// shown, the VAT code and the company's VAT percentages: the selling price without VAT ("L": the
// low rate, "H": the high rate, any other code none) less the shrinkage, against the cost price.
// An empty selling price, a price of 0, a net price of 0 (SIW 100) and a text that is no number
// give "0,00"; an empty cost price or 0 gives 100,00.
TBrutoWinst BrutoWinst(const QString& verkoopprijs, const QString& kostprijs, const QString& btw,
                       const QString& siw, double btwLaag, double btwHoog);

// A spin button's step on an edit's text: up from empty gives the step itself, down from empty
// "0,00", down from exactly 0 stays; else the value plus or minus the step, as "##0.00". A text
// that is no number stays as it is.
QString SpinStap(const QString& tekst, double stap, bool omhoog);

// The first PLU number from 1 on that art.DB does not hold. `artikelen`: an open cursor on art.DB
// in Kode order, whose range is used and cancelled; its current record may move.
qint64 EersteVrijeNummer(pel::db::Table& artikelen);

// The suggestions of "Herkomst", in their order.
const QStringList& HerkomstLijst();

class TOnderhoudArtikelenForm : public TZoekveldOnderhoudForm {
    Q_OBJECT
public:
    explicit TOnderhoudArtikelenForm(QWidget* parent = nullptr);
    ~TOnderhoudArtikelenForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void ZoekenBitBtnClick() override;
    void NieuwBitBtnClick() override;
    void WijzigenBitBtnClick() override;
    void VerwijderenBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void ZoekEditChange() override;
    void ZoekEditExit() override;
    void ZoekenOpTekstBitBtnClick();
    void EersteVrijeNummerBitBtnClick();
    void BrutoWinstBerekening();
    void EenheidDBComboBoxChange();
    void ExportKassaCheckBoxClick();

    pel::db::Table AanvArtTabel;     // the presets
    pel::db::Table KassaGroepenLijst; // the till groups, for the list and the description beside it

    QPushButton* ZoekenOpTekstBitBtn = nullptr;
    QPushButton* EersteVrijeNummerBitBtn = nullptr;

    QGroupBox* AlgemeenGroupBox = nullptr;
    pel::ui::DBEdit* OmschrijvingDBEdit = nullptr;
    pel::ui::DBLookupComboBox* SubgroepDBLookupComboBox = nullptr;
    pel::ui::DBComboBox* EenheidDBComboBox = nullptr;
    pel::ui::DBEdit* VerkoopprijsDBEdit = nullptr;
    pel::ui::DBEdit* KostprijsDBEdit = nullptr;
    pel::ui::DBComboBox* BtwDBComboBox = nullptr;
    pel::ui::DBEdit* SiwDBEdit = nullptr;
    pel::ui::DBEdit* TweedePrijsDBEdit = nullptr;
    TAlignEdit* BrutoWinstEdit = nullptr;
    pel::ui::SpinButton* VerkoopprijsSpinButton = nullptr;
    pel::ui::SpinButton* KostprijsSpinButton = nullptr;
    pel::ui::SpinButton* SiwSpinButton = nullptr;

    QGroupBox* IngredientenGroupBox = nullptr;
    pel::ui::DBEdit* THTEtiketDBEdit = nullptr;
    pel::ui::DBMemo* EtiketDBMemo = nullptr;
    pel::ui::DBEdit* DagenHoudbaarDBEdit = nullptr;

    QGroupBox* KassaGroupBox = nullptr;
    pel::ui::DBEdit* BarCodeDBEdit = nullptr;
    pel::ui::DBEdit* EtiketBijRegDBEdit = nullptr;
    pel::ui::DBLookupComboBox* KassaGroepDBLookupComboBox = nullptr;
    QLabel* KassaGroepOmschrijvingLabel = nullptr;
    QCheckBox* ExportKassaCheckBox = nullptr;
    pel::ui::DBEdit* KantelPrijs1DBEdit = nullptr;
    pel::ui::DBEdit* KantelAantal1DBEdit = nullptr;
    pel::ui::DBEdit* KantelPrijs2DBEdit = nullptr;
    pel::ui::DBEdit* KantelAantal2DBEdit = nullptr;
    pel::ui::DBEdit* TarraDBEdit = nullptr;
    pel::ui::DBComboBox* NegPluDBComboBox = nullptr;
    pel::ui::DBEdit* BarcodesoortDBEdit = nullptr;
    pel::ui::DBEdit* BewTempDBEdit = nullptr;
    pel::ui::DBEdit* EtiketFormaatDBEdit = nullptr;
    pel::ui::DBEdit* MilieukeurLogoDBEdit = nullptr;
    QLineEdit* PresetEdit = nullptr;

    QGroupBox* PrijskaartGroupBox = nullptr;
    pel::ui::DBComboBox* HerkomstDBComboBox = nullptr;
    pel::ui::DBEdit* OmEenheidDBEdit = nullptr;
    QButtonGroup* EenheidButtonGroup = nullptr;
    QList<QRadioButton*> EenheidRadioButtons; // Kg, Stuks, Liter, Gram, Bakje, Portie
    pel::ui::DBEdit* EenheidAantalDBEdit = nullptr;
    pel::ui::DBEdit* EenheidPrijsDBEdit = nullptr;
    pel::ui::DBEdit* KlasseDBEdit = nullptr;
    QLabel* VoorMemoLabel = nullptr;
    pel::ui::DBMemo* VoorMemoDBMemo = nullptr;
    QLabel* AchterMemoLabel = nullptr;
    pel::ui::DBMemo* AchterMemoDBMemo = nullptr;

    // The colours of "Bruto winst": a margin shown normally, and a negative one.
    static QColor GeldGroen() { return QColor(0xC0, 0xDC, 0xC0); }

protected:
    void ToonRecord() override;
    bool ControleerVelden() override;
    void SchrijfVelden() override;
    void OnbekendeKode(const QString& getypt) override;
    void ZetBewerken(bool bewerken) override;
    void Plaats() override;
    bool MagVerwijderen() override;
    void VerwijderRecord() override;

private:
    void MaakPanelen();
    void ToonExportKassa();
    void ToonEenheidSoort();
    void ToonPreset(const QString& kode);
    void ToonKassaGroep();
    void ZetEenheid(const QString& soort, double aantal, const QString& omschrijving);
    void Stap(pel::ui::DBEdit* edit, double stap, bool omhoog);
    QString GekozenEenheid() const;
    // Puts the preset edit's value into AanvArt.DB for the PLU `kode`.
    void BewaarPreset(const QString& kode);

    bool FNieuwViaAanbod = false;  // Wijzigen's offer to add a missing PLU: the search panel stays off
    bool FVrijNummerWacht = false; // "1e vrije nummer" runs Nieuw with FVrijNummer
    qint64 FVrijNummer = 0;
};
