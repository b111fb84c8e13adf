// The main window's printing of one ticket or its delivery note.
#include "ui/main/ticket_printing.h"

#include "app/data_module.h"
#include "reports/print_project.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/ticket_printout.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/main_window.h"
#include "ui/reports/program_reports.h"
#include "weighing/data_queries.h"

namespace merleg {

// Parts only inherits ProgramReports' constructors. It holds the reports and project members that
// reports() and project() hand out, so every caller of those shares the same objects.
struct TicketPrinting::Parts : ProgramReports {
    using ProgramReports::ProgramReports;
};

TicketPrinting::TicketPrinting(Tfmerlegmain& main) : main_(main), parts_(std::make_unique<Parts>(&main)) {}

// Defined here, where Parts is complete, because the unique_ptr's deleter needs the full type.
TicketPrinting::~TicketPrinting() = default;

ReportSystem& TicketPrinting::reports() {
    return parts_->reports;
}

TRvProject& TicketPrinting::project() {
    return parts_->project;
}

bool TicketPrinting::print(int id, const QString& kind) {
    TData* data = main_.data();
    // An id of 0 or less, or no data module, prints nothing and returns false.
    if (!data || id <= 0)
        return false;
    DatabaseParameterWriter writer(data->params(), data->vksql());
    PrintEnvironment env{
        parts_->project, parts_->reports, data->params(), writer, main_.clock(), data->ProgramFolder, {}, {}};
    // The two callbacks call TetlensegFelfuggeszt and TetlensegIndit, so Merlegjegynyomtat decides
    // when they run.
    TicketPrintContext context{env,
                               data->mkSQL(),
                               data->queries().extraFields(),
                               data->user.FullName,
                               [this] { main_.TetlensegFelfuggeszt(); },
                               [this] { main_.TetlensegIndit(); }};
    try {
        return Merlegjegynyomtat(context, id, kind);
    } catch (const fb::Error& e) {
        ReportActionFailure(&main_, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), &main_);
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        ReportActionFailure(&main_, QStringLiteral("nyomtatashiba"), {what}, what, QStringLiteral("ReportError"),
                            &main_);
    }
    // Reached only after a reported error.
    return false;
}

} // namespace merleg
