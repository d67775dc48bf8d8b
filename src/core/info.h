#pragma once
#include "platform/widgets/form.h"

#include <QLabel>
#include <QPushButton>

// "Info": the product family's logo and the program's; opened by nothing in the program.
class TInfoForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* parent = nullptr);
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* Image1;
    QLabel* Image2;
    QPushButton* AkkoordBitBtn;
};
