#pragma once
// The preview window: one page at a time at a chosen zoom, with first/previous/next/last page,
// print and close. Works modally (exec) and non-modally (show); the status bar reads
// "Pagina N van M".
#include "platform/report/reportoutput.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QProgressBar;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace pel::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { WholePage, Percent, PageWidth };

    explicit PreviewWindow(QWidget* parent = nullptr);

    void setRequest(PreviewRequest request);
    void setPageSet(const PageSet& pages); // keeps the print options and the relayout

    const PageSet& pageSet() const { return request_.pages; }
    int currentPage() const { return current_; } // 1-based; 0 when there are no pages
    int pageCount() const { return request_.pages.pageCount(); }
    QString statusText() const;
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
    void printReport(); // runs the report again when it can, then prints through reportOutput()

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint);
    void render();

    PreviewRequest request_;
    int current_ = 0;
    Zoom zoom_ = Zoom::WholePage;
    QSize lastViewSize_; // the viewport size the last fitted page was rendered for
    QScrollArea* scroll_;
    QLabel* pageView_;
    QLabel* status_;
    QProgressBar* progress_;
    QToolBar* toolBar_;
};

} // namespace pel::report
