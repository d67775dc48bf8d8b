#pragma once
// The memo viewer: the text of one memo field of the open table, with save, print, word wrap and
// font. Text typed here goes into the table's record as a bound editor does; the main window posts
// it when it reads the table again.
#include "platform/widgets/form.h"

#include <QPointer>

class QAction;
class QMenuBar;
class QTextEdit;

namespace pel::db {
class DataSet;
}

class TToonMemoForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TToonMemoForm(QWidget* parent = nullptr);

    // Binds the editor to the field of the table's current record; the caption is the field name.
    void koppel(pel::db::DataSet& tabel, const QString& veldnaam);

    void FormClose(pel::ui::CloseAction& action) override;
    void Opslaan1Click();
    void Afdrukken1Click();
    void Afsluiten1Click();
    void Tekstterugloop1Click();
    void Lettertype1Click();

    QTextEdit* DBRichEdit1;
    QMenuBar* MainMenu1;
    QAction* Opslaan1;
    QAction* Afdrukken1;
    QAction* Afsluiten1;
    QAction* Tekstterugloop1;
    QAction* Lettertype1;

private:
    void schrijfTerug();
    QPointer<pel::db::DataSet> Tabel;
    QString Veldnaam;
};
