// The trail's steps and its printout: rows gathered into steps, and the rendered page of a ticket's trail.
#include "reports/audit_trail_report.h"

#include "config/message_table.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/text_export.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// The two moments are 70 seconds apart, so rows stamped kSecond can never join a step that began
// at kFirst.
const QDateTime kFirst(QDate(2024, 5, 15), QTime(9, 30, 0));
const QDateTime kSecond(QDate(2024, 5, 15), QTime(9, 31, 10));

// Every row belongs to ticket 7 on one workstation. Only the fields that decide grouping and
// printing vary.
AuditRow row(qint64 id, const QDateTime& time, const QString& user, const QString& operation, const QString& column,
             const QString& before, const QString& after) {
    AuditRow r;
    r.id = id;
    r.merlegid = 7;
    r.time = time;
    r.user = user;
    r.workstation = QStringLiteral("MERLEG-1");
    r.operation = operation;
    r.column = column;
    r.oldValue = before;
    r.newValue = after;
    return r;
}

// Rows with the same time, user and operation form one step even when ids skip. A new operation
// (row 6 and row 11) or a new user at the same moment (rows 9 and 10) starts a new step, five in
// all. A row with no column adds no change to its step.
TEST(AuditStepsTest, RowsWrittenTogetherFormOneStep) {
    const std::vector<AuditRow> rows{
        row(1, kFirst, "kovacs", "tara", "TARA", "0", "12000"),
        row(2, kFirst, "kovacs", "tara", "NETTO", "32000", "20000"),
        // Another ticket's rows came in between: the ids are not consecutive, the step goes on.
        row(5, kFirst, "kovacs", "tara", "TARAIDO", "", "2024-05-15 09:30:00"),
        row(6, kFirst, "kovacs", "lezaras", "MSRSZ", "0", "1"),
        row(9, kSecond, "szabo", "sztorno", "FLAG", "C", "D"),
        row(10, kSecond, "nagy", "sztorno", "FLAG", "D", "C"),
        row(11, kSecond, "nagy", "import", "", "", ""),
    };
    const std::vector<AuditStep> steps = GroupAuditSteps(rows);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].operation, "tara");
    EXPECT_EQ(steps[0].changes.size(), 3u);
    EXPECT_EQ(steps[1].operation, "lezaras");
    EXPECT_EQ(steps[2].user, "szabo");
    EXPECT_EQ(steps[3].user, "nagy");
    EXPECT_TRUE(steps[4].changes.empty());
}

// SetUp installs a message table holding every label the layout looks up. TearDown unhooks it
// because the table is destroyed with the fixture.
class AuditTrailReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.set("naplo.cim", "A(z) %s mérlegjegy módosításai");
        messages.set("naplo.ido", "Időpont");
        messages.set("naplo.felhasznalo", "Felhasználó");
        messages.set("naplo.munkahely", "Munkahely");
        messages.set("naplo.muvelet", "Művelet");
        messages.set("naplo.oszlop", "Adat");
        messages.set("naplo.regi", "Régi");
        messages.set("naplo.uj", "Új");
        messages.set("naplo.sztorno", "sztornó");
        messages.set("naplo.kezi", "kézi súly");
        messages.set("tmerleg.flag", "@Állapot");
        messages.set("tmerleg.tara", "Tára");
        messages.set("prtstat.lap", "Oldal");
        messages.set("l.keszult", "Készült: %s");
        SetActiveMessages(&messages);
    }
    void TearDown() override { SetActiveMessages(nullptr); }

    // Lays out the steps, runs "Report1" and returns the text output as non-empty lines with
    // whitespace collapsed. This lets comparisons ignore column spacing.
    QStringList render(const std::vector<AuditStep>& steps) {
        const AuditTrailReportInput input{QStringLiteral("24/0012"), QStringLiteral("ABC-123 Kovács Kft"),
                                          QDateTime(QDate(2024, 5, 16), QTime(8, 0))};
        LayOutAuditTrail(make, project, PrinterFacts{}, AuditTrailRows(steps), input);
        ReportSystem system;
        QStringList out;
        for (const QString& l : RenderText(*project.ExecuteReport(QStringLiteral("Report1"), system))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l.simplified();
        return out;
    }

    MessageTable messages;
    TRvProject project;
    TRaveMake make;
};

// The test checks several rules. The title fills %s with the ticket number. The operation prints
// through "naplo.<op>" ("kezi" becomes "kézi súly"). A column prints through "tmerleg.<column>"
// with its leading "@" dropped. A column without a message, such as "SNAPSHOTS", prints by its own
// name. The 60-character value is cut to 18 characters plus an ellipsis.
TEST_F(AuditTrailReportTest, PrintsEveryChangeUnderItsStep) {
    const std::vector<AuditStep> steps{
        {kFirst,
         "kovacs",
         "MERLEG-1",
         "kezi",
         false,
         {{"TARA", "12000", "11500"}, {"SNAPSHOTS", "", QString(60, 'x')}}},
        {kSecond, "szabo", "IRODA", "sztorno", true, {{"FLAG", "C", "D"}}},
    };
    const QStringList lines = render(steps);
    const QString all = lines.join('\n');
    EXPECT_TRUE(lines.contains("A(z) 24/0012 mérlegjegy módosításai")) << all.toStdString();
    EXPECT_TRUE(lines.contains("ABC-123 Kovács Kft")) << all.toStdString();
    const QStringList expected{
        "Adat Régi Új",
        "2024-05-15 09:30:00 kovacs (MERLEG-1) kézi súly",
        "Tára 12000 11500",
        "SNAPSHOTS " + QString(18, 'x') + QChar(0x2026),
        "2024-05-15 09:31:10 szabo (IRODA) sztornó",
        "Állapot C D",
    };
    // The search starts at the column header because title, subtitle and footer lines surround the
    // block. Only the block's order is compared.
    const qsizetype from = lines.indexOf(expected.first());
    ASSERT_GE(from, 0) << all.toStdString();
    EXPECT_EQ(lines.mid(from, expected.size()), expected) << all.toStdString();
}

} // namespace
} // namespace merleg
