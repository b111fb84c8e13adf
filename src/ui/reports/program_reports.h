// The report project of one of the main window's printing paths, with the preview window, the progress
// window and the system's printers connected to it for the whole run.
#pragma once

#include "reports/report_project.h"
#include "reports/report_system.h"
#include "ui/reports/preview_runner.h"
#include "ui/reports/printer_backend.h"

#include <QProgressDialog>

namespace merleg {

struct ProgramReports {
    explicit ProgramReports(QWidget* owner) : previewer(printers, owner), status(owner) {
        InstallReportWindows(reports, previewer, status, printers);
    }
    TRvProject project;
    ReportSystem reports;
    SystemPrinters printers;
    PreviewWindowPreviewer previewer;
    ProgressWindowStatus status;
};

} // namespace merleg
