#pragma once
// One page of a page set at a time, at a zoom (the whole page, 100 % or the page's width), in a
// scroll area. The pages may also arrive one by one while a report is laid out (appendPage): the
// view shows page 1 as soon as it is there. The preview windows are built around it.
#include "platform/report/pageset.h"

#include <QScrollArea>
#include <QSize>

class QLabel;

namespace pel::report {

class PageView : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { WholePage, Percent, PageWidth };

    explicit PageView(QWidget* parent = nullptr);

    // Shows the pages from page 1 (none: nothing).
    void setPages(const PageSet& pages);
    // Replaces the pages, keeping the page shown where it still exists.
    void replacePages(const PageSet& pages);
    // Adds a page at the end (with the paper it is laid out on); the first one is shown at once.
    void appendPage(const PageSetup& setup, const Page& page);
    void clear();

    const PageSet& pageSet() const { return pages_; }
    int currentPage() const { return current_; } // 1-based; 0 when there are no pages
    int pageCount() const { return pages_.pageCount(); }
    Zoom zoomMode() const { return zoom_; }
    double zoomPercent() const; // what the page is shown at now

public slots:
    void showPage(int page); // clamped to 1 .. pageCount
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomWholePage();
    void zoom100();
    void zoomPageWidth();

signals:
    void pageChanged(int page); // also when the pages are replaced or the first one arrives

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    PageSet pages_;
    int current_ = 0;
    Zoom zoom_ = Zoom::WholePage;
    QSize lastViewSize_; // the viewport size the last fitted page was rendered for
    QLabel* pageLabel_;
};

} // namespace pel::report
