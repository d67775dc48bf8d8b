#include "platform/report/pageset.h"

#include <algorithm>

namespace pel::report {

QSizeF PageSetup::paperSize() const {
    const QSizeF s = QPageSize(size).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QRectF PageSetup::printableRect() const {
    const QSizeF s = paperSize();
    return QRectF(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
                  s.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const {
    return QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

struct Piece {
    QRectF rect;
    QString text;
};

} // namespace

QStringList Page::textLines() const {
    std::vector<Piece> pieces;
    for (const Item& item : items) {
        if (item.kind == ItemKind::Text && !item.text.isEmpty())
            pieces.push_back({item.rect, item.text});
        else if (item.kind == ItemKind::CheckBox)
            pieces.push_back({item.rect, item.checked ? QStringLiteral("[X]") : QStringLiteral("[ ]")});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.rect.center().y() < b.rect.center().y();
    });

    // Pieces whose vertical centres lie within half a text height of the line's first piece share
    // its line; texts of one band row differ in height but are centred alike.
    QStringList lines;
    std::size_t i = 0;
    while (i < pieces.size()) {
        const Piece& first = pieces[i];
        std::vector<const Piece*> line{&first};
        std::size_t j = i + 1;
        for (; j < pieces.size(); ++j) {
            const double tolerance = std::min(first.rect.height(), pieces[j].rect.height()) / 2.0;
            if (pieces[j].rect.center().y() - first.rect.center().y() >= tolerance)
                break;
            line.push_back(&pieces[j]);
        }
        std::stable_sort(line.begin(), line.end(),
                         [](const Piece* a, const Piece* b) { return a->rect.left() < b->rect.left(); });
        QStringList texts;
        for (const Piece* p : line)
            texts << p->text;
        lines << texts.join(QLatin1Char(' '));
        i = j;
    }
    return lines;
}

std::vector<const Item*> Page::itemsNamed(const QString& name) const {
    std::vector<const Item*> found;
    for (const Item& item : items)
        if (item.name() == name)
            found.push_back(&item);
    return found;
}

QStringList PageSet::textLines() const {
    QStringList lines;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            lines << QStringLiteral("\f");
        lines << pages[p].textLines();
    }
    return lines;
}

} // namespace pel::report
