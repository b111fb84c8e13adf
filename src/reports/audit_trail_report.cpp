// The printout of a ticket's trail.
#include "reports/audit_trail_report.h"

#include "config/delphi_format.h"
#include "config/message_table.h"
#include "reports/page_furniture.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "weighing/ticket.h"

namespace merleg {
namespace {

constexpr int kA4 = 9;
constexpr int kFontSize = 8;
const QString kFontName = QStringLiteral("Tahoma");
// A value longer than this (a list of snapshots, the extra fields) is cut on paper; the view shows it whole.
constexpr int kValueChars = 19;

QString shortened(const QString& value) {
    // Line breaks become blanks, and a CR is dropped, so CR LF gives one blank. A value over 19
    // characters keeps its first 18 plus an ellipsis, so a 25-character value prints as 19
    // characters.
    QString one = value;
    one.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return one.size() <= kValueChars ? one : one.left(kValueChars - 1) + QChar(0x2026);
}

// Each step is a line of its own (when, who, where, which operation) with its changed columns indented
// under it: seven columns side by side would not fit a portrait page.
struct Column {
    const char* field;
    const char* heading; // message key; none for the step line
    double left;         // inches from the region's left edge
    double width;
};

// The field order here is the order of each row's values in AuditTrailRows and of the data texts
// and headings in the layout. The step line's width of 0 makes it span the whole region.
const Column kColumns[] = {
    {"lepes", nullptr, 0, 0},
    {"oszlop", "naplo.oszlop", 0.3, 1.7},
    {"regi", "naplo.regi", 2.1, 2.0},
    {"uj", "naplo.uj", 4.2, 2.0},
};

} // namespace

std::unique_ptr<ReportDataSource> AuditTrailRows(const std::vector<AuditStep>& steps) {
    QStringList fields;
    for (const Column& c : kColumns)
        fields << QString::fromLatin1(c.field);
    auto rows = std::make_unique<TableDataSource>(fields);
    for (const AuditStep& step : steps) {
        // The step line fills only lepes, and each change line leaves lepes empty. The long step
        // text therefore never shares its row with a column name or value.
        rows->addRow({FormatTicketTime(step.time) + QStringLiteral("   ") + step.user + QStringLiteral(" (") +
                          step.workstation + QStringLiteral(")   ") + AuditOperationText(step.operation),
                      QString(), QString(), QString()});
        for (const AuditChange& c : step.changes)
            rows->addRow({QString(), AuditColumnCaption(c.column), shortened(c.oldValue), shortened(c.newValue)});
    }
    return rows;
}

void LayOutAuditTrail(TRaveMake& make, TRvProject& project, const PrinterFacts& printer,
                      std::unique_ptr<ReportDataSource> rows, const AuditTrailReportInput& input) {
    make.Init(project, kA4, printer);
    // The region width is the page width less both margins. It is read after Init, which sets up
    // the page.
    const double pageWidth = make.Page->PageWidth;
    const double regionWidth = pageWidth - make.MarginLeft - make.MarginRight;
    make.BindData(std::move(rows));
    make.SetFont(kFontSize, kFontName);

    AddMadeAtAndPageNumber(make, input.now);

    make.AddRegion(QStringLiteral("Region1"));
    make.AddDetailBand();
    // Each column gets a data text bound to its own field. lepes, with width 0, receives the whole
    // region width starting at the left edge.
    for (const Column& c : kColumns)
        make.AddDetailDataText(QStringLiteral("dt") + QString::fromLatin1(c.field), QString::fromLatin1(c.field),
                               c.width > 0 ? c.width : regionWidth, c.left, 0, JustifyLeft);

    // The title band is 0.5 high. It holds the ticket number formatted into naplo.cim in bold at
    // size 12, and the ticket's text below it at 0.25, both centred.
    make.AddBand(QStringLiteral("FejlecBand"), PrintLoc::BodyHeader, 0, 0.5);
    make.AddBandText(QStringLiteral("cim"), FormatText(Message(QStringLiteral("naplo.cim")), {input.ticketNumber}), 0,
                     0, 0, JustifyCenter);
    TRaveMake::AddFontStyle(make.Text->Font, FontBold, 12, {});
    make.AddBandText(QStringLiteral("cim2"), input.ticketText, 0, 0, 0.25, JustifyCenter);

    // The heading band uses PrintOcc::NewPage and skips the step field, which has no heading. Each
    // heading is made bold, and a solid line closes the band.
    make.AddBand(QStringLiteral("HeaderBand"), PrintLoc::BodyHeader, PrintOcc::NewPage, 0.2);
    for (const Column& c : kColumns) {
        if (!c.heading)
            continue;
        make.AddBandText(QStringLiteral("ht") + QString::fromLatin1(c.field), Message(QString::fromLatin1(c.heading)),
                         c.width, c.left, 0, JustifyLeft);
        TRaveMake::AddFontStyle(make.Text->Font, FontBold, 0, {});
    }
    make.AddBandLine(QStringLiteral("alahuzas"), LineSolid, 0, 0, -1, 1);
}

std::shared_ptr<RenderedDocument> RunAuditTrailReport(fb::Connection& weighing, int merlegid,
                                                      const AuditTrailReportInput& input, TRvProject& project,
                                                      ReportSystem& system) {
    // The trail is read and grouped into steps before any layout starts, so a read error leaves
    // the project untouched.
    const std::vector<AuditStep> steps = GroupAuditSteps(ReadAuditTrail(weighing, merlegid));
    TRaveMake make;
    // Closing frees the page and closes the project whenever the function leaves: after
    // ExecuteReport has returned, or when the layout or the run throws.
    struct Closing {
        TRaveMake& make;
        TRvProject& project;
        ~Closing() {
            make.FreePage();
            project.Close();
        }
    } closing{make, project};
    LayOutAuditTrail(make, project, system.printerFacts(), AuditTrailRows(steps), input);
    return project.ExecuteReport(QStringLiteral("Report1"), system);
}

} // namespace merleg
