#pragma once
// The preview window: one page at a time at a chosen zoom, with first/previous/next/last page,
// print and close. Works modally (exec) and non-modally (show); the status bar reads
// "Pagina N van M".
#include "platform/report/pageview.h"
#include "platform/report/reportoutput.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace pel::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    using Zoom = PageView::Zoom;

    explicit PreviewWindow(QWidget* parent = nullptr);

    void setRequest(PreviewRequest request);
    void setPageSet(const PageSet& pages); // keeps the print options and the relayout

    const PageSet& pageSet() const { return view_->pageSet(); }
    int currentPage() const { return view_->currentPage(); } // 1-based; 0 when there are no pages
    int pageCount() const { return view_->pageCount(); }
    QString statusText() const;
    Zoom zoomMode() const { return view_->zoomMode(); }
    double zoomPercent() const { return view_->zoomPercent(); } // what the page is shown at now

public slots:
    void printReport(); // runs the report again when it can, then prints through reportOutput()

signals:
    void pageChanged(int page);

private:
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint);

    PreviewRequest request_; // without its pages, which the view keeps
    PageView* view_;
    QLabel* status_;
    QProgressBar* progress_;
    QToolBar* toolBar_;
};

} // namespace pel::report
