#pragma once
// The old article exports to the tills' plain data files in "C:\dbfkassa": every article of art.DB
// to "artikel.dat" (TExportArtikelForm) and every article group of artgpn.db to "groepen.dat"
// (TExportArtikelgroepForm), each line in fixed columns. No menu entry opens them.
//
// A file is written under a temporary name and takes its name only when it is complete: a price
// that does not fit its eight columns stops the export with a message naming the article, and an
// earlier file stays as it was.
#include "platform/db/table.h"
#include "platform/text/textfile.h"
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// The progress display of the two exports: the count and the current row's code, closed (hidden)
// by a timer two seconds after the export ended.
class TExportVoortgangForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TExportVoortgangForm(QWidget* parent = nullptr);
    void SluitTimerTimer();

    QLabel* AantalLabel;
    QLabel* HuidigLabel;
    QTimer* SluitTimer;
};

// One line of "artikel.dat" (without its line break): Kode padded to 13, Verkoopprijs with two
// decimals right-aligned in 8, Omschrijving padded to 40, "1000001000", Kostprijs as Verkoopprijs,
// Artikelgroepkode padded to 13. Throws ExportFout when a price does not fit its 8 columns.
QString ArtikelDatRegel(qint64 kode, double verkoopprijs, const QString& omschrijving, double kostprijs,
                        const QString& artikelgroepkode);
// One line of "groepen.dat": Kode padded to 20, Omschrijving padded to 30.
QString GroepenDatRegel(const QString& kode, const QString& omschrijving);

struct ExportFout {
    QString melding;
};

// What both exports share: the window, its two buttons and the progress display.
class TOudeExportForm : public pel::ui::Form {
    Q_OBJECT
public:
    void FormClose(pel::ui::CloseAction& action) override;
    void StartBitBtnClick();

    QPushButton* StartBitBtn;
    QPushButton* AfsluitenBitBtn;
    TExportVoortgangForm* Voortgang;

protected:
    TOudeExportForm(QWidget* parent, const char* naam, const QString& titel);
    // Writes the file's lines; the table is open.
    virtual void Schrijf(pel::db::Table& tabel, pel::text::TextFileWriter& uit) = 0;
    virtual QString TabelNaam() const = 0;
    virtual QString Bestand() const = 0;
};

class TExportArtikelForm : public TOudeExportForm {
    Q_OBJECT
public:
    explicit TExportArtikelForm(QWidget* parent = nullptr);

protected:
    void Schrijf(pel::db::Table& tabel, pel::text::TextFileWriter& uit) override;
    QString TabelNaam() const override { return QStringLiteral("art.DB"); }
    QString Bestand() const override { return QStringLiteral("artikel.dat"); }
};

class TExportArtikelgroepForm : public TOudeExportForm {
    Q_OBJECT
public:
    explicit TExportArtikelgroepForm(QWidget* parent = nullptr);

protected:
    void Schrijf(pel::db::Table& tabel, pel::text::TextFileWriter& uit) override;
    QString TabelNaam() const override { return QStringLiteral("artgpn.db"); }
    QString Bestand() const override { return QStringLiteral("groepen.dat"); }
};
