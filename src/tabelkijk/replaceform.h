#pragma once
// Find and replace: walks every record of the open table and replaces the value of one field
// wherever the whole value equals the search text.
#include "platform/widgets/form.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pel::db {
class Table;
}

class TReplaceForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TReplaceForm(QWidget* parent = nullptr);

    void setTabel(pel::db::Table* tabel) { Tabel = tabel; }

    void FormShow() override;
    void StartBitBtnClick();
    void CancelBitBtnClick();

    QComboBox* FieldComboBox;
    QLineEdit* FindEdit;
    QLineEdit* ReplaceEdit;
    QCheckBox* CaseSensitiveCheckBox;
    QLabel* FoundLabel;
    QLabel* ReplacedLabel;
    QLabel* TotalLabel;
    QProgressBar* ProgressBar;
    QPushButton* StartBitBtn;
    QPushButton* CancelBitBtn;

private:
    void knoppenAan(bool aan);
    void vervang(const QString& veldnaam);
    QPointer<pel::db::Table> Tabel;
};

// Whole-value comparison of the search: exact, or without regard to the case of A to Z.
bool WaardeGelijk(const QString& waarde, const QString& zoek, bool hoofdlettergevoelig);
