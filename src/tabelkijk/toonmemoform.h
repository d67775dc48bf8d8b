#pragma once
// The memo viewer: the text of one memo field of the open table, with save, print, word wrap and
// font. Its editor is bound to the main window's data source: text typed here goes into the record
// as in any bound control, and the main window posts it when it reads the table again.
#include "platform/widgets/form.h"

#include <QPointer>

class QAction;
class QMenuBar;

namespace pel::ui {
class DataSource;
class DBMemo;
} // namespace pel::ui

class TToonMemoForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TToonMemoForm(QWidget* parent = nullptr);

    // Binds the editor to the field of the source's current record; the caption is the field name.
    void koppel(pel::ui::DataSource& bron, const QString& veldnaam);

    void FormClose(pel::ui::CloseAction& action) override;
    void Opslaan1Click();
    void Afdrukken1Click();
    void Afsluiten1Click();
    void Tekstterugloop1Click();
    void Lettertype1Click();

    pel::ui::DBMemo* DBRichEdit1;
    QMenuBar* MainMenu1;
    QAction* Opslaan1;
    QAction* Afdrukken1;
    QAction* Afsluiten1;
    QAction* Tekstterugloop1;
    QAction* Lettertype1;

private:
    QPointer<pel::ui::DataSource> Bron;
};
