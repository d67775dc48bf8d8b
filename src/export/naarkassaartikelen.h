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
