#include "platform/report/previewwindow.h"

#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace pel::report {

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    pel::ui::resizeWithinScreen(*this, QSize(900, 700)); // maximised where a window manager does it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    layout->addWidget(toolBar_);
    connect(addButton("WholePageButton", tr("Hele pagina"), QStringLiteral("Hele pagina bekijken")),
            &QToolButton::clicked, this, &PreviewWindow::zoomWholePage);
    connect(addButton("Zoom100Button", QStringLiteral("100 %"), QStringLiteral("100 %")),
            &QToolButton::clicked, this, &PreviewWindow::zoom100);
    connect(
        addButton("PageWidthButton", QStringLiteral("Breedte"), QStringLiteral("Beeldvullend in de breedte")),
        &QToolButton::clicked, this, &PreviewWindow::zoomPageWidth);
    toolBar_->addSeparator();
    connect(addButton("FirstPageButton", QStringLiteral("|<"), QStringLiteral("Eerste bladzijde")),
            &QToolButton::clicked, this, &PreviewWindow::firstPage);
    connect(addButton("PreviousPageButton", QStringLiteral("<"), QStringLiteral("Vorige bladzijde")),
            &QToolButton::clicked, this, &PreviewWindow::previousPage);
    connect(addButton("NextPageButton", QStringLiteral(">"), QStringLiteral("Volgende bladzijde")),
            &QToolButton::clicked, this, &PreviewWindow::nextPage);
    connect(addButton("LastPageButton", QStringLiteral(">|"), QStringLiteral("Laatste bladzijde")),
            &QToolButton::clicked, this, &PreviewWindow::lastPage);
    toolBar_->addSeparator();
    connect(addButton("PrintButton", QStringLiteral("&Afdrukken"), QStringLiteral("Afdrukken")),
            &QToolButton::clicked, this, &PreviewWindow::printReport);
    connect(addButton("CloseButton", QStringLiteral("&Sluiten"), QStringLiteral("Sluiten")),
            &QToolButton::clicked, this, &QDialog::close);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("PageView"));
    scroll_->setWidget(pageView_);
    // The whole-page and page-width views follow the room the page has, which the layout gives the
    // scroll area only after the window itself was resized (a maximised window would otherwise
    // keep the page at the size of the first, tiny viewport).
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);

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
    render();
}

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
    if (!request_.caption.isEmpty())
        setWindowTitle(request_.caption);
    else if (!request_.pages.title.isEmpty())
        setWindowTitle(request_.pages.title);
    current_ = request_.pages.pageCount() > 0 ? 1 : 0;
    render();
    emit pageChanged(current_);
}

void PreviewWindow::setPageSet(const PageSet& pages) {
    request_.pages = pages;
    current_ = pages.pageCount() > 0 ? std::clamp(current_, 1, pages.pageCount()) : 0;
    render();
    emit pageChanged(current_);
}

QString PreviewWindow::statusText() const {
    return QStringLiteral("Pagina %1 van %2").arg(current_).arg(pageCount());
}

void PreviewWindow::showPage(int page) {
    const int target = pageCount() > 0 ? std::clamp(page, 1, pageCount()) : 0;
    if (target == current_)
        return;
    current_ = target;
    render();
    emit pageChanged(current_);
}

void PreviewWindow::firstPage() {
    showPage(1);
}
void PreviewWindow::previousPage() {
    showPage(current_ - 1);
}
void PreviewWindow::nextPage() {
    showPage(current_ + 1);
}
void PreviewWindow::lastPage() {
    showPage(pageCount());
}

void PreviewWindow::zoomWholePage() {
    zoom_ = Zoom::WholePage;
    render();
}

void PreviewWindow::zoom100() {
    zoom_ = Zoom::Percent;
    render();
}

void PreviewWindow::zoomPageWidth() {
    zoom_ = Zoom::PageWidth;
    render();
}

double PreviewWindow::zoomPercent() const {
    if (zoom_ == Zoom::Percent)
        return 100.0;
    const QSizeF mm = request_.pages.setup.paperSize();
    const double k = logicalDpiX() / 25.4; // screen dots per mm at 100 %
    const QSize view = scroll_->viewport()->size() - QSize(8, 8);
    const double byWidth = view.width() / (mm.width() * k) * 100.0;
    if (zoom_ == Zoom::PageWidth)
        return std::max(10.0, byWidth);
    const double byHeight = view.height() / (mm.height() * k) * 100.0;
    return std::max(10.0, std::min(byWidth, byHeight));
}

void PreviewWindow::render() {
    status_->setText(statusText());
    if (current_ < 1) {
        pageView_->clear();
        pageView_->resize(0, 0);
        return;
    }
    const double dpi = logicalDpiX() * zoomPercent() / 100.0;
    const QImage image = renderPage(request_.pages, current_ - 1, dpi);
    pageView_->setPixmap(QPixmap::fromImage(image));
    pageView_->resize(image.size());
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (zoom_ != Zoom::Percent)
        render();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoom_ != Zoom::Percent) {
        const QSize view = scroll_->viewport()->size();
        if (view != lastViewSize_) {
            lastViewSize_ = view;
            render();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::printReport() {
    // No error may leave a click handler: report it here and keep the preview open.
    try {
        std::optional<PageSet> again = request_.relayout ? request_.relayout() : std::nullopt;
        if (again)
            setPageSet(*again);
        reportOutput().print(request_.pages, printOptionsOf(request_));
    } catch (const ReportError& e) {
        pel::ui::dialogs().error(e.message());
    } catch (const std::exception& e) {
        pel::ui::dialogs().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace pel::report
