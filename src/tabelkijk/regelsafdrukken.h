#pragma once
// Lines of text as a print job: each line at the left edge in the report font, one font height
// below the previous; a line that no longer fits goes on at the top of the next page.
#include "platform/report/printing.h"

#include <QFont>
#include <QStringList>

namespace pel::report {
struct PageSet;
}

pel::report::PageSet RegelsOpPaginas(const QStringList& regels, const QString& titel,
                                     const QFont& lettertype = QFont(QStringLiteral("Arial"), 10));

// One print job of the lines through the report output; no job for no lines.
void DrukRegelsAf(const QStringList& regels, const QString& titel,
                  const pel::report::PrintOptions& opties = {},
                  const QFont& lettertype = QFont(QStringLiteral("Arial"), 10));
