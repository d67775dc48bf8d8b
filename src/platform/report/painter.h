#pragma once
// Painting a page set: onto any QPainter (preview, printer), into an image, or into a PDF file.
#include "platform/report/pageset.h"

#include <QImage>
#include <QString>

class QPainter;

namespace pel::report {

// Paints one page; dotsPerMm maps the page's millimetres onto the painter's device, whose own
// resolution sizes the fonts (so pass the device's logical dpi / 25.4).
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);

// The page as an image at the given resolution, on white paper.
QImage renderPage(const PageSet& pages, int index, double dpi);

// Writes every page into a PDF file; throws ReportError with a Dutch message when the file
// cannot be written.
void writePdf(const PageSet& pages, const QString& path);

} // namespace pel::report
