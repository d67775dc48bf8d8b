/*
 * Lets the user put together a list of field names and then shows or hides the fields of a table
 * to match. vul comes first: it remembers the table and fills both lists. The four arrow buttons
 * change ListBox2 alone, so ListBox1 keeps offering the full set of fields. OK passes ListBox2 to
 * ToonVelden and closes with mrOk, after which the caller can still read the same names through
 * gekozen; Cancel closes without touching the table.
 */
#include "tabelkijk/formvelden.h"

#include "platform/db/dataset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormVelden::TFormVelden(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("FormVelden"));
    setWindowTitle(QStringLiteral("Velden kiezen"));

    auto maakLijst = [this](const char* naam) {
        auto* lijst = new QListWidget(this);
        lijst->setObjectName(QLatin1String(naam));
        lijst->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return lijst;
    };
    ListBox1 = maakLijst("ListBox1");
    ListBox2 = maakLijst("ListBox2");
    auto maakKnop = [this](const QString& tekst, const char* naam) {
        auto* knop = new QPushButton(tekst, this);
        knop->setObjectName(QLatin1String(naam));
        return knop;
    };
    Button1 = maakKnop(QStringLiteral(">"), "Button1");
    Button2 = maakKnop(QStringLiteral(">>"), "Button2");
    Button3 = maakKnop(QStringLiteral("<"), "Button3");
    Button4 = maakKnop(QStringLiteral("<<"), "Button4");
    BitBtn1 = maakKnop(QStringLiteral("OK"), "BitBtn1");
    BitBtn2 = maakKnop(QStringLiteral("Cancel"), "BitBtn2");
    BitBtn1->setDefault(true);
    setCancelButton(BitBtn2);

    auto* midden = new QVBoxLayout;
    midden->addStretch();
    for (QPushButton* knop : {Button1, Button2, Button3, Button4})
        midden->addWidget(knop);
    midden->addStretch();
    auto* onder = new QHBoxLayout;
    onder->addStretch();
    onder->addWidget(BitBtn1);
    onder->addWidget(BitBtn2);
    auto* grid = new QGridLayout(this);
    grid->addWidget(ListBox1, 0, 0);
    grid->addLayout(midden, 0, 1);
    grid->addWidget(ListBox2, 0, 2);
    grid->addLayout(onder, 1, 0, 1, 3);
    resize(420, 320);

    connect(Button1, &QPushButton::clicked, this, &TFormVelden::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormVelden::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormVelden::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFormVelden::Button4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVelden::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVelden::BitBtn2Click);
}

// Only the address of the table is kept, for use when OK is clicked, so the table must outlive the
// dialog.
void TFormVelden::vul(pel::db::DataSet& tabel, const QStringList& gekozen) {
    Tabel = &tabel;
    ListBox1->clear();
    ListBox2->clear();
    QStringList alle;
    for (const pel::db::Field* veld : tabel.fields())
        alle << veld->fieldName();
    ListBox1->addItems(alle);
    ListBox2->addItems(gekozen.isEmpty() ? alle : gekozen);
}

QStringList TFormVelden::gekozen() const {
    QStringList namen;
    for (int i = 0; i < ListBox2->count(); ++i)
        namen << ListBox2->item(i)->text();
    return namen;
}

// Adds names at the end of ListBox2 in the order of ListBox1, skipping those already there without
// regard to case. With A, B, C on the left and B on the right, ">>" gives B, A, C. That order does
// not reach the grid, since ToonVelden only tests whether a name is in the list.
void TFormVelden::voegToe(bool alleenGeselecteerd) {
    const QStringList al = gekozen();
    for (int i = 0; i < ListBox1->count(); ++i) {
        QListWidgetItem* item = ListBox1->item(i);
        if ((!alleenGeselecteerd || item->isSelected()) && !al.contains(item->text(), Qt::CaseInsensitive))
            ListBox2->addItem(item->text());
    }
}

void TFormVelden::Button1Click() {
    voegToe(true);
}

void TFormVelden::Button2Click() {
    voegToe(false);
}

void TFormVelden::Button3Click() {
    // Deleting an item also takes it out of its list widget. selectedItems returns a list of its
    // own, so the loop is not disturbed by the shrinking widget.
    for (QListWidgetItem* item : ListBox2->selectedItems())
        delete item;
}

void TFormVelden::Button4Click() {
    ListBox2->clear();
}

void TFormVelden::BitBtn1Click() {
    // The fields are set before the dialog ends, so a caller that sees mrOk finds the table
    // already changed.
    if (Tabel)
        ToonVelden(*Tabel, gekozen());
    setModalResult(pel::ui::mrOk);
}

void TFormVelden::BitBtn2Click() {
    setModalResult(pel::ui::mrCancel);
}

void ToonVelden(pel::db::DataSet& tabel, const QStringList& namen) {
    const QList<pel::db::Field*> velden = tabel.fields();
    // Every field is set, to visible or to hidden, so nothing of an earlier choice lingers. With
    // the fields NR, NAAM and PLAATS, the list "naam" leaves only NAAM in view and an empty list
    // leaves only NR.
    for (int i = 0; i < velden.size(); ++i)
        velden[i]->setVisible(namen.contains(velden[i]->fieldName(), Qt::CaseInsensitive) ||
                              (namen.isEmpty() && i == 0));
}
