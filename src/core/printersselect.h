#pragma once
// "Printers selecteren": per form kind the printer and the paper bin that its reports print on,
// kept in the registry store's printer key (see printerkeuze.h).
#include "platform/widgets/form.h"

#include <QList>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
namespace pel::sys {
class RegistryStore;
}

class TPrintersSelectForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TPrintersSelectForm(QWidget* parent = nullptr);
    ~TPrintersSelectForm() override;

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    // The handlers take the form kind's number, 1 to 5 (ZoekPrinternummer).
    void PrinterSelect(int soort);                    // a printer chosen in the drop-down
    void OpslaanPrinter(int soort);                   // leaving a printer drop-down
    void FactuurPrinterBakChange(int soort);          // a bin chosen or typed
    void GetPrinterBakken(int soort);                 // fills the bin drop-down from the printer's slots
    int ZoekPrinternummer(const QString& stam) const; // 0 for an unknown stem
    void AfsluitenBitBtnClick();

    // Per kind, in the order of PrinterSoorten(); the drop-downs are named like the stem and the
    // stem + "Bak" (FactuurPrinter, FactuurPrinterBak, ...).
    QList<QLabel*> Labels;
    QList<QComboBox*> Printers;
    QList<QComboBox*> Bakken;
    QPushButton* AfsluitenBitBtn = nullptr;

    // The bin numbers of the bin drop-down's entries, per kind.
    std::vector<std::vector<int>> BakNummers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString printerTekst(int soort) const; // also a configured printer that is no longer listed
    void toonBakNaam(int soort, const QString& naam);

    std::unique_ptr<pel::sys::RegistryStore> register_;
};
