#include "tabelkijk/formfilter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormFilter::TFormFilter(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("FormFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    KeyPreview = true;
    EnterMovesFocus = true;

    auto* label = new QLabel(QStringLiteral("Expressie"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Filter aan"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Annuleren"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(CheckBox1, 1, 1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(Button1);
    knoppen->addWidget(Button2);
    grid->addLayout(knoppen, 2, 0, 1, 2);
    resize(380, 130);

    connect(Button1, &QPushButton::clicked, this, &TFormFilter::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormFilter::Button2Click);
}

void TFormFilter::FormShow() {
    OudeTekst = Edit1->text();
    OudAan = CheckBox1->isChecked();
    Bevestigd = false;
}

void TFormFilter::Button1Click() {
    Bevestigd = true;
    setModalResult(pel::ui::mrOk);
    Close();
}

void TFormFilter::Button2Click() {
    Close();
}

void TFormFilter::FormClose(pel::ui::CloseAction& action) {
    // Any way out but "&Ok" leaves the filter as it was given.
    if (!Bevestigd) {
        Edit1->setText(OudeTekst);
        CheckBox1->setChecked(OudAan);
    }
    action = pel::ui::CloseAction::caHide;
}

void TFormFilter::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Close();
    }
}
