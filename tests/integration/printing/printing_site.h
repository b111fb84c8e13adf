// A site with master data and one closed grain ticket, the report project of the program, and a stand-in
// for the preview window that lets a test act as the operator.
#pragma once

#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "reports/print_project.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/ticket_printout.h"
#include "support/site_fixture.h"
#include "support/temp_database.h"

#include <QProcess>
#include <functional>
#include <memory>
#include <vector>

namespace merleg::test {

// Takes the place of the preview window: keeps the pages and does what the test asks of the operator.
class OperatorPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        shown = document;
        previewTitle = system.PreviewTitle;
        jobTitle = system.JobTitle;
        copies = system.Copies;
        if (operatorActs)
            operatorActs(document, system);
    }
    std::shared_ptr<RenderedDocument> shown;
    QString previewTitle;
    QString jobTitle;
    int copies = 0;
    std::function<void(std::shared_ptr<RenderedDocument>, ReportSystem&)> operatorActs;
};

class PrintingSite {
public:
    enum class Content { OneTicket, DemoData };
    explicit PrintingSite(Content content = Content::OneTicket);
    ~PrintingSite();

    // OneTicket: the ticket (closed, numbered) and its display number.
    int ticketId = 0;
    QString ticketNumber;
    QDateTime closedAt; // the server's time of the closing

    // Runs the printout of the ticket (or another id) with kind.
    bool print(const QString& kind, int id = -1);

    // The print log without its time stamps.
    QStringList printLog() const;

    TestSite site;
    TempDir work;
    fb::Connection weighing;
    fb::Connection system;
    std::unique_ptr<fb::Statement> mkSQL;
    std::unique_ptr<fb::Statement> vksql;
    ParamStore params;
    MessageTable messages;
    ManualClock clock{QDateTime(QDate(2024, 9, 12), QTime(10, 41, 5))};
    TRvProject project;
    ReportSystem reports;
    std::unique_ptr<DatabaseParameterWriter> writer;
    OperatorPreviewer previewer;
    std::vector<Tmezodef> extraFields;
    int suspended = 0;
    int resumed = 0;
    QString layoutFolder = QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts");
};

// Standard output of a command line tool (pdftotext, pdfinfo); empty when it does not run in 30 s.
QString ToolOutput(const QString& program, const QStringList& args);
// pdftotext of a PDF file, with no-break spaces as plain blanks.
QString PdfText(const QString& path);

} // namespace merleg::test
