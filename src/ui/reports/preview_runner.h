// Shows every report run in the preview window, with a progress window while pages are made or printed.
#pragma once

#include "reports/report_system.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace merleg {

class PrinterBackend;

// The report system's previewer: a modal TFormMyPreview per run.
class PreviewWindowPreviewer : public ReportPreviewer {
public:
    PreviewWindowPreviewer(PrinterBackend& printers, QWidget* parent) : printers_(printers), parent_(parent) {}
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override;

private:
    PrinterBackend& printers_;
    QWidget* parent_;
};

// The progress window; it appears only when the work takes longer than a moment.
class ProgressWindowStatus : public ReportStatus {
public:
    explicit ProgressWindowStatus(QWidget* parent) : parent_(parent) {}
    ~ProgressWindowStatus() override;
    void begin(const QString& title) override;
    void step(const QString& text) override;
    void end() override;

private:
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> dialog_;
};

// Connects a report system to the preview window, the progress window and the printers' facts.
void InstallReportWindows(ReportSystem& system, PreviewWindowPreviewer& previewer, ProgressWindowStatus& status,
                          PrinterBackend& printers);

} // namespace merleg
