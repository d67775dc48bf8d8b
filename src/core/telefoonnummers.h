#pragma once
// "Telefoonnummers" of the help menu (and the helpdesk text of the main window): how to reach the maker.
#include "platform/widgets/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

// The maker's addresses and numbers, shown in the contact window and on the main window.
struct TMakerGegevens {
    QString Web;
    QString EMail;
    QString Telefoon;
};
// From [LOGOS] of "Kassa.ini" (WEBSITE, EMAIL, TELEFOON), with the project's own defaults.
TMakerGegevens MakerGegevens(const QString& kassaIni);

class TTelefoonnummersForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TTelefoonnummersForm(const TMakerGegevens& maker, QWidget* parent = nullptr);

    void FormCreate() override {}
    void AfsluitenBitBtnClick();
    // Opens the maker's web site in the desktop's browser.
    void WebAlgemeenLabelClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* KopLabel;
    QLabel* WebAlgemeenLabel;
    QPlainTextEdit* OnderwerpenMemo;
    QPushButton* AfsluitenBitBtn;

private:
    TMakerGegevens FMaker;
};
