#pragma once
// "Exporteren / Importeren kassabonnen": the receipt lines (KasBnRgl.db) of a chosen week, date or
// range, written for the receipts exchange to PADKASSABONNEN of "Ruvo.ini" ([SORVAK], "C:\" by
// default) + "\Kassabonnen" + the day of the export as yyyymmdd + ".csv"; it only exports. Opened
// by hand from the main window, or made unshown after a timed end-of-day reading, which ticks
// " Datum", fills in the reading's date and exports without a message.
//
// The file: Windows-1252, CR LF, a header line and per receipt line eleven fields each followed by
// ';'. A ';' or line break inside a text is removed (csvField), so every line keeps its fields; no
// field is quoted. It is written under a temporary name and takes its name only when complete, so
// an export that fails part-way leaves an earlier file of that name as it was. Only the days that
// can lie in the period are read, each in the table's key order.
#include "core/dagtabellen.h"
#include "core/periodeselectie.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QHash>
#include <QString>

#include <functional>

class QGroupBox;
class QPushButton;

namespace pel::text {
class TextFileWriter;
}

class TExporterenImporterenKassabonnenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TExporterenImporterenKassabonnenForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    // The export of the chosen period; refused (nothing written) with the period block's messages
    // or "Datum niet juist" for a date of the chosen kind that does not read.
    void ExporterenBitBtnClick();
    // The current receipt line of KasBnRglTable as one line of the file.
    void SchrijfBestand(pel::text::TextFileWriter& bestand);
    // ArtikelGroepOmschrijving: the description of the current article's till group (ArtGpnK.db);
    // empty without an article or a group.
    void ArtTableCalcFields();
    void AfsluitenBitBtnClick();

    // The file of an export on `dag` into the folder as "Ruvo.ini" gives it (a closing backslash
    // doubles, which resolves as a single one).
    static QString BestandsNaam(const QString& map, const QDate& dag);
    // A timed run: the timed readings on and not started by hand.
    static bool Automatisch();
    static const QString kKopRegel;

    QGroupBox* PeriodeGroupBox;
    PeriodeSelectie* Periode;
    QPushButton* ExporterenBitBtn;
    QPushButton* AfsluitenBitBtn;

    pel::db::Table KasBnRglTable;
    pel::db::Table ArtTable;
    pel::db::Table ArtikelgroepkassaTable;
    QString ArtikelGroepOmschrijving;

    // Called after every line written with the number of lines so far (tests end an export there).
    std::function<void(int)> NaRegel;

private:
    bool datumsLezen();
    struct Velden;

    TPassArtikelen artikelen_;
    QHash<int, QString> groepen_;
    const TPassArtikel* artikel_ = nullptr; // the current line's article; null when it has none
    const Velden* velden_ = nullptr;
    int regels_ = 0;
    bool loopt_ = false;
};
