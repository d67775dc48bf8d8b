#pragma once
// "Overzicht actieprijzen": every promotion price in key order with its article's description and
// normal price, on A4 landscape, shown in the standard preview from which the user may print.
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"

namespace pel::db {
class Session;
}

class TOntwerpOverzichtActieprijzenForm {
public:
    // The tables are those of `database` (an alias or folder) in `sessie`.
    TOntwerpOverzichtActieprijzenForm(pel::db::Session* sessie, const QString& database);

    void OpenTabellen();
    void SluitTabellen();
    // The report in the preview; printing from it takes the printer of the "Diversen" forms.
    void Toon(QWidget* ouder = nullptr);

    pel::db::Table ActiePrijsTabel; // artprsac.db in key order
    pel::db::Table ArtikelTabel;    // art.DB, looked up by Kode
    pel::report::Report QuickRep{QStringLiteral("Overzicht actieprijzen")};

private:
    void DetailBeforePrint();

    pel::report::DataSetRowSource FRijen{ActiePrijsTabel};
    QString FOmschrijving;
    QVariant FVerkoopprijs;
};
