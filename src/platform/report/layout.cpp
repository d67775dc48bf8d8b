// Lays a report out into pages: the page header and (on page 1) the title on top of every page,
// then the column header, the flowing bands (group headers, details, group footers, summary) in
// one or more columns, and the page footer at the bottom. A band that does not fit moves to the
// next column or page; a band taller than an empty page is placed anyway, so layout always ends.
#include "platform/report/report.h"

#include "platform/text/format.h"

#include <QScopeGuard>
#include <algorithm>

namespace pel::report {

class LayoutRun {
public:
    LayoutRun(Report& r, LayoutObserver* observer) : r_(r), observer_(observer) {}
    PageSet run();

private:
    void startPage();
    void endPage();
    void newPage();
    void advance(); // next column, or next page after the last column
    // Prints a band and its children; flowing bands may break to a new column or page.
    void printBand(Band& band, bool flowing);
    void place(const Band& band, double x, double y);
    QString textOf(const Element& e);
    void collectFooterFields(const Band& band);
    void collectPrintables(const Band* band);
    void remember();
    void resetSums(int fromGroup);
    void addToSums();
    QVariant groupKey(const Group& g);

    void rowDone();

    Report& r_;
    LayoutObserver* observer_;
    qint64 rows_ = -1; // the source's row count; -1: unknown
    qint64 rowsDone_ = 0;
    int percent_ = 0;
    Context& ctx_ = r_.context_;
    PageSet out_;
    QRectF area_;       // inside the margins
    double bottom_ = 0; // lowest y a flowing band may reach
    double y_ = 0;
    double columnTop_ = 0;
    double columnWidth_ = 0;
    int column_ = 0;
    bool flowOnPage_ = false; // a flowing band printed on this page (or column)
    bool inPageFrame_ = false;
    QHash<QString, double> sums_; // by name, for expressions and sum texts
    std::vector<double*> sumSlots_;
    QHash<QString, QVariant> lastRow_;
    QStringList footerFields_;
    struct PageOfPages {
        std::size_t page, item;
        QString prefix;
        int number;
    };
    std::vector<PageOfPages> pageOfPages_;
    std::vector<Printable*> printables_;
    // The look of each element's items, per band in the order of its elements, made again when a
    // hook changes the element's name, font or picture. A report has a few bands, mostly the
    // detail band printing again and again: the band found last is tried first.
    using Looks = std::vector<QExplicitlySharedDataPointer<const ItemLook>>;
    Looks& looksOf(const Band& band);
    std::vector<std::pair<const Band*, Looks>> looks_;
    std::size_t lastLooks_ = 0;
};

PageSet LayoutRun::run() {
    out_.setup = r_.page;
    out_.title = r_.title;
    area_ = r_.page.printableRect();
    const double footer = r_.pageFooter_ ? r_.pageFooter_->height : 0.0;
    bottom_ = area_.bottom() - footer;
    const int columns = std::max(1, r_.columns);
    columnWidth_ = (area_.width() - (columns - 1) * r_.columnSpacing) / columns;

    ctx_ = Context();
    ctx_.report_ = &r_;
    ctx_.source_ = r_.source_;
    ctx_.sums_ = &sums_;
    ctx_.now_ = r_.fixedNow_ ? *r_.fixedNow_ : QDateTime::currentDateTime();
    for (const auto& s : r_.sums_)
        sums_.insert(s.name, 0.0);
    for (const auto& s : r_.sums_)
        sumSlots_.push_back(&sums_[s.name]); // QHash keeps its values in place while no key is added

    // Footers print after the cursor moved on: they see the last row of their group through a
    // copy of the fields the report's elements name (and the group fields), kept per row.
    if (!r_.groups_.empty() || r_.summary_) {
        for (const auto& g : r_.groups_) {
            if (!g->field.isEmpty())
                footerFields_ << g->field.toLower();
            collectFooterFields(g->header());
            collectFooterFields(g->footer());
        }
        for (const auto* band : {r_.detail_.get(), r_.summary_.get(), r_.title_.get(), r_.pageHeader_.get(),
                                 r_.columnHeader_.get(), r_.pageFooter_.get()})
            if (band)
                collectFooterFields(*band);
        for (const auto& s : r_.sums_)
            if (!s.field.isEmpty())
                footerFields_ << s.field.toLower();
        footerFields_ << r_.keepFields_;
        footerFields_.removeDuplicates();
    }

    for (const auto* band : {r_.title_.get(), r_.pageHeader_.get(), r_.columnHeader_.get(), r_.detail_.get(),
                             r_.summary_.get(), r_.pageFooter_.get()})
        collectPrintables(band);
    for (const auto& g : r_.groups_) {
        collectPrintables(&g->header());
        collectPrintables(&g->footer());
    }
    // Whatever ends the run, each component that was prepared is told it is over.
    std::size_t prepared = 0;
    const auto unprepare = qScopeGuard([&] {
        for (std::size_t i = 0; i < prepared; ++i)
            printables_[i]->unprepare();
    });
    for (; prepared < printables_.size(); ++prepared)
        printables_[prepared]->prepare();

    if (r_.beforePrint)
        r_.beforePrint(r_);
    out_.title = r_.title; // as the report's own handler may have set it for this run

    startPage();

    RowSource* src = r_.source_;
    const int groups = int(r_.groups_.size());
    std::vector<QVariant> keys(groups);
    bool any = false;
    if (src) {
        src->first();
        if (observer_)
            rows_ = src->rowCount();
        while (!src->eof()) {
            // The outermost group whose key changed: its footers and those inside it close,
            // then its header and those inside it open.
            int changed = groups;
            std::vector<QVariant> now(groups);
            for (int g = 0; g < groups; ++g) {
                now[g] = groupKey(*r_.groups_[g]);
                if (changed == groups && (!any || now[g] != keys[g]))
                    changed = g;
            }
            if (any && changed < groups) {
                ctx_.lastRow_ = &lastRow_;
                for (int g = groups - 1; g >= changed; --g)
                    printBand(r_.groups_[g]->footer(), true);
                ctx_.lastRow_ = nullptr;
            }
            for (int g = changed; g < groups; ++g) {
                resetSums(g);
                Band& header = r_.groups_[g]->header();
                if (header.forceNewPage && flowOnPage_)
                    newPage();
                printBand(header, true);
            }
            keys = std::move(now);
            any = true;

            if (r_.detail_) {
                const int before = ctx_.detail_;
                printBand(*r_.detail_, true);
                if (ctx_.detail_ != before)
                    addToSums();
            } else {
                addToSums();
            }
            remember();
            src->next();
            rowDone();
        }
    }

    ctx_.lastRow_ = &lastRow_;
    if (any)
        for (int g = groups - 1; g >= 0; --g)
            printBand(r_.groups_[g]->footer(), true);
    if (r_.summary_) {
        if (r_.summary_->forceNewPage && flowOnPage_)
            newPage();
        printBand(*r_.summary_, true);
    }
    ctx_.lastRow_ = nullptr;
    endPage();

    const QString total = QString::number(out_.pages.size());
    for (const auto& p : pageOfPages_)
        out_.pages[p.page].items[p.item].text =
            p.prefix + QString::number(p.number) + QStringLiteral(" van ") + total;
    ctx_.source_ = nullptr;
    ctx_.sums_ = nullptr;
    if (observer_ && percent_ < 100)
        observer_->progress(100);
    return std::move(out_);
}

void LayoutRun::rowDone() {
    ++rowsDone_;
    if (!observer_ || rows_ <= 0)
        return;
    const int percent = int(std::min<qint64>(100, rowsDone_ * 100 / rows_));
    if (percent > percent_) {
        percent_ = percent;
        observer_->progress(percent);
    }
}

void LayoutRun::collectFooterFields(const Band& band) {
    for (const Element& e : band.elements())
        if ((e.kind == ElementKind::DataText || e.kind == ElementKind::CheckBox) && !e.field.isEmpty())
            footerFields_ << e.field.toLower();
    for (const auto& child : band.children())
        collectFooterFields(*child);
}

void LayoutRun::collectPrintables(const Band* band) {
    if (!band)
        return;
    for (const Element& e : band->elements())
        if (e.printable &&
            std::find(printables_.begin(), printables_.end(), e.printable) == printables_.end())
            printables_.push_back(e.printable);
    for (const auto& child : band->children())
        collectPrintables(child.get());
}

void LayoutRun::remember() {
    for (const QString& f : std::as_const(footerFields_))
        lastRow_.insert(f, r_.source_->value(f));
}

void LayoutRun::resetSums(int fromGroup) {
    for (std::size_t i = 0; i < r_.sums_.size(); ++i)
        if (r_.sums_[i].group >= fromGroup)
            *sumSlots_[i] = 0.0;
}

void LayoutRun::addToSums() {
    for (std::size_t i = 0; i < r_.sums_.size(); ++i) {
        const auto& s = r_.sums_[i];
        *sumSlots_[i] += ctx_.value(s.field).toDouble();
    }
}

QVariant LayoutRun::groupKey(const Group& g) {
    return ctx_.value(g.field);
}

void LayoutRun::startPage() {
    const std::size_t previous = out_.pages.empty() ? 0 : out_.pages.back().items.size();
    out_.pages.emplace_back();
    out_.pages.back().items.reserve(previous); // pages of a report are much alike
    ctx_.page_ = int(out_.pages.size());
    y_ = area_.top();
    column_ = 0;
    inPageFrame_ = true;
    if (r_.pageHeader_)
        printBand(*r_.pageHeader_, false);
    if (ctx_.page_ == 1 && r_.title_)
        printBand(*r_.title_, false);
    if (r_.columnHeader_)
        printBand(*r_.columnHeader_, false);
    inPageFrame_ = false;
    columnTop_ = y_;
    flowOnPage_ = false;
}

void LayoutRun::endPage() {
    if (r_.pageFooter_) {
        y_ = area_.bottom() - r_.pageFooter_->height;
        inPageFrame_ = true;
        printBand(*r_.pageFooter_, false);
        inPageFrame_ = false;
    }
    if (observer_)
        observer_->pageFinished(out_.setup, out_.pages.back(), int(out_.pages.size()));
}

void LayoutRun::newPage() {
    endPage();
    startPage();
}

void LayoutRun::advance() {
    if (column_ + 1 < std::max(1, r_.columns)) {
        ++column_;
        y_ = columnTop_;
        flowOnPage_ = false;
    } else {
        newPage();
    }
}

void LayoutRun::printBand(Band& band, bool flowing) {
    if (!band.enabled)
        return;
    if (band.beforePrint && !band.beforePrint(band))
        return;
    if (band.kind() == BandKind::Detail)
        ++ctx_.detail_;
    const double h = std::max(0.0, band.height);
    double x = area_.left();
    if (flowing) {
        if (y_ + h > bottom_ + 1e-9 && flowOnPage_)
            advance();
        x += column_ * (columnWidth_ + r_.columnSpacing);
    }
    place(band, x, y_);
    y_ += h;
    if (flowing)
        flowOnPage_ = true;
    for (const auto& child : band.children())
        printBand(*child, flowing);
    if (band.afterPrint)
        band.afterPrint(band);
}

namespace {

bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool looksAlike(const ItemLook& look, const Element& e, const QFont& font) {
    return sameText(look.name, e.name) && look.font == font && look.font.resolveMask() == font.resolveMask() &&
           (e.kind == ElementKind::Picture ? look.picture.cacheKey() == e.picture.cacheKey() : look.picture.isNull());
}

} // namespace

LayoutRun::Looks& LayoutRun::looksOf(const Band& band) {
    if (lastLooks_ < looks_.size() && looks_[lastLooks_].first == &band)
        return looks_[lastLooks_].second;
    lastLooks_ = 0;
    while (lastLooks_ < looks_.size() && looks_[lastLooks_].first != &band)
        ++lastLooks_;
    if (lastLooks_ == looks_.size())
        looks_.emplace_back(&band, Looks());
    return looks_[lastLooks_].second;
}

void LayoutRun::place(const Band& band, double x, double y) {
    Page& page = out_.pages.back();
    Looks& looks = looksOf(band);
    if (looks.size() < band.elements().size())
        looks.resize(band.elements().size());
    auto look = looks.begin();
    for (const Element& e : band.elements()) {
        auto& elementLook = *look++;
        if (!e.enabled)
            continue;
        const QFont& font = e.font ? *e.font : r_.font;
        if (!elementLook || !looksAlike(*elementLook, e, font)) {
            auto made = new ItemLook;
            made->name = e.name;
            made->font = font;
            if (e.kind == ElementKind::Picture)
                made->picture = e.picture;
            elementLook.reset(made);
        }
        Item& item = page.items.emplace_back(ItemKind::Text, elementLook, e.rect.translated(x, y), e.alignment,
                                             e.penWidth);
        switch (e.kind) {
        case ElementKind::Shape:
            item.kind = e.shape == ShapeKind::Rectangle ? ItemKind::Rectangle : ItemKind::Line;
            if (e.shape == ShapeKind::HorizontalLine) // a line through the middle of the shape
                item.rect = QRectF(item.rect.left(), item.rect.center().y(), item.rect.width(), 0);
            else if (e.shape == ShapeKind::VerticalLine)
                item.rect = QRectF(item.rect.center().x(), item.rect.top(), 0, item.rect.height());
            break;
        case ElementKind::Picture:
            item.kind = ItemKind::Picture;
            break;
        case ElementKind::CheckBox: {
            item.kind = ItemKind::CheckBox;
            if (e.field.isEmpty()) {
                item.checked = e.checked;
            } else {
                // Only a Boolean value can tick the box; anything else leaves it empty.
                const QVariant v = ctx_.value(e.field);
                item.checked = v.typeId() == QMetaType::Bool && v.toBool();
            }
            break;
        }
        default:
            if (e.kind == ElementKind::Label) // most items of a long report: shared, not made
                item.text = e.text;
            else
                item.text = textOf(e);
            if (e.kind == ElementKind::SystemData && e.system == SystemField::PageOfPages)
                pageOfPages_.push_back({out_.pages.size() - 1, page.items.size() - 1, e.text, ctx_.page_});
            break;
        }
        if (e.printable)
            e.printable->print(item, ctx_);
    }
}

QString LayoutRun::textOf(const Element& e) {
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::DataText:
        return formatValue(ctx_.value(e.field), e.mask);
    case ElementKind::Expression:
        return e.expression ? e.expression(ctx_) : QString();
    case ElementKind::SumText:
        return formatValue(ctx_.sum(e.field), e.mask);
    case ElementKind::SystemData:
        switch (e.system) {
        case SystemField::PageNumber:
            return e.text + QString::number(ctx_.page_);
        case SystemField::PageOfPages:
            return e.text; // completed when the page count is known
        case SystemField::Date:
            return e.text + text::dateToStr(ctx_.now_.date());
        case SystemField::Time:
            return e.text + text::formatTime(QStringLiteral("hh:mm"), ctx_.now_.time());
        case SystemField::DateTime:
            return e.text + text::dateToStr(ctx_.now_.date()) + QLatin1Char(' ') +
                   text::formatTime(QStringLiteral("hh:mm"), ctx_.now_.time());
        case SystemField::ReportTitle:
            return e.text + r_.title;
        case SystemField::DetailNumber:
            return e.text + QString::number(ctx_.detail_);
        }
        return {};
    default:
        return {};
    }
}

PageSet Report::layout() {
    return layout(nullptr);
}

PageSet Report::layout(LayoutObserver* observer) {
    LayoutRun run(*this, observer);
    return run.run();
}

} // namespace pel::report
