#pragma once
// Tabelherstel, the table rebuilder that "Reorganiseren database" starts: it checks every table of
// the template company and of the company folders with the engine's own integrity check, rebuilds
// their indexes and compacts them, and lists per table what it found and did. A table it cannot
// repair is named and left as it was; a table in use is left alone.
#include "platform/widgets/form.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace pel::db {
class Session;
}

// The folders it works on: the template "Default" and every company folder (a number) in the
// folder of the company list, in that order.
QStringList HerstelMappen(const QString& bedrijvenMap);

// Checks and rebuilds every table (".db" and ".dbf") of the folders; each line of the report goes
// to `regel` as it is known. Returns the number of tables that could not be repaired or were in use.
int HerstelDatabase(const QStringList& mappen, pel::db::Session& sessie,
                    const std::function<void(const QString&)>& regel);

class TTabelherstelForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TTabelherstelForm(QWidget* parent = nullptr);
    void OpbouwenBitBtnClick();

    QPlainTextEdit* ResultaatMemo;
    QPushButton* OpbouwenBitBtn;
    QPushButton* AfsluitenBitBtn;
};
