/*
 * Draws the items of a page with a QPainter, scaling millimetres to device dots by one factor k.
 * paintPage does the drawing for every target; renderPage wraps it for an image and writePdf for a
 * PDF file, each deriving k from its resolution as dpi / 25.4. Font sizes are not scaled by k but
 * follow the device's own resolution, so both must describe the same dpi or texts and boxes drift
 * apart.
 */
#include "platform/report/painter.h"

#include "platform/report/report.h"

#include <QPainter>
#include <QPdfWriter>

namespace pel::report {

namespace {

QRectF toDevice(const QRectF& mm, double k) {
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

QPen penOf(const Item& item, double k) {
    QPen pen(Qt::black);
    // A pen is at least one dot wide, so thin lines stay visible on a screen: 0.2 mm is 0.76 dots
    // at 96 dpi and becomes 1, while at 600 dpi it is about 4.7 and stays so.
    pen.setWidthF(std::max(1.0, item.penWidth * k));
    return pen;
}

} // namespace

// Items are painted in their stored order, so a later one covers an earlier one where they
// overlap. The save and restore pair gives the caller its own pen, brush and font back.
void paintPage(QPainter& painter, const Page& page, double k) {
    painter.save();
    // Without a brush, rectangles and check boxes are outlines only and leave what was painted
    // beneath them visible.
    painter.setBrush(Qt::NoBrush);
    for (const Item& item : page.items) {
        const QRectF r = toDevice(item.rect, k);
        switch (item.kind) {
        case ItemKind::Text:
            if (item.text.isEmpty())
                break;
            painter.setPen(Qt::black);
            painter.setFont(item.font());
            // Texts are not cut at their rectangle: like auto-sized labels they may run past it.
            painter.drawText(r, int(item.alignment) | Qt::TextSingleLine | Qt::TextDontClip, item.text);
            break;
        case ItemKind::Line:
            painter.setPen(penOf(item, k));
            // A line is the diagonal of its rectangle: height 0 gives a horizontal line, width 0 a
            // vertical one.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Rectangle:
            painter.setPen(penOf(item, k));
            painter.drawRect(r);
            break;
        case ItemKind::Picture:
            // The image is stretched to fill the rectangle, whatever its own proportions.
            if (!item.picture().isNull())
                painter.drawImage(r, item.picture());
            break;
        case ItemKind::CheckBox:
            painter.setPen(penOf(item, k));
            painter.drawRect(r);
            if (item.checked) {
                painter.drawLine(r.topLeft(), r.bottomRight());
                painter.drawLine(r.bottomLeft(), r.topRight());
            }
            break;
        }
    }
    painter.restore();
}

QImage renderPage(const PageSet& pages, int index, double dpi) {
    // A4 at 96 dpi has k of about 3.78 and becomes an image of 794 by 1123 pixels.
    const double k = dpi / 25.4;
    const QSizeF mm = pages.setup.paperSize();
    QImage image(QSize(qRound(mm.width() * k), qRound(mm.height() * k)), QImage::Format_RGB32);
    // The image's resolution sizes the fonts given in points.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // An index outside the set gives a blank white sheet rather than an error.
    if (index >= 0 && index < pages.pageCount()) {
        // The painter lives in this inner block so that it has finished with the image before the
        // image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintPage(painter, pages.pages[std::size_t(index)], k);
    }
    return image;
}

void writePdf(const PageSet& pages, const QString& path) {
    QPdfWriter writer(path);
    // Paper and resolution are set before painting begins, so that they hold from the first page
    // on.
    writer.setPageLayout(pages.setup.pageLayout());
    writer.setResolution(600);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Pelmora"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Het bestand '%1' kan niet worden geschreven.").arg(path));
    const double k = writer.resolution() / 25.4;
    for (int i = 0; i < pages.pageCount(); ++i) {
        // Beginning to paint already opens the first page, so a new one is started only before the
        // second and later pages.
        if (i > 0)
            writer.newPage();
        paintPage(painter, pages.pages[std::size_t(i)], k);
    }
    // Ending the painter completes the file, which has to happen before the check below looks at
    // it.
    painter.end();
    // QPdfWriter reports no write errors; a file that is not there afterwards was not written.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw ReportError(QStringLiteral("Het bestand '%1' kan niet worden geschreven.").arg(path));
}

} // namespace pel::report
