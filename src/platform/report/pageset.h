#pragma once
// A laid-out report: pages of positioned items in millimetres from the paper's top-left corner.
// The same page set is painted on the preview, a printer or a PDF file, and rendered as plain text
// for tests.
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <vector>

namespace pel::report {

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm

    QSizeF paperSize() const;       // mm, turned for landscape
    QRectF printableRect() const;   // mm, inside the margins
    QPageLayout pageLayout() const; // zero margins: items carry their own positions
};

enum class ItemKind : quint8 { Text, Line, Rectangle, Picture, CheckBox };

// What the items of one element have in common while a report is laid out: its name, font and
// (for a picture) image, held once for them all.
struct ItemLook : QSharedData {
    QString name;
    QFont font;
    QImage picture; // pictures only
};

// A report holds an item per printed element, tens of thousands for a long list: an item carries
// its place, text and the few things a hook or component may set per item, and shares its
// element's look with the other items of that element.
struct Item {
    Item(ItemKind kind, const QExplicitlySharedDataPointer<const ItemLook>& look, const QRectF& rect,
         Qt::Alignment alignment, double penWidth)
        : kind(kind), alignment(alignment), penWidth(penWidth), rect(rect), look_(look) {}

    const QString& name() const { return look_->name; } // the element that printed it
    const QFont& font() const { return look_->font; }
    const QImage& picture() const { return look_->picture; } // null but for pictures

    ItemKind kind = ItemKind::Text;
    bool checked = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double penWidth = 0.2; // mm, shapes and check boxes
    QRectF rect;           // mm
    QString text;

private:
    QExplicitlySharedDataPointer<const ItemLook> look_;
};

struct Page {
    std::vector<Item> items;

    // One entry per printed line, top to bottom; the texts of a line left to right, joined by a
    // space. Check boxes read "[X]" or "[ ]"; shapes and pictures print no text.
    QStringList textLines() const;
    // The items an element printed on this page, in printing order.
    std::vector<const Item*> itemsNamed(const QString& name) const;
};

struct PageSet {
    PageSetup setup;
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Every page's lines; a page after the first begins with a form feed line ("\f").
    QStringList textLines() const;
};

// Told while a report is laid out, so that a preview can show the pages as they are produced.
class LayoutObserver {
public:
    virtual ~LayoutObserver() = default;
    // Page `number` (1, 2, ...) is complete. Texts that give the page count ("Pagina 1 van 3")
    // have it only in the page set that the layout returns.
    virtual void pageFinished(const PageSetup& setup, const Page& page, int number) = 0;
    // The share of the rows laid out so far (0 to 100), each time it grows, when the rows' count
    // is known; 100 when the layout ends.
    virtual void progress(int percent) { (void)percent; }
};

} // namespace pel::report
