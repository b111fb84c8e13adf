// The printout of a ticket's trail: every change with who made it, where, when and by which operation, laid
// out at run time and shown in the preview.
#pragma once

#include "weighing/audit_trail.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace merleg {

class RenderedDocument;
class ReportDataSource;
class ReportSystem;
class TRvProject;
struct PrinterFacts;
struct TRaveMake;

struct AuditTrailReportInput {
    QString ticketNumber; // the ticket's display number
    QString ticketText;   // the ticket's short text (plate, partner, weights)
    QDateTime now;
};

// The rows of the printout (fields lepes, oszlop, regi, uj): a line per step with its time, user, workstation
// and operation, then a line per changed column.
std::unique_ptr<ReportDataSource> AuditTrailRows(const std::vector<AuditStep>& steps);

void LayOutAuditTrail(TRaveMake& make, TRvProject& project, const PrinterFacts& printer,
                      std::unique_ptr<ReportDataSource> rows, const AuditTrailReportInput& input);

// Reads the trail of ticket merlegid, lays it out and shows it through system's previewer; the project is
// emptied and closed again afterwards. fb::Error and ReportError reach the caller.
std::shared_ptr<RenderedDocument> RunAuditTrailReport(fb::Connection& weighing, int merlegid,
                                                      const AuditTrailReportInput& input, TRvProject& project,
                                                      ReportSystem& system);

} // namespace merleg
