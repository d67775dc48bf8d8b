#pragma once
// The field dialog: which fields of the open table the grid shows.
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form.h"

#include <QStringList>

class QListWidget;
class QPushButton;

namespace pel::db {
class DataSet;
}

class TFormVelden : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TFormVelden(QWidget* parent = nullptr);

    // ListBox1 gets every field of the table, ListBox2 the chosen list (all fields when empty).
    void vul(pel::db::DataSet& tabel, const QStringList& gekozen);
    QStringList gekozen() const; // the names in ListBox2

    void Button1Click(); // ">"
    void Button2Click(); // ">>"
    void Button3Click(); // "<"
    void Button4Click(); // "<<"
    void BitBtn1Click(); // "OK": the grid shows the fields of ListBox2
    void BitBtn2Click(); // "Cancel"

    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void voegToe(bool alleen_geselecteerd);
    pel::db::DataSet* Tabel = nullptr;
};

// Shows the fields whose names are in the list and hides the others. An empty list keeps the
// first field in view, so the grid never loses every column.
void ToonVelden(pel::db::DataSet& tabel, const QStringList& namen);
