#pragma once
// "Omzet splitsen": a stored day's turnover changed in place, against another day (subtracted,
// added, or its rows of equal turnover deleted) or multiplied by a factor. The per-payment rows
// are never touched.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace pel::ui {
class DateEdit;
}

class TOmzetCorrectieForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TOmzetCorrectieForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void AfsluitenBitBtnClick();
    void StartenBitBtnClick();
    // The three actions against the source day, and the multiplication (each within the run of
    // StartenBitBtnClick).
    void Corrigeren(int actie);
    void Vermenigvuldigen();

    static const QStringList kActies; // by position 0 to 3
    static const QString kKlaarMelding;
    static const QString kGeenFactor;
    static const QString kOnjuisteFactor;
    static const QString kOnbekendeActie;
    static const QString kZelfdeDatum;

    QPlainTextEdit* TekstMemo;
    pel::ui::DateEdit* TeCorrigerenDatumEdit;
    pel::ui::DateEdit* CorrigerenMetDatumEdit;
    QComboBox* ActieComboBox;
    QLineEdit* FactorEdit;
    QLabel* FactorHintLabel;
    QPushButton* StartenBitBtn;
    QPushButton* AfsluitenBitBtn;

    // Reading cursors, and second cursors on the same tables for the target day's rows.
    pel::db::Table KasDgOmzTable, KasDgDivTable, KasDgBedTable, KasDgUurTable;
    pel::db::Table xKasDgOmzTable, xKasDgDivTable, xKasDgBedTable, xKasDgUurTable;

    double Factor = 1; // of the last multiplication
    QString FactorTekst;
};
