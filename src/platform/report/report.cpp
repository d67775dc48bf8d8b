#include "platform/report/report.h"

#include "platform/report/reportoutput.h"
#include "platform/text/format.h"

namespace pel::report {

// --- Context

QVariant Context::value(const QString& field) const {
    if (lastRow_) {
        auto it = lastRow_->constFind(field.toLower());
        if (it != lastRow_->constEnd())
            return *it;
    }
    return source_ && !source_->eof() ? source_->value(field) : QVariant();
}

double Context::sum(const QString& name) const {
    if (sums_) {
        auto it = sums_->constFind(name);
        if (it != sums_->constEnd())
            return *it;
    }
    throw ReportError(QStringLiteral("Het rapport kent geen totaal '%1'.").arg(name));
}

// --- Band

namespace {

Element newElement(ElementKind kind, const QString& name, const QRectF& rect) {
    Element e;
    e.kind = kind;
    e.name = name;
    e.rect = rect;
    return e;
}

} // namespace

Element& Band::add(Element e) {
    elements_.push_back(std::move(e));
    return elements_.back();
}

Element& Band::addLabel(const QString& name, const QRectF& rect, const QString& text) {
    Element e = newElement(ElementKind::Label, name, rect);
    e.text = text;
    return add(std::move(e));
}

Element& Band::addDataText(const QString& name, const QRectF& rect, const QString& field,
                           const QString& mask) {
    Element e = newElement(ElementKind::DataText, name, rect);
    e.field = field;
    e.mask = mask;
    return add(std::move(e));
}

Element& Band::addExpression(const QString& name, const QRectF& rect,
                             std::function<QString(const Context&)> expr) {
    Element e = newElement(ElementKind::Expression, name, rect);
    e.expression = std::move(expr);
    return add(std::move(e));
}

Element& Band::addSystemData(const QString& name, const QRectF& rect, SystemField what,
                             const QString& prefix) {
    Element e = newElement(ElementKind::SystemData, name, rect);
    e.system = what;
    e.text = prefix;
    return add(std::move(e));
}

Element& Band::addSumText(const QString& name, const QRectF& rect, const QString& sum, const QString& mask) {
    Element e = newElement(ElementKind::SumText, name, rect);
    e.field = sum;
    e.mask = mask;
    return add(std::move(e));
}

Element& Band::addShape(const QString& name, const QRectF& rect, ShapeKind shape, double penWidth) {
    Element e = newElement(ElementKind::Shape, name, rect);
    e.shape = shape;
    e.penWidth = penWidth;
    return add(std::move(e));
}

Element& Band::addPicture(const QString& name, const QRectF& rect, const QImage& picture) {
    Element e = newElement(ElementKind::Picture, name, rect);
    e.picture = picture;
    return add(std::move(e));
}

Element& Band::addCheckBox(const QString& name, const QRectF& rect, const QString& field) {
    Element e = newElement(ElementKind::CheckBox, name, rect);
    e.field = field;
    return add(std::move(e));
}

Element& Band::element(const QString& name) {
    for (Element& e : elements_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    throw ReportError(QStringLiteral("De band '%1' heeft geen element '%2'.").arg(this->name, name));
}

Band& Band::addChild(const QString& name, double height) {
    children_.push_back(std::make_unique<Band>(BandKind::Child, name, height));
    return *children_.back();
}

// --- Group

Group::Group(QString name, QString field)
    : name(std::move(name)), field(std::move(field)),
      header_(BandKind::GroupHeader, this->name + QStringLiteral("Header"), 5.0),
      footer_(BandKind::GroupFooter, this->name + QStringLiteral("Footer"), 5.0) {}

// --- Report

Report::Report(QString title) : title(std::move(title)) {}

Report::~Report() {
    *alive_ = false;
}

namespace {

Band& made(std::unique_ptr<Band>& band, BandKind kind, const char* name) {
    if (!band)
        band = std::make_unique<Band>(kind, QString::fromLatin1(name), 5.0);
    return *band;
}

} // namespace

Band& Report::titleBand() {
    return made(title_, BandKind::Title, "Title");
}
Band& Report::pageHeader() {
    return made(pageHeader_, BandKind::PageHeader, "PageHeader");
}
Band& Report::columnHeader() {
    return made(columnHeader_, BandKind::ColumnHeader, "ColumnHeader");
}
Band& Report::detail() {
    return made(detail_, BandKind::Detail, "Detail");
}
Band& Report::summary() {
    return made(summary_, BandKind::Summary, "Summary");
}
Band& Report::pageFooter() {
    return made(pageFooter_, BandKind::PageFooter, "PageFooter");
}

Group& Report::addGroup(const QString& name, const QString& field) {
    groups_.push_back(std::make_unique<Group>(name, field));
    return *groups_.back();
}

int Report::groupIndex(const QString& name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

ReportError noSuchGroup(const QString& name) {
    return ReportError(QStringLiteral("Het rapport heeft geen groep '%1'.").arg(name));
}

} // namespace

Group& Report::group(const QString& name) {
    const int i = groupIndex(name);
    if (i < 0)
        throw noSuchGroup(name);
    return *groups_[i];
}

namespace {

Element* findIn(Band* band, const QString& name) {
    if (!band)
        return nullptr;
    for (Element& e : band->elements())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    for (const auto& child : band->children())
        if (Element* e = findIn(child.get(), name))
            return e;
    return nullptr;
}

} // namespace

Element& Report::element(const QString& name) {
    std::vector<Band*> bands{title_.get(), pageHeader_.get(), columnHeader_.get()};
    for (const auto& g : groups_)
        bands.push_back(&g->header());
    bands.push_back(detail_.get());
    for (const auto& g : groups_)
        bands.push_back(&g->footer());
    bands.push_back(summary_.get());
    bands.push_back(pageFooter_.get());
    for (Band* band : bands)
        if (Element* e = findIn(band, name))
            return *e;
    throw ReportError(QStringLiteral("Het rapport heeft geen element '%1'.").arg(name));
}

void Report::addSum(const QString& name, const QString& field, const QString& resetGroup) {
    int g = -1;
    if (!resetGroup.isEmpty()) {
        g = groupIndex(resetGroup);
        if (g < 0)
            throw noSuchGroup(resetGroup);
    }
    sums_.push_back({name, field, g});
}

void Report::preview(bool modal, QWidget* parent) {
    PreviewRequest request;
    std::weak_ptr<bool> alive = alive_;
    if (previewHandler)
        request.produce = [this, alive](LayoutObserver* observer) {
            if (alive.expired() || !*alive.lock())
                return PageSet();
            return layout(observer);
        };
    else
        request.pages = layout();
    request.caption = title;
    request.modal = modal;
    request.parent = parent;
    request.maximised = previewMaximised;
    request.printOptions = printOptions;
    // Printing from the preview runs the report again (fresh totals) while the report exists;
    // once it is gone the preview prints the pages it shows.
    request.relayout = [this, alive]() -> std::optional<PageSet> {
        if (alive.expired() || !*alive.lock())
            return std::nullopt;
        return layout();
    };
    request.printSetup = [this, alive, fixed = printOptions]() {
        if (alive.expired() || !*alive.lock())
            return fixed;
        if (printerSetup)
            printerSetup(*this);
        return printOptions;
    };
    if (previewHandler)
        previewHandler(std::move(request));
    else
        reportOutput().preview(std::move(request));
}

void Report::print() {
    if (printerSetup)
        printerSetup(*this);
    print(printOptions);
}

void Report::print(const PrintOptions& options) {
    reportOutput().print(layout(), options);
}

// --- Formatting

QString formatValue(const QVariant& value, const QString& mask) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return mask.isEmpty() ? text::dateToStr(value.toDate()) : text::formatDate(mask, value.toDate());
    case QMetaType::QTime:
        return mask.isEmpty() ? text::formatTime(QStringLiteral("hh:mm:ss"), value.toTime())
                              : text::formatTime(mask, value.toTime());
    case QMetaType::QDateTime:
        return mask.isEmpty()
                   ? text::formatDateTime(QStringLiteral("dd-mm-yyyy hh:mm:ss"), value.toDateTime())
                   : text::formatDateTime(mask, value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return mask.isEmpty() ? value.toString() : text::formatFloat(mask, value.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return mask.isEmpty() ? text::floatToStr(value.toDouble())
                              : text::formatFloat(mask, value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace pel::report
