/*
 * Builds a dialog around a PageView: a tool bar above it, a status line below it, and printing of
 * the pages it holds. The zoom and page buttons are connected straight to the view's slots, and
 * the window learns of a page change only through the view's pageChanged signal, which it passes
 * on after updating the status text. The view holds the only copy of the pages; the stored request
 * keeps the rest, such as the relayout function and what the print options are made from.
 */
#include "platform/report/previewwindow.h"

#include "platform/report/report.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/screenfit.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace pel::report {

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    pel::ui::resizeWithinScreen(*this, QSize(900, 700)); // maximised where a window manager does it
    pel::ui::keepOnScreen(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The view is made before the buttons because the connections below need it as their receiver;
    // it joins the layout later, beneath the tool bar.
    view_ = new PageView(this);
    toolBar_ = new QToolBar(this);
    layout->addWidget(toolBar_);
    connect(addButton("WholePageButton", tr("Hele pagina"), QStringLiteral("Hele pagina bekijken")),
            &QToolButton::clicked, view_, &PageView::zoomWholePage);
    connect(addButton("Zoom100Button", QStringLiteral("100 %"), QStringLiteral("100 %")),
            &QToolButton::clicked, view_, &PageView::zoom100);
    connect(
        addButton("PageWidthButton", QStringLiteral("Breedte"), QStringLiteral("Beeldvullend in de breedte")),
        &QToolButton::clicked, view_, &PageView::zoomPageWidth);
    toolBar_->addSeparator();
    connect(addButton("FirstPageButton", QStringLiteral("|<"), QStringLiteral("Eerste bladzijde")),
            &QToolButton::clicked, view_, &PageView::firstPage);
    connect(addButton("PreviousPageButton", QStringLiteral("<"), QStringLiteral("Vorige bladzijde")),
            &QToolButton::clicked, view_, &PageView::previousPage);
    connect(addButton("NextPageButton", QStringLiteral(">"), QStringLiteral("Volgende bladzijde")),
            &QToolButton::clicked, view_, &PageView::nextPage);
    connect(addButton("LastPageButton", QStringLiteral(">|"), QStringLiteral("Laatste bladzijde")),
            &QToolButton::clicked, view_, &PageView::lastPage);
    toolBar_->addSeparator();
    connect(addButton("PrintButton", QStringLiteral("&Afdrukken"), QStringLiteral("Afdrukken")),
            &QToolButton::clicked, this, &PreviewWindow::printReport);
    connect(addButton("CloseButton", QStringLiteral("&Sluiten"), QStringLiteral("Sluiten")),
            &QToolButton::clicked, this, &QDialog::close);
    // The stretch factor gives the view all the height that the tool bar and status bar leave
    // over.
    layout->addWidget(view_, 1);

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    status_ = new QLabel(bar);
    status_->setObjectName(QStringLiteral("PageStatus"));
    status_->setMinimumWidth(160);
    progress_ = new QProgressBar(bar);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    bar->addWidget(status_);
    bar->addWidget(progress_, 1);
    layout->addWidget(bar);
    // The label is updated before the signal goes on, so a listener already finds the status text
    // in step with the page. Zooming emits no pageChanged and leaves the text as it is.
    connect(view_, &PageView::pageChanged, this, [this](int page) {
        status_->setText(statusText());
        emit pageChanged(page);
    });
    // The view's constructor emitted nothing this window could hear, so the first text, "Pagina 0
    // van 0", is set by hand.
    status_->setText(statusText());
}

// Each button is appended to the tool bar, so the order of the calls is the order on screen. The
// object name is the handle by which a button can be found from outside.
QToolButton* PreviewWindow::addButton(const QString& name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    toolBar_->addWidget(button);
    return button;
}

void PreviewWindow::setRequest(PreviewRequest request) {
    request_ = std::move(request);
    // The caption wins over the title of the pages; when both are empty the window keeps the title
    // it had.
    if (!request_.caption.isEmpty())
        setWindowTitle(request_.caption);
    else if (!request_.pages.title.isEmpty())
        setWindowTitle(request_.pages.title);
    // The title must be read and the pages handed to the view before the next line empties the
    // request's own set. Code that needs the pages later has to ask the view, as printReport does.
    view_->setPages(request_.pages);
    request_.pages = PageSet(); // the view keeps them
}

void PreviewWindow::setPageSet(const PageSet& pages) {
    // Unlike setRequest, this keeps the reader on the same page number where the new set still has
    // it.
    view_->replacePages(pages);
}

QString PreviewWindow::statusText() const {
    return QStringLiteral("Pagina %1 van %2").arg(currentPage()).arg(pageCount());
}

void PreviewWindow::printReport() {
    // No error may leave a click handler: report it here and keep the preview open.
    try {
        // No relayout function, or one that returns nothing, means that the pages already shown
        // are printed.
        std::optional<PageSet> again = request_.relayout ? request_.relayout() : std::nullopt;
        // Fresh pages go into the view first and are printed from there, so paper and screen show
        // the same set. If the relayout throws, the view keeps its old pages and nothing is
        // printed.
        if (again)
            setPageSet(*again);
        reportOutput().print(view_->pageSet(), printOptionsOf(request_));
    } catch (const ReportError& e) {
        // A ReportError hands over its message as text, while what() below gives bytes that must
        // be converted first.
        pel::ui::dialogs().error(e.message());
    } catch (const std::exception& e) {
        pel::ui::dialogs().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace pel::report
