// One workstation of a site in a process of its own: it opens the site as the program does and closes
// weighed tickets one after another, for the tests and benchmark of several workstations on one server.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace merleg::test {

struct WorkstationRun {
    QString siteFolder;    // holds vkp.ini
    QString programFolder; // holds vk.dat
    QString tempFolder;    // vk.log of this workstation
    int tickets = 0;
    int year = 2024; // the year the closings number in
};

// One closed ticket as the workstation saw it.
struct ClosedTicket {
    int id = 0;
    int serial = 0;
    int retries = 0;
    qint64 micros = 0; // time of the closing alone
};

// The command line of the helper program for a run, and the run read back from it.
QStringList WorkstationArguments(const WorkstationRun& run);
WorkstationRun WorkstationRunFromArguments(const QStringList& arguments);

// The helper's report: "READY" once the site is open, then one "closed ID SERIAL RETRIES MICROS" line per
// ticket, then "DONE". Lines that are not a closing are left out; a missing DONE throws.
std::vector<ClosedTicket> ReadWorkstationReport(const QByteArray& output);

// Opens the site, saves the open tickets, writes "READY" and waits for a line on standard input (so that every
// workstation starts closing at the same moment), then closes the tickets, writing the report. Returns the exit code.
int RunClosingWorkstation(const WorkstationRun& run);

} // namespace merleg::test
