#pragma once
// "Copyrights..." of the help menu: the maker's logo, the build date and the rights.
#include "platform/widgets/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TCopyrightsForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TCopyrightsForm(QWidget* parent = nullptr);

    void FormActivate() override {}
    void AkkoordBitBtnClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* ZovImage;
    QLabel* DatumPanel; // the build date
    QPlainTextEdit* CopyrightMemo;
    QPushButton* AkkoordBitBtn;
};
