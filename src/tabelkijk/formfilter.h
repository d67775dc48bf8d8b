#pragma once
// The filter dialog: the expression and the switch of the open table's filter.
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFormFilter : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TFormFilter(QWidget* parent = nullptr);

    void FormShow() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void FormKeyDown(QKeyEvent* event) override;
    void Button1Click(); // "&Ok"
    void Button2Click(); // "&Annuleren"

    // Whether "&Ok" closed the dialog the last time it showed.
    bool bevestigd() const { return Bevestigd; }

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    QString OudeTekst;
    bool OudAan = false;
    bool Bevestigd = false;
};
