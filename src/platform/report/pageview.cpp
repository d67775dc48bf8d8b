/*
 * Shows one page of a page set as a picture on a label inside a scroll area. Each change of page,
 * zoom or pages ends in render(), which turns the current page into an image at the resolution the
 * zoom asks for. current_ counts from 1 and is 0 only while there are no pages. In the two fitted
 * zooms the scale depends on the viewport, so resizes lead back to render() as well.
 */
#include "platform/report/pageview.h"

#include "platform/report/painter.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace pel::report {

PageView::PageView(QWidget* parent) : QScrollArea(parent) {
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    pageLabel_ = new QLabel;
    pageLabel_->setObjectName(QStringLiteral("PageView"));
    // The scroll area takes ownership of the label. It does not stretch the label to the viewport,
    // so render() has to give it the size of each image.
    setWidget(pageLabel_);
    // The whole-page and page-width views follow the room the page has, which the layout gives the
    // scroll area only after the window itself was resized (a maximised window would otherwise
    // keep the page at the size of the first, tiny viewport).
    viewport()->installEventFilter(this);
    render();
}

void PageView::setPages(const PageSet& pages) {
    pages_ = pages;
    current_ = pages_.pageCount() > 0 ? 1 : 0;
    render();
    emit pageChanged(current_);
}

void PageView::replacePages(const PageSet& pages) {
    pages_ = pages;
    // Someone on page 5 of a set that shrinks to 3 pages lands on page 3; a view that was empty
    // (current_ 0) goes to page 1.
    current_ = pages_.pageCount() > 0 ? std::clamp(current_, 1, pages_.pageCount()) : 0;
    render();
    emit pageChanged(current_);
}

void PageView::appendPage(const PageSetup& setup, const Page& page) {
    pages_.setup = setup;
    pages_.pages.push_back(page);
    // Only the first page to arrive is rendered. Later ones just extend the set, so a long report
    // does not redraw page 1 for each page added.
    if (current_ == 0) {
        current_ = 1;
        render();
        emit pageChanged(current_);
    }
}

void PageView::clear() {
    setPages(PageSet());
}

void PageView::showPage(int page) {
    // Clamping here lets the navigation slots pass any number: previousPage on page 1 asks for 0,
    // gets 1 again and returns without rendering or emitting.
    const int target = pageCount() > 0 ? std::clamp(page, 1, pageCount()) : 0;
    if (target == current_)
        return;
    current_ = target;
    render();
    emit pageChanged(current_);
}

void PageView::firstPage() {
    showPage(1);
}
void PageView::previousPage() {
    showPage(current_ - 1);
}
void PageView::nextPage() {
    showPage(current_ + 1);
}
void PageView::lastPage() {
    showPage(pageCount());
}

void PageView::zoomWholePage() {
    zoom_ = Zoom::WholePage;
    render();
}

void PageView::zoom100() {
    zoom_ = Zoom::Percent;
    render();
}

void PageView::zoomPageWidth() {
    zoom_ = Zoom::PageWidth;
    render();
}

double PageView::zoomPercent() const {
    if (zoom_ == Zoom::Percent)
        return 100.0;
    const QSizeF mm = pages_.setup.paperSize();
    const double k = logicalDpiX() / 25.4; // screen dots per mm at 100 %
    // The 8 pixels taken off leave a little room around a fitted page. For A4 at 96 dpi, 210 mm is
    // about 794 dots, so a viewport 600 wide gives 592 / 794, about 75 %.
    const QSize view = viewport()->size() - QSize(8, 8);
    const double byWidth = view.width() / (mm.width() * k) * 100.0;
    if (zoom_ == Zoom::PageWidth)
        return std::max(10.0, byWidth);
    const double byHeight = view.height() / (mm.height() * k) * 100.0;
    // The smaller of the two scales makes both sides fit. The floor of 10 % keeps the image size
    // positive while the viewport is still tiny, when the subtraction above can go below zero.
    return std::max(10.0, std::min(byWidth, byHeight));
}

void PageView::render() {
    if (current_ < 1) {
        pageLabel_->clear();
        pageLabel_->resize(0, 0);
        return;
    }
    // Zooming is done by resolution, not by scaling a finished picture, so text stays sharp: 50 %
    // on a 96 dpi screen renders at 48 dpi.
    const double dpi = logicalDpiX() * zoomPercent() / 100.0;
    const QImage image = renderPage(pages_, current_ - 1, dpi);
    pageLabel_->setPixmap(QPixmap::fromImage(image));
    pageLabel_->resize(image.size());
}

void PageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (zoom_ != Zoom::Percent)
        render();
}

bool PageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::Resize && zoom_ != Zoom::Percent) {
        const QSize view = viewport()->size();
        // A render can show or hide a scroll bar and so resize the viewport again; comparing with
        // the last size avoids rendering twice for the same room.
        if (view != lastViewSize_) {
            lastViewSize_ = view;
            render();
        }
    }
    // The base class must still see the event, since QScrollArea uses this same filter to follow
    // the size of its widget.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace pel::report
