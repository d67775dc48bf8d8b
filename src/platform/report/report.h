#pragma once
// Banded reports. A report is a set of bands (title, page header, column header, group headers and
// footers, detail, summary, page footer, and child bands that follow their parent) holding
// elements: labels, data texts bound to a field with a format mask, expressions, system data,
// running sums, shapes, pictures and check boxes. layout() runs the report over its row source
// and returns the page set; each report of the system is a small class that builds its bands in
// its constructor and binds its handlers to the bands' before-print hooks.
#include "platform/report/pageset.h"
#include "platform/report/printing.h"
#include "platform/report/reportoutput.h"
#include "platform/report/rowsource.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QWidget;

namespace pel::report {

// A fault in a report's definition or output; message() is a Dutch text for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class Report;
class Band;

// What expressions and hooks can read while a report runs.
class Context {
public:
    // The current row's field value; in group footers and the summary, that of the group's (or
    // report's) last row for the fields that the report's elements name or it keeps for footers
    // (Report::keepFieldsForFooters).
    QVariant value(const QString& field) const;
    double sum(const QString& name) const; // a running sum; throws ReportError when unknown
    int pageNumber() const { return page_; }
    int detailNumber() const { return detail_; } // details printed so far
    QDateTime printDateTime() const { return now_; }
    const Report& report() const { return *report_; }

private:
    friend class LayoutRun;
    friend class Report;
    const Report* report_ = nullptr;
    RowSource* source_ = nullptr;
    const QHash<QString, QVariant>* lastRow_ = nullptr; // set while footers print
    const QHash<QString, double>* sums_ = nullptr;
    int page_ = 0;
    int detail_ = 0;
    QDateTime now_;
};

// A component of a report that draws an element itself (a check box bound to a field of its own
// data set): told when each run begins and ends, and asked to finish its item each time its band
// prints. Not owned by the element; it must outlive the report's runs.
class Printable {
public:
    virtual ~Printable() = default;
    virtual void prepare() {}
    virtual void print(Item& item, const Context& context) = 0;
    virtual void unprepare() {}
};

enum class ElementKind { Label, DataText, Expression, SystemData, SumText, Shape, Picture, CheckBox };
enum class SystemField { PageNumber, PageOfPages, Date, Time, DateTime, ReportTitle, DetailNumber };
enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF rect;   // mm, from the band's top-left corner
    QString text;  // a label's caption; the text before system data
    QString field; // data text and check box: the field; sum text: the sum's name
    QString mask;  // format mask of data texts and sums (number or date patterns)
    std::function<QString(const Context&)> expression;
    SystemField system = SystemField::PageNumber;
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2; // mm
    QImage picture;
    bool checked = false;      // a check box without a field
    std::optional<QFont> font; // the report's font when not set
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool enabled = true;
    Printable* printable = nullptr; // finishes the item when set

    Element& setFont(const QFont& f) {
        font = f;
        return *this;
    }
    Element& alignRight() {
        alignment = Qt::AlignRight | Qt::AlignVCenter;
        return *this;
    }
    Element& alignCenter() {
        alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        return *this;
    }
};

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter,
    Child
};

class Band {
public:
    Band(BandKind kind, QString name, double height) : kind_(kind), name(std::move(name)), height(height) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }

    Element& addLabel(const QString& name, const QRectF& rect, const QString& text);
    Element& addDataText(const QString& name, const QRectF& rect, const QString& field,
                         const QString& mask = {});
    Element& addExpression(const QString& name, const QRectF& rect,
                           std::function<QString(const Context&)> expr);
    Element& addSystemData(const QString& name, const QRectF& rect, SystemField what,
                           const QString& prefix = {});
    Element& addSumText(const QString& name, const QRectF& rect, const QString& sum,
                        const QString& mask = {});
    Element& addShape(const QString& name, const QRectF& rect, ShapeKind shape, double penWidth = 0.2);
    Element& addPicture(const QString& name, const QRectF& rect, const QImage& picture);
    Element& addCheckBox(const QString& name, const QRectF& rect, const QString& field = {});

    Element& element(const QString& name); // throws ReportError when the band has none of that name
    std::deque<Element>& elements() { return elements_; }
    const std::deque<Element>& elements() const { return elements_; }

    // A band printed right after this one whenever this one prints.
    Band& addChild(const QString& name, double height);
    const std::vector<std::unique_ptr<Band>>& children() const { return children_; }

private:
    Element& add(Element e);

    BandKind kind_;
    std::deque<Element> elements_; // a deque keeps references to elements valid as more are added
    std::vector<std::unique_ptr<Band>> children_;

public:
    QString name;
    double height; // mm; a hook may change it
    bool enabled = true;
    bool forceNewPage = false; // group header or summary: begin on a fresh page
    // Called each time before the band prints; it may change elements, or return false so that
    // the band does not print (a suppressed detail adds nothing to the running sums).
    std::function<bool(Band&)> beforePrint;
    // Called each time after the band and its children printed (not when beforePrint kept it
    // from printing): a group footer zeroes its report's group totals here.
    std::function<void(Band&)> afterPrint;
};

// A group break on a field, with its header and footer band.
class Group {
public:
    Group(QString name, QString field);
    QString name;
    QString field;
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }

private:
    Band header_;
    Band footer_;
};

class Report {
public:
    explicit Report(QString title = {});
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;
    PageSetup page;
    QFont font{QStringLiteral("Arial"), 10};
    int columns = 1;            // detail columns, filled top to bottom, then left to right
    double columnSpacing = 0.0; // mm

    // The bands, made on first use; a band never asked for is not part of the report.
    Band& titleBand();
    Band& pageHeader();
    Band& columnHeader();
    Band& detail();
    Band& summary();
    Band& pageFooter();

    // Groups nest in the order added: the first is the outermost.
    Group& addGroup(const QString& name, const QString& field);
    Group& group(const QString& name);

    // An element of any band by name (the first found, title to page footer, groups and child
    // bands included); throws ReportError when no band has it. Report-start hooks fill labels so.
    Element& element(const QString& name);

    // A running sum of a field over the printed details; it restarts with every new group of
    // resetGroup (or runs over the whole report when that is empty).
    void addSum(const QString& name, const QString& field, const QString& resetGroup = {});

    // Report start, before anything prints: a report sets its labels and zeroes its own totals
    // here, so that every run (also printing again from the preview) starts afresh.
    std::function<void(Report&)> beforePrint;

    // The rows (not owned); without a source the detail band never prints.
    void setRowSource(RowSource* source) { source_ = source; }
    RowSource* rowSource() const { return source_; }

    // Fields that expressions of group footers and the summary read, besides those that the
    // report's elements name: footers see their values of the group's last row.
    void keepFieldsForFooters(const QStringList& fields) {
        for (const QString& f : fields)
            keepFields_ << f.toLower();
    }

    // The date and time system data print; the current time when not set.
    void setPrintDateTime(const QDateTime& when) { fixedNow_ = when; }

    // Context of the run in progress, for hooks and expressions.
    const Context& context() const { return context_; }

    PageSet layout();
    // The same, telling the observer (when not null) of every page and the progress on the way.
    PageSet layout(LayoutObserver* observer);

    // Printer and paper bin for print() and for printing from the preview.
    PrintOptions printOptions;
    // Runs right before each print (print() and printing from the preview, not the preview
    // itself): a report chooses its printer and bin here, so that a printer that has gone is
    // noticed when it is printed to.
    std::function<void(Report&)> printerSetup;
    bool previewMaximised = false;
    // When set, preview() hands its request here instead of to the report output, without pages
    // but with its producer (PreviewRequest::produce): a window of the program's own that shows
    // itself and then takes the pages as the layout makes them.
    std::function<void(PreviewRequest)> previewHandler;

    // Shows the report through the current report output (see reportoutput.h); printing from the
    // preview runs the report again while this report exists.
    void preview(bool modal = true, QWidget* parent = nullptr);
    void print(); // printerSetup, then printOptions
    void print(const PrintOptions& options);

private:
    friend class LayoutRun;
    friend class Context;

    struct Sum {
        QString name;
        QString field;
        int group = -1; // index of the reset group; -1: the whole report
    };
    int groupIndex(const QString& name) const;

    std::unique_ptr<Band> title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<Sum> sums_;
    RowSource* source_ = nullptr;
    QStringList keepFields_;
    std::optional<QDateTime> fixedNow_;
    Context context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The text a value prints as with a mask: numbers through the number patterns ("0.00",
// "###,###,##0.00", sections "pos;neg;zero"), dates and times through the date patterns, texts as
// they are; without a mask the plain Dutch form. A null value prints nothing.
QString formatValue(const QVariant& value, const QString& mask);

} // namespace pel::report
