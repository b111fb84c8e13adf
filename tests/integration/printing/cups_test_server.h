// A CUPS scheduler of a test's own (configuration, socket, spool and logs in a temporary folder) with one
// cups-pdf queue that writes every job as a PDF file into a folder of the test. The system's CUPS is never
// used: clients reach this one through the CUPS_SERVER variable.
#pragma once

#include "support/temp_database.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace merleg::test {

class CupsTestServer {
public:
    CupsTestServer();
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Why this machine cannot run the server (missing packages, not root), or empty when it can.
    static QString missingPrerequisite();

    // Starts cupsd and adds the queue; false with the reason in error() when that fails. Every step has a
    // time limit.
    bool start();
    void stop();
    const QString& error() const { return error_; }

    QString socketPath() const { return dir_.file(QStringLiteral("cups.sock")); }
    QString printerName() const { return QStringLiteral("MerlegTestPDF"); }
    QString outputFolder() const { return dir_.file(QStringLiteral("out")); }

    // Waits until the queue has finished count jobs (or a job failed, or timeoutMs passed); the PDF files
    // that arrived, oldest first.
    QStringList waitForPdfs(int count, int timeoutMs);
    // The scheduler's page log: one line per finished job with its total of printed impressions
    // (pages times copies).
    QStringList pageLog() const;
    // The tail of the scheduler's error log, for failure messages.
    QString logTail() const;

private:
    bool run(const QString& program, const QStringList& args, int timeoutMs);

    TempDir dir_;
    QString instance_;   // the cups-pdf instance: its settings file names it
    QString configFile_; // cups-pdf's settings of this instance (cups-pdf reads them from its own folder)
    std::unique_ptr<QProcess> cupsd_;
    QString error_;
};

} // namespace merleg::test
