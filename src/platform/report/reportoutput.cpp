#include "platform/report/reportoutput.h"

#include "platform/report/previewwindow.h"
#include "platform/widgets/dialogs.h"

namespace pel::report {

namespace {

std::unique_ptr<ReportOutput>& slot() {
    static std::unique_ptr<ReportOutput> current = std::make_unique<ScreenReportOutput>();
    return current;
}

} // namespace

ReportOutput& reportOutput() {
    return *slot();
}

std::unique_ptr<ReportOutput> setReportOutput(std::unique_ptr<ReportOutput> output) {
    std::unique_ptr<ReportOutput> previous = std::move(slot());
    slot() = output ? std::move(output) : std::make_unique<ScreenReportOutput>();
    return previous;
}

void ScreenReportOutput::preview(PreviewRequest request) {
    if (request.produce && request.pages.pages.empty()) {
        request.pages = request.produce(nullptr);
        // The title as the run left it (a report may name its period kind only when it runs).
        if (!request.pages.title.isEmpty())
            request.caption = request.pages.title;
    }
    if (request.modal) {
        PreviewWindow window(request.parent);
        if (request.maximised)
            window.setWindowState(Qt::WindowMaximized);
        window.setRequest(std::move(request));
        pel::ui::dialogs().showModal(window); // modal shows go through the dialog seam
        return;
    }
    // A non-modal preview lives until the user closes it (or its parent goes).
    auto* window = new PreviewWindow(request.parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const bool maximised = request.maximised;
    window->setRequest(std::move(request));
    maximised ? window->showMaximized() : window->show();
}

void ScreenReportOutput::print(const PageSet& pages, const PrintOptions& options) {
    printPageSet(pages, options);
}

void CapturingReportOutput::preview(PreviewRequest request) {
    if (request.produce && request.pages.pages.empty())
        request.pages = request.produce(nullptr);
    if (printFromPreview) {
        std::optional<PageSet> again = request.relayout ? request.relayout() : std::nullopt;
        print(again ? *again : request.pages, printOptionsOf(request));
    }
    previews.push_back(std::move(request));
}

void CapturingReportOutput::print(const PageSet& pages, const PrintOptions& options) {
    prints.push_back(pages);
    printOptions.push_back(options);
}

PrintOptions printOptionsOf(const PreviewRequest& request) {
    return request.printSetup ? request.printSetup() : request.printOptions;
}

ScopedCapturingOutput::ScopedCapturingOutput() {
    auto capture = std::make_unique<CapturingReportOutput>();
    capture_ = capture.get();
    previous_ = setReportOutput(std::move(capture));
}

ScopedCapturingOutput::~ScopedCapturingOutput() {
    setReportOutput(std::move(previous_));
}

} // namespace pel::report
