// A ticket printed from the preview window onto a real CUPS queue (cups-pdf under a scheduler of the
// test's own): the PDF that arrives holds the ticket's text on A4 paper, and the queue receives the copies
// the site asked for. Skipped, saying why, where cups or printer-driver-cups-pdf is missing.
#include "cups_test_server.h"
#include "printing_site.h"

#include "ui/reports/preview_window.h"
#include "ui/reports/printer_backend.h"

#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

constexpr int kJobTimeoutMs = 120000;

class PrinterQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skipReason_ = CupsTestServer::missingPrerequisite();
        if (!skipReason_.isEmpty())
            return;
        server_ = new CupsTestServer;
        if (server_->start())
            // The printing path finds the printers through libcups, which asks this scheduler.
            qputenv("CUPS_SERVER", server_->socketPath().toLocal8Bit());
        else
            startError_ = server_->error() + QLatin1Char('\n') + server_->logTail();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.isEmpty())
            GTEST_SKIP() << "no CUPS printer queue for the test: " << skipReason_.toStdString();
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
        jobsBefore_ = static_cast<int>(server_->pageLog().size());
    }

    // The page-log lines of the jobs of this test.
    QStringList newJobs() const { return server_->pageLog().mid(jobsBefore_); }
    QStringList waitForJobs(int count) { return server_->waitForPdfs(jobsBefore_ + count, kJobTimeoutMs); }

    static CupsTestServer* server_;
    static QString skipReason_;
    static QString startError_;
    int jobsBefore_ = 0;
};

CupsTestServer* PrinterQueue::server_ = nullptr;
QString PrinterQueue::skipReason_;
QString PrinterQueue::startError_;

// "total n": the impressions of one job, pages times copies.
int Impressions(const QString& pageLogLine) {
    static const QRegularExpression total(QStringLiteral(" total (\\d+) "));
    const auto m = total.match(pageLogLine);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(PrinterQueue, TicketArrivesAsPdfWithItsTextOnA4AndTheCopiesTheSiteAsked) {
    PrintingSite s;
    s.params.setCached(QStringLiteral("prt.tisztasuly"), QStringLiteral("1"));
    s.params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("2"));
    SystemPrinters printers;
    ASSERT_TRUE(printers.printerNames().contains(server_->printerName()))
        << printers.printerNames().join(", ").toStdString();
    s.reports.PrinterName = server_->printerName();
    QString shownError;
    s.previewer.operatorActs = [&](std::shared_ptr<RenderedDocument> doc, ReportSystem& system) {
        // The operator presses "Nyomtatás" in the preview window.
        TFormMyPreview window(system, printers);
        window.showError = [&](const QString& message) { shownError = message; };
        window.showDocument(doc);
        window.print();
    };
    ASSERT_TRUE(s.print(QStringLiteral("prt.merlegjegy")));
    EXPECT_EQ(shownError, "");

    const QStringList pdfs = waitForJobs(1);
    ASSERT_EQ(newJobs().size(), 1) << server_->logTail().toStdString();
    ASSERT_FALSE(pdfs.isEmpty());
    const QString pdf = pdfs.last();
    // The queue turns the PDF into PostScript and back: letters outside Windows-1252 (ő, ű) reach the
    // sheet as drawings without text, so the checks keep to the others.
    const QString text = PdfText(pdf);
    for (const char* shown : {"Mérlegjegy 24/0001", "ABC-123", "Árpád Zrt.", "Bruttó:", "41 250 kg",
                              "Tára:", "15 070 kg", "Nettó:", "26 180 kg", "tiszta:", "25 000 kg"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    // The queue makes the copies itself: the one-page ticket arrives twice in one file.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // One job of two copies: the queue counts two impressions of the one page.
    EXPECT_EQ(Impressions(newJobs().first()), 2) << newJobs().first().toStdString();
}

TEST_F(PrinterQueue, PrintNowSendsOneJobPerCopy) {
    PrintingSite s;
    s.params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("2"));
    s.reports.PrinterName = server_->printerName();
    SystemPrinters printers;
    s.previewer.operatorActs = [&](std::shared_ptr<RenderedDocument> doc, ReportSystem& system) {
        TFormMyPreview window(system, printers);
        window.showDocument(doc);
        window.printNow(); // F7
    };
    ASSERT_TRUE(s.print(QStringLiteral("prt.szallito")));
    const QStringList pdfs = waitForJobs(2);
    const QStringList jobs = newJobs();
    ASSERT_EQ(jobs.size(), 2) << server_->logTail().toStdString();
    for (const QString& job : jobs)
        EXPECT_EQ(Impressions(job), 1) << job.toStdString();
    ASSERT_GE(pdfs.size(), 2);
    for (const QString& pdf : pdfs.mid(pdfs.size() - 2)) {
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Szállítólevél"))) << pdf.toStdString();
        EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {pdf})
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }
}

} // namespace
} // namespace merleg::test
