/*
 * Turns lines of text into report pages by making each line a row with one column, printed by a
 * detail band exactly one line high. DrukRegelsAf sends the pages that RegelsOpPaginas lays out to
 * the report output.
 */
#include "tabelkijk/regelsafdrukken.h"

#include "platform/report/report.h"
#include "platform/report/reportoutput.h"

pel::report::PageSet RegelsOpPaginas(const QStringList& regels, const QString& titel,
                                     const QFont& lettertype) {
    pel::report::Report report(titel);
    report.font = lettertype;
    // The font's line height in millimetres (points are 1/72 inch; a line takes 1.2 times the size).
    const double punten = lettertype.pointSizeF() > 0 ? lettertype.pointSizeF() : 10.0;
    // A font sized in pixels has no positive point size and counts as 10 points, which gives 10 *
    // 25.4 / 72 * 1.2, about 4.23 mm.
    const double regelHoogte = punten * 25.4 / 72.0 * 1.2;
    pel::report::Band& detail = report.detail();
    detail.height = regelHoogte;
    detail.addDataText(QStringLiteral("Regel"),
                       QRectF(0, 0, report.page.printableRect().width(), regelHoogte),
                       QStringLiteral("Regel"));
    std::vector<QVariantList> rijen;
    rijen.reserve(regels.size());
    for (const QString& regel : regels)
        rijen.push_back({regel});
    pel::report::VectorRowSource bron({QStringLiteral("Regel")}, std::move(rijen));
    // The report is given the address of a local row source, so the layout has to be made before
    // this function returns.
    report.setRowSource(&bron);
    return report.layout();
}

void DrukRegelsAf(const QStringList& regels, const QString& titel, const pel::report::PrintOptions& opties,
                  const QFont& lettertype) {
    if (regels.isEmpty())
        return;
    pel::report::reportOutput().print(RegelsOpPaginas(regels, titel, lettertype), opties);
}
