// The installed printers as the preview sees them, and printing rendered pages on one of them.
#pragma once

#include "reports/report_system.h"

#include <QString>
#include <QStringList>

class QPrinter;

namespace merleg {

class RenderedDocument;

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinter() const = 0;
    // "name on port", or the name alone when the printer has no port.
    virtual QString description(const QString& name) const = 0;
    // Whether the printer makes several copies of one job itself.
    virtual bool handlesCopies(const QString& name) const = 0;
    virtual PrinterFacts facts(const QString& name) const = 0;
    // One print job of the whole document with the given number of copies; status (may be null) hears
    // statusText with "%p" replaced by each page's number.
    virtual void print(const RenderedDocument& document, const QString& name, int copies, const QString& jobTitle,
                       ReportStatus* status, const QString& statusText) = 0;
};

// The printers of the system (CUPS on Linux) through QPrinter.
class SystemPrinters : public PrinterBackend {
public:
    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    QString description(const QString& name) const override;
    bool handlesCopies(const QString& name) const override;
    PrinterFacts facts(const QString& name) const override;
    void print(const RenderedDocument& document, const QString& name, int copies, const QString& jobTitle,
               ReportStatus* status, const QString& statusText) override;
};

// Paints the pages onto a printer that is set up already (name, copies, job title). A page marked to fit
// the printable area is scaled down into it when it would not fit.
void PrintDocument(const RenderedDocument& document, QPrinter& printer, ReportStatus* status,
                   const QString& statusText);

} // namespace merleg
