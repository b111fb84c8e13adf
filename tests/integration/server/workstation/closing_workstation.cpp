// One workstation of a site in a process of its own.
#include "closing_workstation.h"

#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "data/firebird.h"
#include "support/site_fixture.h"
#include "weighing/ticket.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace merleg::test {

// The five values go in the order WorkstationRunFromArguments reads them back by index, so
// changing the order here means changing it there too.
QStringList WorkstationArguments(const WorkstationRun& run) {
    return {run.siteFolder, run.programFolder, run.tempFolder, QString::number(run.tickets), QString::number(run.year)};
}

WorkstationRun WorkstationRunFromArguments(const QStringList& arguments) {
    // Exactly five arguments are accepted, with the program name already removed by the caller.
    if (arguments.size() != 5)
        throw std::runtime_error("usage: SITE PROGRAM TEMP TICKETS YEAR");
    bool ticketsOk = false;
    bool yearOk = false;
    WorkstationRun run{arguments[0], arguments[1], arguments[2], arguments[3].toInt(&ticketsOk),
                       arguments[4].toInt(&yearOk)};
    // A failed toInt clears its flag and yields 0, and a negative ticket count is refused. Zero
    // tickets passes and gives a run with nothing to close. The year is not range-checked.
    if (!ticketsOk || !yearOk || run.tickets < 0)
        throw std::runtime_error("TICKETS and YEAR are whole numbers");
    return run;
}

std::vector<ClosedTicket> ReadWorkstationReport(const QByteArray& output) {
    std::vector<ClosedTicket> closed;
    bool done = false;
    for (const QByteArray& line : output.split('\n')) {
        // Each line is trimmed and split on single spaces. "closed 17 3 1 2450" gives id 17,
        // serial 3, retries 1 and micros 2450. READY and any other line match neither branch and
        // are skipped.
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 5 && f[0] == "closed")
            closed.push_back({f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toLongLong()});
        else if (f.value(0) == "DONE")
            done = true;
    }
    // Without DONE the workstation stopped early, so the last 2000 bytes of its output go into the
    // error to show how far it got.
    if (!done)
        throw std::runtime_error("the workstation did not finish: " + output.right(2000).toStdString());
    return closed;
}

int RunClosingWorkstation(const WorkstationRun& run) {
    RecordingReporter reporter;
    // A fixed day keeps the year of the serials what the caller expects, even across New Year's Eve.
    ManualClock clock(QDateTime(QDate(run.year, 6, 1), QTime(8, 0)));
    const QString settingsPath = QDir(run.siteFolder).filePath(QStringLiteral("vkp.ini"));
    TData data(run.programFolder, CommandLine({"/P:" + run.siteFolder, "/TMP:" + run.tempFolder}), reporter, clock);
    if (!data.Open(IniFile::load(settingsPath), settingsPath)) {
        std::fprintf(stderr, "the site did not open: %s\n", qPrintable(reporter.errors.join(QStringLiteral("; "))));
        // Exit code 2 means the site never opened, 1 means saving or closing failed, and 0 means
        // every ticket was closed and reported.
        return 2;
    }
    std::vector<int> open;
    try {
        // The trucks of a busy morning, weighed in and out and waiting to be closed; saved in one transaction
        // so that the run measures the closings.
        fb::Transaction tr(data.dbmerleg());
        fb::Statement st(data.dbmerleg(), &tr);
        // Each row is saved with an empty FLAG, and its MERLEGID comes back through RETURNING, so
        // the ids to close are known without another query.
        st.prepare(QStringLiteral("INSERT INTO TMERLEG (PRE, FLAG, FRSZ, MNEMTIPUS, BTTO, TARA, NETTO, TISZTA, CRIDO) "
                                  "VALUES (:pre, '', :frsz, 'B', :btto, 15000, :netto, :netto, 'NOW') "
                                  "RETURNING MERLEGID"));
        for (int i = 0; i < run.tickets; ++i) {
            // Ticket i gets FRSZ "WS-i", BTTO 40000+i and NETTO and TISZTA 25000+i. For i=3 that
            // is WS-3, 40003 and 25003.
            st.bind(QStringLiteral("pre"), data.ticketPrefix);
            st.bind(QStringLiteral("frsz"), QStringLiteral("WS-%1").arg(i));
            st.bind(QStringLiteral("btto"), 40000 + i);
            st.bind(QStringLiteral("netto"), 25000 + i);
            st.execute();
            if (!st.next())
                throw std::runtime_error("no id came back for a new ticket");
            open.push_back(static_cast<int>(st.integer(0)));
            // The result is closed before the same prepared statement is bound and executed again.
            st.close();
        }
        tr.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("READY\n");
    // The flush pushes READY through the pipe at once. Left in the buffer, it would not reach a
    // parent waiting for a whole line.
    std::fflush(stdout);
    std::string go;
    // The line's content is ignored. The call only blocks until the parent writes a line or closes
    // standard input.
    std::getline(std::cin, go);
    try {
        for (const int id : open) {
            QElapsedTimer timer;
            timer.start();
            const TicketNumber n = CloseTicket(data.dbmerleg(), id, clock);
            // Only CloseTicket falls inside the timer. Nanoseconds are divided by 1000, so 2450000
            // ns is reported as 2450.
            const qint64 micros = timer.nsecsElapsed() / 1000;
            // A ticket that did not become closed by this call, or that was numbered in a year
            // other than the run's, stops the run.
            if (!n.closedNow || n.year != run.year)
                throw std::runtime_error(QStringLiteral("ticket %1 was not closed").arg(id).toStdString());
            std::printf("closed %d %d %d %lld\n", id, n.serial, n.retries, static_cast<long long>(micros));
        }
    } catch (const std::exception& e) {
        // Lines already written are flushed ahead of the error so the parent still receives them.
        // The report then lacks DONE, and ReadWorkstationReport throws.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}

} // namespace merleg::test
