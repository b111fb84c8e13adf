// The per-ticket export file of closed, voided and restored tickets on a real weighing database.
#include "integration/data/weighing_fixture.h"

#include "base/clock.h"
#include "data/sql_helpers.h"
#include "reports/ticket_export.h"
#include "support/failing_file.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "weighing/drying_calculation.h"
#include "weighing/weighing_operations.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace merleg;

namespace {

// Fixture for exporting one ticket to the exchange folder. Templates are looked up in the program
// folder, and the clock is fixed at 14:10 on the closing day.
class TicketExport : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        test::WeighingDatabaseTest::SetUp();
        // Each problem key maps to itself plus %s, so a problem text reads as key, blank, detail,
        // as compared at 477. The write error takes two values.
        for (const char* key : {"export.hiba.mappa", "export.hiba.sablon", "export.hiba.jegy", "export.hiba.adatbazis"})
            messages.set(QString::fromLatin1(key), QString::fromLatin1(key) + QStringLiteral(" %s"));
        messages.set("export.hiba.iras", "export.hiba.iras %s %s");
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"));
        settings.folder = exchange.path();
        settings.programFolder = program.path();
    }

    // A ticket closed as number 24/0015 on 5 March 2024 at 14:07:09, net 12 340 kg.
    int closedTicket() {
        const int id = saveOpen(QStringLiteral("ABC-123"), 12340, QStringLiteral("B"), intake);
        // MEV=2024 and MSRSZ=15 make the ticket number 24/0015.
        exec(QStringLiteral("UPDATE TMERLEG SET FLAG='C', MEV=2024, MSRSZ=15, PRINTIDO='2024-03-05 14:07:09' "
                            "WHERE MERLEGID=%1")
                 .arg(id));
        return id;
    }
    TicketExportResult run(int id) { return ExportTicketFile(*mkSQL, id, settings, clock); }
    QByteArray read(const QString& name) {
        QFile f(exchange.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too, so a leftover temporary file would make the list non-empty.
    QStringList files() { return QDir(exchange.path()).entryList(QDir::Files | QDir::Hidden); }
    void writeTemplate(const QString& name, const QByteArray& bytes) {
        QFile f(program.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    test::TempDir exchange;
    test::TempDir program;
    TicketExportSettings settings;
    // A fixed clock keeps the export's time-dependent output the same on every run.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 10))};
    int intake = 0;
};

TEST_F(TicketExport, BuiltInTemplateWritesOneLineNamedByTheTicketNumber) {
    const int id = closedTicket();
    const TicketExportResult r = run(id);
    ASSERT_EQ(r.status, TicketExportStatus::Written) << r.detail.toStdString();
    // The '/' of ticket number 24/0015 becomes '-' in the file name, and the built-in template
    // uses .CSV.
    EXPECT_EQ(files(), QStringList{"24-0015.CSV"});
    EXPECT_EQ(read("24-0015.CSV"), QByteArray("24/0015;B;27340;15000;12340;2024.03.05 14:07:09\r\n"));
}

// With naming "srsz.txt" each export reserves the next serial from the stored counter. Starting
// from 41, two exports give 42 and 43, written as the two-digit year plus a six-digit serial with
// the naming's extension, and leave the counter at 43.
TEST_F(TicketExport, SerialNumberingContinuesTheStoredCounter) {
    const int id = closedTicket();
    WriteSystemValue(*mkSQL, QStringLiteral("export.merleg.srsz"), QStringLiteral("41"));
    settings.naming = QStringLiteral("srsz.txt");
    ASSERT_EQ(run(id).status, TicketExportStatus::Written);
    ASSERT_EQ(run(id).status, TicketExportStatus::Written);
    EXPECT_EQ(files(), (QStringList{"24000042.txt", "24000043.txt"}));
    EXPECT_EQ(ReadSystemValue(*mkSQL, QStringLiteral("export.merleg.srsz")), QStringLiteral("43"));
}

// With no stored counter the first serial is 1. Draws that alternate between two connections give
// 1 to 6 with no repeat, so each draw sees the other connection's previous one.
TEST_F(TicketExport, SerialCounterStartsAtOneAndTwoConnectionsNeverDrawTheSameNumber) {
    fb::Connection other;
    other.open(site.weighingDatabase());
    std::vector<qint64> drawn;
    for (int i = 0; i < 6; ++i)
        drawn.push_back(ReserveExportSerial(i % 2 ? other : db));
    EXPECT_EQ(drawn, (std::vector<qint64>{1, 2, 3, 4, 5, 6}));
    other.close();
}

// A template named without a folder is read from the program folder. {field} inserts a value and
// {function@field} a converted one: the type B ticket gives BE, and net 12340 in tonnes gives
// 12.34. Each \n is written as \r\n, and non-ASCII bytes come out as they went in.
TEST_F(TicketExport, TemplateFileFromTheProgramFolderInWindows1250) {
    const int id = closedTicket();
    writeTemplate(QStringLiteral("minta.txt"), QByteArray("{irany@mnemtipus};{tonna@netto}\n\xD6sszesen: {netto}\n"));
    settings.templateFile = QStringLiteral("minta.txt");
    ASSERT_EQ(run(id).status, TicketExportStatus::Written);
    EXPECT_EQ(read("24-0015.CSV"), QByteArray("BE;12.34\r\n\xD6sszesen: 12340\r\n"));
}

TEST_F(TicketExport, AMissingOrEmptyTemplateFileFallsBackToTheBuiltInOne) {
    const int id = closedTicket();
    for (const char* name : {"nincs.txt", "ures.txt"}) {
        if (QString::fromLatin1(name) == QLatin1String("ures.txt"))
            writeTemplate(QStringLiteral("ures.txt"), QByteArray());
        settings.templateFile = QString::fromLatin1(name);
        ASSERT_EQ(run(id).status, TicketExportStatus::Written);
        EXPECT_EQ(read("24-0015.CSV"), QByteArray("24/0015;B;27340;15000;12340;2024.03.05 14:07:09\r\n"));
    }
}

// All unknown names are listed in template order, joined by ", ": an unknown field {nettosuly} and
// an unknown function {tona@netto}. The known {netto} is not listed. A full template path is
// accepted as well.
TEST_F(TicketExport, UnknownFieldOrFunctionIsNamedAndNothingIsWritten) {
    const int id = closedTicket();
    WriteSystemValue(*mkSQL, QStringLiteral("export.merleg.srsz"), QStringLiteral("41"));
    settings.naming = QStringLiteral("srsz");
    writeTemplate(QStringLiteral("minta.txt"), QByteArray("{netto};{nettosuly};{tona@netto}"));
    settings.templateFile = program.file(QStringLiteral("minta.txt"));
    const TicketExportResult r = run(id);
    EXPECT_EQ(r.status, TicketExportStatus::TemplateInvalid);
    EXPECT_EQ(r.detail, QStringLiteral("{nettosuly}, {tona@netto}"));
    EXPECT_EQ(TicketExportProblemText(r), QStringLiteral("export.hiba.sablon {nettosuly}, {tona@netto}"));
    EXPECT_TRUE(files().isEmpty());
    // No serial number is spent on a file that was never written.
    EXPECT_EQ(ReadSystemValue(*mkSQL, QStringLiteral("export.merleg.srsz")), QStringLiteral("41"));
}

TEST_F(TicketExport, ATemplateFileThatIsNoTextIsRefused) {
    const int id = closedTicket();
    // 14 bytes with a zero after every character, so the template is not text. The detail names
    // the file.
    writeTemplate(QStringLiteral("minta.txt"), QByteArray("{\0n\0e\0t\0t\0o\0}\0", 14));
    settings.templateFile = QStringLiteral("minta.txt");
    const TicketExportResult r = run(id);
    EXPECT_EQ(r.status, TicketExportStatus::TemplateInvalid);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("minta.txt")));
    EXPECT_TRUE(files().isEmpty());
}

// An empty folder setting turns the export off. A missing folder is reported by its path without
// the trailing separator, even for ticket id 0, so the folder is checked before the ticket. Only
// once the folder exists is an unknown id reported as TicketMissing.
TEST_F(TicketExport, ExchangeFolderProblems) {
    const int id = closedTicket();
    settings.folder.clear();
    EXPECT_EQ(run(id).status, TicketExportStatus::Off);
    settings.folder = exchange.file(QStringLiteral("nincs")) + QStringLiteral("\\");
    const TicketExportResult missing = run(id);
    EXPECT_EQ(missing.status, TicketExportStatus::FolderMissing);
    EXPECT_EQ(missing.detail, exchange.file(QStringLiteral("nincs")));
    EXPECT_EQ(run(0).status, TicketExportStatus::FolderMissing);
    settings.folder = exchange.path() + QStringLiteral("/");
    EXPECT_EQ(run(987654).status, TicketExportStatus::TicketMissing);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(TicketExport, AReadOnlyFolderIsReported) {
    // A process running as root can write to a read-only folder, so this case cannot fail there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder is writable; the full-disk test covers the failure";
    const int id = closedTicket();
    ASSERT_TRUE(QFile::setPermissions(exchange.path(), QFile::ReadOwner | QFile::ExeOwner));
    const TicketExportResult r = run(id);
    // Write permission is restored before the checks, so a failing expectation still leaves the
    // temporary folder removable.
    QFile::setPermissions(exchange.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.status, TicketExportStatus::WriteFailed);
    EXPECT_FALSE(r.detail.isEmpty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(TicketExport, AFullDiskIsReportedAndNoPartialFileStays) {
    const int id = closedTicket();
    test::DiskFullScope full(12);
    const TicketExportResult r = run(id);
    EXPECT_EQ(r.status, TicketExportStatus::WriteFailed);
    EXPECT_EQ(r.detail, QStringLiteral("No space left on device"));
    // The report names the file it tried to write, even though no file is left.
    EXPECT_EQ(r.path, exchange.file(QStringLiteral("24-0015.CSV")));
    EXPECT_TRUE(files().isEmpty());
}

// Closing must succeed while the export fails. The same problem twice is shown once, but it goes
// to the status line and the log each time.
TEST_F(TicketExport, ClosingSucceedsWhenTheExportFailsAndTheProblemIsShownOnce) {
    test::ScriptedAsker asker;
    DatabaseArticleDrying articles(db);
    WeighingEnvironment env{*mkSQL, db, clock, asker, articles};
    settings.folder = exchange.file(QStringLiteral("nincs"));
    QStringList shown, statuses, logged;
    TicketExportFeedback feedback;
    feedback.show = [&](const QString& text) { shown << text; };
    feedback.status = [&](const QString& text) { statuses << text; };
    feedback.log = [&](const QString& text) { logged << text; };
    // Merlegjegylezar calls this hook when it closes a ticket, and the result goes to feedback.
    env.exportTicket = [&](int id) { feedback.report(ExportTicketFile(*mkSQL, id, settings, clock)); };

    const int first = saveOpen(QStringLiteral("AAA-111"), 1000, QStringLiteral("B"), intake);
    const int second = saveOpen(QStringLiteral("BBB-222"), 2000, QStringLiteral("B"), intake);
    EXPECT_TRUE(Merlegjegylezar(env, first).closedNow);
    EXPECT_TRUE(Merlegjegylezar(env, second).closedNow);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TMERLEG WHERE FLAG='C'")), 2);
    const QString text = QStringLiteral("export.hiba.mappa ") + exchange.file(QStringLiteral("nincs"));
    EXPECT_EQ(shown, QStringList{text});
    EXPECT_EQ(statuses, (QStringList{text, text}));
    EXPECT_EQ(logged.size(), 2);

    // Once the folder is there, the repeat writes both files; a later problem is shown again.
    ASSERT_TRUE(QDir().mkpath(settings.folder));
    // Once the folder exists, repeating the exports writes both files.
    for (int id : {first, second})
        feedback.report(ExportTicketFile(*mkSQL, id, settings, clock));
    EXPECT_EQ(QDir(settings.folder).entryList(QDir::Files).size(), 2);
    ASSERT_TRUE(QDir(settings.folder).removeRecursively());
    // After a successful export the same problem counts as new again, so it is shown a second
    // time.
    feedback.report(ExportTicketFile(*mkSQL, first, settings, clock));
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
