#pragma once
// "Overzicht artikelen naar kassa": the change records that an export sends, one line each, shown
// in preview before each till's PLU file is written by hand; A4 portrait, the preview maximised,
// printed on the printer and bin of the "Diversen" forms.
#include "core/qrcheckbox.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"

#include <memory>

namespace pel::db {
class DataSet;
}

// A column caption of the lists of PLU changes: element name, caption, left edge and width in mm.
struct PluLijstKop {
    const char* naam;
    const char* titel;
    double x;
    double breedte;
    bool rechts;
};

// The frame of the lists of PLU changes (A4 portrait): in the page header the label "BedrijfLabel"
// (the company, which the report fills before each run), the time and date of printing, the title
// and the captions over a line; in the page footer "Pagina " and the page number.
void MaakPluLijstKader(pel::report::Report& rapport, std::initializer_list<PluLijstKop> koppen);

class TRuvoNaarKassaArtikelenQuickReport {
public:
    // The lines are the records of `mutaties` (the window's filtered ArtKassa.DB), in its order.
    explicit TRuvoNaarKassaArtikelenQuickReport(pel::db::DataSet& mutaties);

    // Shows the report in preview until the user closes it; nothing for an empty table.
    void Toon(QWidget* ouder = nullptr);

    pel::report::Report QuickRep{QStringLiteral("Overzicht artikelen naar kassa")};

private:
    pel::db::DataSet& FMutaties;
    pel::report::DataSetRowSource FRijen;
    std::unique_ptr<TQRDBCheckBox> FNieuw;
    std::unique_ptr<TQRDBCheckBox> FExport;
};
