#pragma once
// The small settings windows of the system menu: the parameters of the timed readings, the promotion
// prices and the DIGI label fonts in "Kassa.ini"; the editor of the whole "Kassa.ini"; and the viewer
// of the program's log file. All three are modal, centred, of a fixed size and freed when closed.
#include "core/login.h"
#include "platform/widgets/form.h"
#include "platform/widgets/maskedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The program's log file: "pelmora.log" beside "Kassa.ini".
QString LogBestandPad();

class TOnderhoudParametersForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TOnderhoudParametersForm(const QString& kassaIni = KassaIniPad(), QWidget* parent = nullptr);

    // Loads the stored values (a stored time that is no time is reported with its key and value,
    // and loading goes on) and shows them read-only.
    void FormCreate() override;
    void WijzigenBitBtnClick();
    // Writes the eleven keys; a time that is no whole time of day is refused with a message, the
    // focus goes to its field and nothing is written.
    void OpslaanBitBtnClick();
    void AnnulerenBitBtnClick();
    void AfsluitenBitBtnClick();
    // The font edits take digits and Backspace only: false drops the key.
    bool AlgemeenEditKeyPress(QChar key) const;
    void FormClose(pel::ui::CloseAction& action) override;

    QTabWidget* PageControl1;
    QWidget* AlgemeenTabSheet;
    QLabel* LetOpLabel;
    QGroupBox* AutomatischGroupBox;
    QGroupBox* ActiePrijzenGroupBox;
    QGroupBox* LettertypeGroupBox;
    QComboBox* AutomatischOphalenComboBox;
    pel::ui::MaskEdit* TijdOphalen1MaskEdit;
    pel::ui::MaskEdit* TijdOphalen2MaskEdit;
    pel::ui::MaskEdit* TijdOphalen3MaskEdit;
    QComboBox* DagAfsl1ComboBox;
    QComboBox* DagAfsl2ComboBox;
    QComboBox* DagAfsl3ComboBox;
    QComboBox* ActiePrijzenComboBox;
    QLineEdit* LetPluOmschrEdit;
    QLineEdit* LetPluExOmschrEdit;
    QLineEdit* LetIngrOmschrEdit;
    QPushButton* OpslaanBitBtn;
    QPushButton* WijzigenBitBtn;
    QPushButton* AnnulerenBitBtn;
    QPushButton* AfsluitenBitBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Laden();
    void AlleenLezen(bool alleenLezen);

    QString FKassaIni;
};

class TIniFileAanpassenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TIniFileAanpassenForm(const QString& kassaIni = KassaIniPad(), QWidget* parent = nullptr);

    void FormCreate() override {}
    // Opens "Kassa.ini" in the desktop's text editor.
    void ConfigurerenBitBtnClick();
    void AfsluitenBitBtnClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* LetOpLabel;
    QPushButton* ConfigurerenBitBtn;
    QPushButton* AfsluitenBitBtn;

private:
    QString FKassaIni;
};

class TLogBekijkenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TLogBekijkenForm(const QString& logBestand = LogBestandPad(), QWidget* parent = nullptr);

    void FormCreate() override {}
    void TonenBitBtnClick();
    // Deletes the log file after a question.
    void OpschonenBitBtnClick();
    void AfsluitenBitBtnClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QPushButton* TonenBitBtn;
    QPushButton* OpschonenBitBtn;
    QPushButton* AfsluitenBitBtn;

private:
    QString FLogBestand;
};
