#pragma once
// The search windows: find a row and make it the current record of the caller's table.
//
//   TZoekVenster          what every search window keeps for its caller after the modal show: whether
//                         a row was selected, its code as text, and the caller's table positioned on it.
//   TZoekLijstForm        a list in description order that narrows to the descriptions beginning with
//                         the typed text (any case); Enter, a double click or a return of the focus into
//                         the search field select. The article search "Zoeken plu" and the search
//                         windows of the group and payment-method screens are made from it.
//   TZoekenArtikelOpTekstForm  "Zoeken plu op tekst": the articles whose description holds up to five
//                         words, in any order.
//
// A caller (the article and promotion-price screens, the group screens):
//
//   auto zoek = pel::ui::makeForm<TZoekenArtikelForm>(this);
//   zoek->ShowModal();
//   if (zoek->Geselecteerd) ... HoofdDataModule->ArtikelTabel stands on zoek->GeselecteerdeKode ...
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
namespace pel::ui {
class DataSource;
class DBGrid;
class DBNavigator;
class MaskEdit;
} // namespace pel::ui

class TZoekVenster : public pel::ui::Form {
    Q_OBJECT
public:
    // doel: the caller's table, positioned on the selected row's code (its field kodeVeld).
    TZoekVenster(QWidget* parent, pel::db::Table& doel, const QString& kodeVeld);

    bool Geselecteerd = false;
    QString GeselecteerdeKode;

    void FormClose(pel::ui::CloseAction& action) override;

protected:
    // Positions the caller's table on the current row of `lijst`, keeps the mark and the code and
    // closes the window; false (and nothing changed) when the list has no current row.
    bool Selecteer(pel::db::DataSet& lijst);
    // Clears the mark and the code and closes the window.
    void SluitZonderKeuze();

    pel::db::Table& FDoel;
    QString FKodeVeld;
};

// What differs between the lists of one kind.
struct TZoekLijstSoort {
    const char* objectNaam;   // "ZoekenArtikelForm"
    QString titel;            // "Zoeken plu"
    QString tabel;            // "art.DB"
    QString kodeVeld;         // "Kode"
    QString kodeKop;          // the code column's title: "Plu"
    QString selecterenTekst;  // "  &Selecteren"
    QString afsluitenTekst;   // "&Afsluiten"
    QString geenRijMelding;   // shown by Selecteren on an empty list; "" closes silently
};

class TZoekLijstForm : public TZoekVenster {
    Q_OBJECT
public:
    TZoekLijstForm(QWidget* parent, pel::db::Table& doel, const TZoekLijstSoort& soort);
    ~TZoekLijstForm() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void ZoekEditChange();
    void SelecterenBitBtnClick();
    void AfsluitenBitBtnClick();

    // Narrows the list to the descriptions that begin with `tekst` without regard to case (all rows
    // for ""). The text is a value, never part of a filter or statement.
    void Vernauw(const QString& tekst);

    pel::db::Table Lijst; // the window's own view of the table, in description order
    pel::ui::DataSource* LijstDS = nullptr;
    QLabel* ZoekLabel = nullptr;
    pel::ui::MaskEdit* ZoekEdit = nullptr;
    pel::ui::DBGrid* LijstDBGrid = nullptr;
    pel::ui::DBNavigator* LijstDBNavigator = nullptr;
    QPushButton* SelecterenBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

private:
    const TZoekLijstSoort FSoort;
    QString FGevouwen; // the narrowing text case-folded, when the index alone cannot narrow
    bool FEersteFocus = true;
    friend class ZoekveldTerug;
};

// "Zoeken plu": the article search by the beginning of the description; positions ArtikelTabel.
class TZoekenArtikelForm : public TZoekLijstForm {
    Q_OBJECT
public:
    explicit TZoekenArtikelForm(QWidget* parent = nullptr);
};

// "Zoeken plu op tekst": the articles whose description holds every given word; positions ArtikelTabel.
class TZoekenArtikelOpTekstForm : public TZoekVenster {
    Q_OBJECT
public:
    explicit TZoekenArtikelOpTekstForm(QWidget* parent = nullptr);
    ~TZoekenArtikelOpTekstForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void StartZoekenBitBtnClick();
    void SelecterenBitBtnClick();
    void AfsluitenBitBtnClick();

    pel::db::Query ZoekQuery;
    pel::ui::DataSource* ZoekDS = nullptr;
    QLineEdit* ZoekEdit = nullptr;
    pel::ui::DBGrid* ZoekDBGrid = nullptr;
    pel::ui::DBNavigator* ZoekDBNavigator = nullptr;
    QPushButton* StartZoekenBitBtn = nullptr;
    QPushButton* SelecterenBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;
};

// The split of a search text into five words, from the left at single spaces: each word runs to the
// next space, which is dropped, so two spaces in a row give an empty word; missing words are empty.
// `teVeel` is set when the fifth remainder still holds a space: the fifth word is then empty.
QStringList ZoekWoorden(const QString& tekst, bool* teVeel = nullptr);

// The search windows of the group and payment-method screens; each positions the screen's table.
class TZoekenProduktieGroepenForm : public TZoekLijstForm {
    Q_OBJECT
public:
    TZoekenProduktieGroepenForm(QWidget* parent, pel::db::Table& doel);
};

class TZoekenArtikelGroepForm : public TZoekLijstForm {
    Q_OBJECT
public:
    TZoekenArtikelGroepForm(QWidget* parent, pel::db::Table& doel);
};

class TZoekenKassaGroepenForm : public TZoekLijstForm {
    Q_OBJECT
public:
    TZoekenKassaGroepenForm(QWidget* parent, pel::db::Table& doel);
};

class TZoekenAfrekenWijzenForm : public TZoekLijstForm {
    Q_OBJECT
public:
    TZoekenAfrekenWijzenForm(QWidget* parent, pel::db::Table& doel);
};
