#pragma once
// The report output seam: reports show their preview and print through the current service, so
// that tests can "close" the preview and read the page set, and see what would be printed.
#include "platform/report/pageset.h"
#include "platform/report/printing.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace pel::report {

struct PreviewRequest {
    PageSet pages;
    // Lays the report out while the preview is shown, telling the observer of each page (a
    // request of Report::previewHandler, whose pages are empty until it ran).
    std::function<PageSet(LayoutObserver* observer)> produce;
    // Runs the report again for printing from the preview (fresh totals); nullopt, or no
    // function, prints the pages shown.
    std::function<std::optional<PageSet>()> relayout;
    PrintOptions printOptions;
    // Asked right before each print from the preview for the printer and bin to use (a report
    // that chooses its printer when it prints); without it printOptions.
    std::function<PrintOptions()> printSetup;
    QString caption;
    bool modal = true; // modal: preview() returns when the window closes
    bool maximised = false;
    QWidget* parent = nullptr;
};

class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual void preview(PreviewRequest request) = 0;
    virtual void print(const PageSet& pages, const PrintOptions& options) = 0;
};

// The current service (the screen and the printers until replaced).
ReportOutput& reportOutput();
// Installs a service and returns the previous one; nullptr restores the screen service.
std::unique_ptr<ReportOutput> setReportOutput(std::unique_ptr<ReportOutput> output);

// The production service: a PreviewWindow (modal or not) and printPageSet.
class ScreenReportOutput : public ReportOutput {
public:
    void preview(PreviewRequest request) override;
    void print(const PageSet& pages, const PrintOptions& options) override;
};

// Keeps every preview and print instead of showing or printing: a preview counts as shown and
// closed at once. Optionally "prints from the preview" too, running the report again as the
// preview's print button does.
class CapturingReportOutput : public ReportOutput {
public:
    void preview(PreviewRequest request) override;
    void print(const PageSet& pages, const PrintOptions& options) override;

    bool printFromPreview = false;
    std::vector<PreviewRequest> previews;
    std::vector<PageSet> prints;
    std::vector<PrintOptions> printOptions;
};

// Installs a capturing service for its lifetime and puts the previous one back afterwards.
class ScopedCapturingOutput {
public:
    ScopedCapturingOutput();
    ~ScopedCapturingOutput();
    ScopedCapturingOutput(const ScopedCapturingOutput&) = delete;
    ScopedCapturingOutput& operator=(const ScopedCapturingOutput&) = delete;
    CapturingReportOutput& operator*() { return *capture_; }
    CapturingReportOutput* operator->() { return capture_; }

private:
    CapturingReportOutput* capture_; // owned by the service slot while installed
    std::unique_ptr<ReportOutput> previous_;
};

// The options a print from the preview uses: those of the request's printSetup, else its own.
PrintOptions printOptionsOf(const PreviewRequest& request);

} // namespace pel::report
