// Shows every report run in the preview window, with a progress window.
#include "ui/reports/preview_runner.h"

#include "ui/reports/preview_window.h"
#include "ui/reports/printer_backend.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace merleg {

// Modal; the window lives only for this call, and the document goes to it.
void PreviewWindowPreviewer::ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) {
    TFormMyPreview window(system, printers_, parent_);
    window.showDocument(std::move(document));
    window.exec();
}

ProgressWindowStatus::~ProgressWindowStatus() = default;

void ProgressWindowStatus::begin(const QString& title) {
    // Each begin replaces any earlier dialog. There is no cancel button, and a range of 0 to 0
    // shows a busy indicator rather than a percentage. The window appears only if the work lasts
    // 700 ms.
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setWindowTitle(title);
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 0);
    dialog_->setMinimumDuration(700);
    dialog_->setWindowModality(Qt::WindowModal);
}

void ProgressWindowStatus::step(const QString& text) {
    if (!dialog_)
        return;
    dialog_->setLabelText(text);
    dialog_->setValue(0); // lets the window appear once the work takes long enough
}

void ProgressWindowStatus::end() {
    // Destroying the dialog closes it. Any step after end does nothing, since dialog_ is empty.
    dialog_.reset();
}

void InstallReportWindows(ReportSystem& system, PreviewWindowPreviewer& previewer, ProgressWindowStatus& status,
                          PrinterBackend& printers) {
    system.previewer = &previewer;
    system.status = &status;
    // The printer name is read at call time, so a printer chosen later in the preview is the one
    // asked about. system and printers are captured by reference and must outlive the report
    // system's use of this function.
    system.printerFactsSource = [&system, &printers] { return printers.facts(system.PrinterName); };
}

} // namespace merleg
