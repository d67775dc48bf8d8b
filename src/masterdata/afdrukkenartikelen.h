#pragma once
// "Afdrukken plu's": the articles of art.DB between two bounds, by number or by description, as the
// full list, the short list in four columns, or the file "C:\Artikel.csv". The lists go to the
// printer of the "Diversen" forms or to the window "Rapportage", which shows itself without
// waiting while this window stays usable; the window and both reports live as long as this one.
//
// The bounds are always values of the query's parameters. By number they must be whole numbers
// of digits only (a sign, a blank or a number beyond the field's range is refused before anything
// is read); by description they compare and order without regard to case and accents, so the
// default bounds (33 spaces to 33 letters "Z") hold every described article.
//
// The file: no header, per article ten fields each followed by ';' (Kode, Omschrijving, Eenheid,
// Verkoopprijs "0.00", BTW, ArtikelgroepKassa, Kostprijs "0.00", Gistverlies "0.00", Barcodesoort
// "0", BarCode), Windows-1252, CR LF, a missing formatted number as 0,00 or 0; a ';' or line break
// inside a text is removed. It is written under a temporary name and takes its name only when
// complete.
#include "platform/widgets/form.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMelkorisantPreviewForm;
class TOntwerpOverzichtArtikelForm;
class TOntwerpOverzichtArtikelVerkortForm;

namespace pel::text {
class TextFileWriter;
}

class TAfdrukkenArtikelenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TAfdrukkenArtikelenForm(QWidget* parent = nullptr);
    ~TAfdrukkenArtikelenForm() override;

    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void OpNummerRadioButtonClick();
    void OpOmschrijvingRadioButtonClick();
    void UitvoerenBitBtnClick();
    void AfsluitenBitBtnClick();

    static const QString kCsvBestand; // "C:\Artikel.csv"

    QGroupBox* SelectieGroupBox;
    QLineEdit* VanEdit;
    QLineEdit* TotEnMetEdit;
    QRadioButton* OpNummerRadioButton;
    QRadioButton* OpOmschrijvingRadioButton;
    QCheckBox* VerkortCheckBox;
    QGroupBox* UitvoerGroupBox;
    QRadioButton* PrinterRadioButton;
    QRadioButton* SchermRadioButton;
    QRadioButton* CsvRadioButton;
    QPushButton* UitvoerenBitBtn;
    QPushButton* AfsluitenBitBtn;

    // Made when the window opens, freed when it closes.
    TMelkorisantPreviewForm* MelkorisantPreviewForm = nullptr;
    std::unique_ptr<TOntwerpOverzichtArtikelForm> OntwerpOverzichtArtikelForm;
    std::unique_ptr<TOntwerpOverzichtArtikelVerkortForm> OntwerpOverzichtArtikelVerkortForm;

private:
    void ZetSelectie();
    void SchrijfCsvBestand();
    void SchrijfCsvRegel(pel::text::TextFileWriter& bestand);

    bool FBezig = false; // a run is in progress (the preview lets events through meanwhile)
};
