// Several workstations on one server: closings from two processes at once number every ticket once, with
// no gap, each lost attempt written to the workstation's vk.log; the list of a third shows them all.
#include "server_site_test.h"
#include "weighing/data_queries.h"
#include "weighing/ticket.h"
#include "weighing/ticket_list_model.h"
#include "workstation/closing_workstation.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace merleg;

namespace {

constexpr int kYear = 2024;

// Lines of a vk.log that tell of a closing attempt lost to another workstation.
int lostAttemptsLogged(const QString& logPath) {
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains(" failed, trying again: ") || line.contains(" numbered by another workstation"))
            ++n;
    return n;
}

class Workstations : public test::ServerSiteTest {};

TEST_F(Workstations, TwoClosingAtOnceNumberEveryTicketOnceWithoutAGap) {
    // Every closing waits for the disk (writes forced through), so the suite closes 200 per workstation;
    // MERLEG_WORKSTATION_TICKETS=500 runs a busy day's count.
    const int perWorkstation = qEnvironmentVariableIntValue("MERLEG_WORKSTATION_TICKETS") > 0
                                   ? qEnvironmentVariableIntValue("MERLEG_WORKSTATION_TICKETS")
                                   : 200;
    test::TempDir ourTemp;
    std::unique_ptr<TData> ours = openWorkstation(ourTemp.path());
    ASSERT_FALSE(ours->OpenFailed) << reporter.errors.join("\n").toStdString();
    DataQueries& queries = ours->queries();
    queries.listQuery.where = QStringLiteral("(MEV=%1)").arg(kYear);
    queries.Requery(false);
    ASSERT_EQ(queries.list().rowCount(), 0);

    test::TempDir temp[2];
    QProcess workstation[2];
    for (int i = 0; i < 2; ++i) {
        workstation[i].start(
            QStringLiteral(MERLEG_TEST_WORKSTATION),
            test::WorkstationArguments({site.folder(), site.programFolder(), temp[i].path(), perWorkstation, kYear}));
        ASSERT_TRUE(workstation[i].waitForStarted());
    }
    for (QProcess& w : workstation) {
        while (!w.canReadLine() && w.state() == QProcess::Running)
            w.waitForReadyRead(30000);
        ASSERT_EQ(w.readLine().trimmed(), "READY") << w.readAllStandardError().toStdString();
    }
    for (QProcess& w : workstation) {
        w.write("go\n");
        w.waitForBytesWritten();
    }

    std::vector<test::ClosedTicket> closed[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(workstation[i].waitForFinished(120000));
        ASSERT_EQ(workstation[i].exitCode(), 0) << workstation[i].readAllStandardError().toStdString();
        closed[i] = test::ReadWorkstationReport(workstation[i].readAllStandardOutput());
        ASSERT_EQ(closed[i].size(), size_t(perWorkstation));
    }

    // What each workstation was told is what the database holds: serials 1..N, each once.
    std::map<int, int> serialOf;
    {
        fb::Statement st(ours->dbmerleg());
        st.execute(QStringLiteral("SELECT MERLEGID, MSRSZ FROM TMERLEG WHERE MEV=%1 AND FLAG='C'").arg(kYear));
        while (st.next())
            serialOf[int(st.integer(0))] = int(st.integer(1));
        st.close();
        ours->dbmerleg().defaultTransaction().commit();
    }
    ASSERT_EQ(serialOf.size(), size_t(2 * perWorkstation));
    QSet<int> serials;
    for (int i = 0; i < 2; ++i) {
        int retries = 0;
        for (const test::ClosedTicket& t : closed[i]) {
            ASSERT_EQ(serialOf.count(t.id), 1u) << t.id;
            EXPECT_EQ(serialOf[t.id], t.serial) << t.id;
            serials.insert(t.serial);
            retries += t.retries;
        }
        // Every attempt lost to the other workstation is in this workstation's log, and nothing more.
        EXPECT_EQ(lostAttemptsLogged(QDir(temp[i].path()).filePath(QStringLiteral("vk.log"))), retries);
    }
    EXPECT_EQ(serials.size(), 2 * perWorkstation);
    EXPECT_EQ(*std::min_element(serials.begin(), serials.end()), 1);
    EXPECT_EQ(*std::max_element(serials.begin(), serials.end()), 2 * perWorkstation);

    // The list opened before the others began shows every ticket of both at its next refresh.
    queries.Requery(false);
    TicketListModel& list = queries.list();
    ASSERT_EQ(list.rowCount(), 2 * perWorkstation);
    QSet<int> listed;
    for (int row = 0; row < list.rowCount(); ++row)
        listed.insert(list.value(row, QStringLiteral("MERLEGID")).toInt());
    for (const auto& [id, serial] : serialOf)
        EXPECT_TRUE(listed.contains(id)) << id;
}

TEST_F(Workstations, AClosingThatLosesItsSerialToAnotherTriesAgainAndSaysSoInTheLog) {
    test::TempDir temp;
    std::unique_ptr<TData> ours = openWorkstation(temp.path());
    ASSERT_FALSE(ours->OpenFailed) << reporter.errors.join("\n").toStdString();
    fb::Connection other;
    other.open(server->connectionString(site.weighingDatabase()), server->sysdba());
    fb::Statement otherSql(other);

    const int mine = saveOpen(ours->mkSQL(), QStringLiteral("OUR-1"));
    const int theirs = saveOpen(otherSql, QStringLiteral("THEIR-1"));

    CloseTicketOptions options;
    TicketNumber theirNumber;
    options.afterSerialRead = [&] {
        if (theirNumber.serial == 0)
            theirNumber = CloseTicket(other, theirs, clock);
    };
    const TicketNumber myNumber = CloseTicket(ours->dbmerleg(), mine, clock, options);
    EXPECT_EQ(theirNumber.serial, 1);
    EXPECT_EQ(myNumber.serial, 2);
    EXPECT_EQ(myNumber.retries, 1);
    EXPECT_EQ(lostAttemptsLogged(QDir(temp.path()).filePath(QStringLiteral("vk.log"))), 1);
}

TEST_F(Workstations, AClosingThatLosesEveryAttemptLeavesTheTicketOpenAndSaysWhy) {
    test::TempDir temp;
    std::unique_ptr<TData> ours = openWorkstation(temp.path());
    ASSERT_FALSE(ours->OpenFailed) << reporter.errors.join("\n").toStdString();
    fb::Connection other;
    other.open(server->connectionString(site.weighingDatabase()), server->sysdba());
    fb::Statement otherSql(other);
    const int mine = saveOpen(ours->mkSQL(), QStringLiteral("OUR-1"));
    // The other workstation closes a ticket of its own between every read and write of ours.
    CloseTicketOptions options;
    options.maxAttempts = 3;
    options.longestPauseMs = 0;
    options.afterSerialRead = [&] { CloseTicket(other, saveOpen(otherSql, QStringLiteral("THEIRS")), clock); };
    try {
        CloseTicket(ours->dbmerleg(), mine, clock, options);
        FAIL() << "the ticket was closed";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("could not be numbered"))) << e.message().toStdString();
    }
    EXPECT_EQ(lostAttemptsLogged(QDir(temp.path()).filePath(QStringLiteral("vk.log"))), 2);
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(ours->mkSQL(), t, mine));
    EXPECT_EQ(t.MSRSZ, 0);
    EXPECT_EQ(t.FLAG, QString());
}

} // namespace
