#pragma once
// The two reports of the PLU list, both over the data module's AfdrukkenArtikelQuery: the full list
// "Overzicht Plu's" (a line per article with its groups, prices, VAT code and shrinkage figures,
// under the date, the time, the company's name and the selection) and the short list (number and
// description in four columns). Both print on the printer of the "Diversen" forms.
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"

namespace pel::db {
class DataSet;
}

class TOntwerpOverzichtArtikelForm {
public:
    // Positions the data module's company table on the current company (for its name in the
    // header); the destructor closes that table again.
    explicit TOntwerpOverzichtArtikelForm(pel::db::DataSet& rijen);
    ~TOntwerpOverzichtArtikelForm();
    TOntwerpOverzichtArtikelForm(const TOntwerpOverzichtArtikelForm&) = delete;
    TOntwerpOverzichtArtikelForm& operator=(const TOntwerpOverzichtArtikelForm&) = delete;

    // The selection line of the header ("SELECTIE  van  1  tot en met  99999999").
    void ZetSelectie(const QString& tekst);

    pel::report::Report OverzichtArtikelQuickRep{QStringLiteral("Overzicht Plu's")};

private:
    pel::report::DataSetRowSource FRijen;
    QString FBedrijfsNaam;
};

class TOntwerpOverzichtArtikelVerkortForm {
public:
    explicit TOntwerpOverzichtArtikelVerkortForm(pel::db::DataSet& rijen);

    pel::report::Report OverzichtArtikelQuickRep{QStringLiteral("Overzicht Plu's")};

private:
    pel::report::DataSetRowSource FRijen;
};
