// The output settings shared by every report run: preview size and zoom, copies, titles, the printer, and
// the windows a run shows (the preview and the progress window).
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace merleg {

class RenderedDocument;
class ReportSystem;

// What the report engine needs to know about a printer. Margins are the unprintable edges in printer
// pixels.
struct PrinterFacts {
    double dpiX = 600;
    double dpiY = 600;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
};

// Shows a finished run and returns when the operator closes it. The window may change the preview size,
// zoom, copies and printer in the system it is given.
class ReportPreviewer {
public:
    virtual ~ReportPreviewer() = default;
    virtual void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) = 0;
};

// The progress window of a run.
class ReportStatus {
public:
    virtual ~ReportStatus() = default;
    virtual void begin(const QString& title) = 0;
    // text with "%p" replaced by the page number.
    virtual void step(const QString& text) = 0;
    virtual void end() = 0;
};

class ReportSystem {
public:
    ReportSystem();

    // The window of the preview; the stored form is "width|height|zoom".
    int PreviewWidth = 780;
    int PreviewHeight = 560;
    double PreviewZoom = 94;
    bool PreviewMaximized = false;
    int Copies = 1;
    QString JobTitle;
    QString PreviewTitle;
    // The printer chosen in the preview; empty means the system's default printer.
    QString PrinterName;

    // Texts of the progress window.
    QString StatusTitle;
    QString StatusTextGenerate;
    QString StatusTextPrint;

    // Facts of the printer the runs go to; without a source, a printer that can print to the edge.
    std::function<PrinterFacts()> printerFactsSource;
    PrinterFacts printerFacts() const { return printerFactsSource ? printerFactsSource() : PrinterFacts{}; }

    // Not owned; a run without a previewer just renders.
    ReportPreviewer* previewer = nullptr;
    ReportStatus* status = nullptr;
};

} // namespace merleg
