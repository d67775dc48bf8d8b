#pragma once
// "Inlezen Plu-mutaties hoofdkantoor": a branch reads in the PLU changes that head office sends as
// the archive "C:\Filiaal.arj". The archiver "arjl" of the base folder's "bin" unpacks it into "C:\"
// (refusing an archive with an entry that would leave that folder), then the company's batch file
// "VanMid.bat" from its head-office batch folder (BatchMapHoofdkantoor) copies the changes into
// place.
//
// The read-in checks what it runs: without the archive or the batch file it says so and starts
// nothing; each program is waited for (the windows stay painted) before its message, so the batch
// file never copies a half-unpacked archive; a program that cannot start or ends with an error
// gives its own message instead of "Inlezen Plu-mutaties gereed !!", and nothing after it runs.
#include "platform/widgets/form.h"

#include <QString>

class QPushButton;

class TInlezenPluMutatiesForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TInlezenPluMutatiesForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void InlezenBitBtnClick();
    void AfsluitenBitBtnClick();

    static const QString kArchief;        // "C:\Filiaal.arj"
    static const QString kBatchBestand;   // "VanMid.bat"
    static const QString kUitpakkenMelding;
    static const QString kKopierenMelding;
    static const QString kGereedMelding;

    QString BasisDirectory;

    QPushButton* InlezenBitBtn;
    QPushButton* AfsluitenBitBtn;

private:
    bool inlezen();
};
