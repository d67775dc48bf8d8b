#pragma once
// Deleting articles from the tills: the progress window "Opbouwen artikel bestand voor de kassa..."
// (TArtProgressForm) fills the work table Tempart.db with the articles that go to the tills, and
// the delete window "Verwijderen van artikelen uit de kassa..." (TDelArtKassaForm) marks those to
// delete, writes "DelArt.dat" in the "Kassa" folder and hands it to TGetKassaForm for the upload.
// No menu entry opens them.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <functional>

class QProgressBar;
class QPushButton;

namespace pel::ui {
class DataSource;
class DBGrid;
} // namespace pel::ui

class TArtProgressForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TArtProgressForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormShow() override;
    void FormClose(pel::ui::CloseAction& action) override;
    // Adds a row per exported article, then shows the delete window and closes.
    void Opbouwen();

    pel::db::Table ArtikelTabel;
    pel::db::Table KassaGroepTabel;
    pel::db::Table TempartTabel;
    QProgressBar* ProgressBar1;

private:
    bool FVerwijderVensterOpen = false;
    bool FOpgebouwd = false;
};

class TDelArtKassaForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TDelArtKassaForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void AllesSelecterenBitBtnClick();
    void SelectieOmkerenBitBtnClick();
    void KodeBitBtnClick();
    void OmschrijvingBitBtnClick();
    void KassagroepBitBtnClick();
    void OmschrijvingKassagroepBitBtnClick();
    void VerwijderenBitBtnClick();

    QString BasisDirectory;
    pel::db::Table TempartTabel;
    pel::ui::DataSource* TempartDS;
    pel::ui::DBGrid* TempartDBGrid;
    QPushButton* AllesSelecterenBitBtn;
    QPushButton* SelectieOmkerenBitBtn;
    QPushButton* KodeBitBtn;
    QPushButton* OmschrijvingBitBtn;
    QPushButton* KassagroepBitBtn;
    QPushButton* OmschrijvingKassagroepBitBtn;
    QPushButton* VerwijderenBitBtn;
    QPushButton* AnnulerenBitBtn;

private:
    // Sets Verwijderen on every row from its old value, keeping the current row.
    void ZetMarkering(const std::function<bool(bool)>& nieuw);
    void Sorteer(const QString& index);
};
