// The common print procedure: which layout opens, the remembered preview size and copies, titles, the
// made-at parameter and the print log.
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include "base/clock.h"
#include "base/program_logs.h"
#include "base/win1250.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "support/temp_database.h"

#include "support/qt_printers.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace merleg {
namespace {

// Exercises PrintProject through a fixture that writes rvmerlegjegy.rav into a temporary
// directory, installs a message table holding l.keszult, points the report system at a scripted
// previewer and sends the program log to print.log. Each test seeds the cached parameters and the
// project, calls run, then checks what the previewer captured, what RecordingWriter received and
// the log lines without their time stamps. PrintProject reads the stored preview size and copies
// before the preview is shown. Afterwards it writes back each value whose final form differs from
// the stored text.
const char* kTicketLayout = R"(merleg-report-layout 1
report merlegjegy
  page Page1
    PageWidth = 8.268
    PageHeight = 5.8
    datatext keszult
      DataField = "Param.keszult"
    end
    datatext id
      Top = 0.5
      DataField = "Param.id"
    end
  end
end
)";

// Captures each SetParameter call as "key=value (default)", so a test can compare the exact
// sequence of stored settings; an empty list means the run stored nothing.
class RecordingWriter : public ParameterWriter {
public:
    void SetParameter(const QString& key, const QString& value, const QString& def) override {
        writes << key + QLatin1Char('=') + value + QStringLiteral(" (") + def + QLatin1Char(')');
    }
    QStringList writes;
};

// Stands in for the preview window: keeps what it was shown and lets a test play the operator.
class ScriptedPreviewer : public ReportPreviewer {
public:
    // The snapshot is taken before operatorActs runs, so seen holds the values PrintProject
    // prepared, while the operator's changes land in the system that PrintProject reads once the
    // preview returns.
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        shown = document;
        seen = {system.PreviewWidth, system.PreviewHeight, system.PreviewZoom, system.Copies};
        previewTitle = system.PreviewTitle;
        jobTitle = system.JobTitle;
        if (operatorActs)
            operatorActs(system);
    }
    // Each field starts at -1 so a run that never reached the preview differs from one that showed
    // zeros; the defaulted comparison lets a test check all four at once.
    struct Seen {
        int width = -1;
        int height = -1;
        double zoom = -1;
        int copies = -1;
        bool operator==(const Seen&) const = default;
    };
    std::shared_ptr<RenderedDocument> shown;
    Seen seen;
    QString previewTitle;
    QString jobTitle;
    // Left empty when the operator should change nothing.
    std::function<void(ReportSystem&)> operatorActs;
};

class PrintProjectTest : public ::testing::Test {
protected:
    // The l.keszult message supplies the text the made-at parameter is built from; the log path
    // lies in the temporary directory so printLog can read it back.
    void SetUp() override {
        writeFile(QStringLiteral("rvmerlegjegy.rav"), kTicketLayout);
        messages.set(QStringLiteral("l.keszult"), QStringLiteral("Készült: %s"));
        SetActiveMessages(&messages);
        system.previewer = &previewer;
        ConfigureProgramLogs(ProgramLogSetup{{}, false, dir.file(QStringLiteral("print.log")), {}});
    }
    // Undoes the process-wide message table and log setup installed in SetUp, so later tests do
    // not inherit them.
    void TearDown() override {
        SetActiveMessages(nullptr);
        ConfigureProgramLogs(ProgramLogSetup{});
    }
    // A failed open ends only this helper, not the calling test.
    void writeFile(const QString& name, const char* text) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The print log without its time stamps.
    QStringList printLog() const {
        QFile f(dir.file(QStringLiteral("print.log")));
        // A log that was never created reads as an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Decoded from Windows-1250 and split on CRLF, dropping empty lines; each line's leading
        // parenthesised stamp and the blank after it are removed next.
        QStringList lines = FromWin1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& l : lines)
            l.remove(QRegularExpression(QStringLiteral("^\\([^)]*\\) ")));
        return lines;
    }
    // Every run uses the same title, which the tests expect as the preview title and as the start
    // of the job title.
    void run(int mode, const QString& key, const QString& defaultProject = QStringLiteral("rvmerlegjegy")) {
        // Built from the fixture's members at call time, so a test assigns isPortrait or adjust
        // before calling run.
        PrintEnvironment env{project, system, params, writer, clock, dir.path(), isPortrait, adjust};
        PrintProject(env, mode, key, QStringLiteral("Mérlegjegy 24/15"), defaultProject);
    }

    test::TempDir dir;
    MessageTable messages;
    TRvProject project;
    ReportSystem system;
    ParamStore params;
    RecordingWriter writer;
    // Fixed at 2024-03-05 14:07:31; the expected job title suffix "(2024-03-05 14-07)" and made-at
    // text "2024-03-05 14:07" both drop the seconds.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31))};
    ScriptedPreviewer previewer;
    // Both stay empty unless a test assigns them; only the list-mode test does.
    std::function<bool(const QString&)> isPortrait;
    std::function<void(TRvProject&, int, const QString&)> adjust;
};

// The stored "800|600|100" and "3" reach the preview unchanged; since the operator changes
// nothing, no setting is written back, and afterwards the project is closed with its parameters
// cleared, including the id set before the run.
TEST_F(PrintProjectTest, TicketRunShowsTheStoredPreviewSettingsAndWritesNothingUnchanged) {
    params.setCached(QStringLiteral("sys.ravepreview"), QStringLiteral("800|600|100"));
    params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("3"));
    project.SetParam(QStringLiteral("id"), QStringLiteral("24/15"));
    run(0, QStringLiteral("prt.merlegjegy"));

    ASSERT_TRUE(previewer.shown);
    EXPECT_EQ(previewer.seen, (ScriptedPreviewer::Seen{800, 600, 100, 3}));
    EXPECT_EQ(previewer.previewTitle, QStringLiteral("Mérlegjegy 24/15"));
    EXPECT_EQ(previewer.jobTitle, QStringLiteral("Mérlegjegy 24/15 (2024-03-05 14-07)"));
    EXPECT_EQ(previewer.shown->title, previewer.jobTitle);
    const auto& items = previewer.shown->pages.at(0).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, QStringLiteral("Készült: 2024-03-05 14:07"));
    EXPECT_EQ(items[1].text, QStringLiteral("24/15")); // set by the caller before the layout was opened
    EXPECT_TRUE(writer.writes.isEmpty());
    EXPECT_FALSE(project.isOpen());
    EXPECT_TRUE(project.params().isEmpty());
    // The log names each step in order, from the stored preview and copies through SetStdRVParams,
    // Open, RaveProjectBeallitasok, Execute and Close, each ending in "ok".
    EXPECT_EQ(printLog(),
              (QStringList{"START", "fn.PrintProject(var: prt.merlegjegy, def: rvmerlegjegy, title:Mérlegjegy 24/15)",
                           "fn.PrintProject/saveprop=800|600|100 ok", "fn.PrintProject/copies=3 ok",
                           "fn.PrintProject/SetStdRVParams ok", "fn.PrintProject/Open ok",
                           "fn.PrintProject/RaveProjectBeallitasok ok", "fn.PrintProject/Execute ok",
                           "fn.PrintProject/Close ok"}));
}

// With nothing stored the preview gets 780|560|94 and one copy; the operator's values are written
// back with the zoom 150.5 stored as 150, each write carrying the default as its third part.
TEST_F(PrintProjectTest, WhatTheOperatorChangedIsStoredAfterTheRun) {
    previewer.operatorActs = [](ReportSystem& s) {
        s.PreviewWidth = 1024;
        s.PreviewHeight = 700;
        s.PreviewZoom = 150.5;
        s.Copies = 2;
    };
    run(0, QStringLiteral("prt.merlegjegy"));
    EXPECT_EQ(previewer.seen, (ScriptedPreviewer::Seen{780, 560, 94, 1})); // the defaults
    EXPECT_EQ(writer.writes, (QStringList{"sys.ravepreview=1024|700|150 (780|560|94)", "sys.merlegjegy.copies=2 (1)"}));
}

// The cached value of the key itself names the layout, so prt.merlegjegy set to sajatjegy opens
// sajatjegy.rav in the environment's directory instead of rvmerlegjegy.rav.
TEST_F(PrintProjectTest, ProjectNameComesFromTheKeysParameter) {
    writeFile(QStringLiteral("sajatjegy.rav"), kTicketLayout);
    params.setCached(QStringLiteral("prt.merlegjegy"), QStringLiteral("sajatjegy"));
    run(0, QStringLiteral("prt.merlegjegy"));
    EXPECT_EQ(project.ProjectFile, dir.file(QStringLiteral("sajatjegy.rav")));
}

// Each part without digits, including the empty third, reads as 0; the normalized 0|0|0 differs
// from the stored text and is written back, and as mode 1 leaves copies alone that is the only
// write.
TEST_F(PrintProjectTest, PreviewSettingWithoutDigitsGivesZeros) {
    params.setCached(QStringLiteral("sys.ravepreview"), QStringLiteral("széles|magas|"));
    run(1, QStringLiteral("prt.merlegjegy"));
    EXPECT_EQ(previewer.seen, (ScriptedPreviewer::Seen{0, 0, 0, 1}));
    EXPECT_EQ(writer.writes, (QStringList{"sys.ravepreview=0|0|0 (780|560|94)"}));
}

// Runs the same checks for modes 1 and 2.
class CopiesModeTest : public PrintProjectTest, public ::testing::WithParamInterface<int> {};

TEST_P(CopiesModeTest, StoredCopiesAreNeitherReadNorWrittenOutsideMode0) {
    // Mode 2 opens the list layout, so it must exist for that instance.
    writeFile(QStringLiteral("rvlista.rav"), kTicketLayout);
    params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("4"));
    // The stored preview equals the defaults, so it causes no write; the stored 4 copies are
    // ignored, the preview gets 1, and the operator's 7 is not stored.
    params.setCached(QStringLiteral("sys.ravepreview"), QStringLiteral("780|560|94"));
    previewer.operatorActs = [](ReportSystem& s) { s.Copies = 7; };
    run(GetParam(), QStringLiteral("prt.merlegjegy"));
    EXPECT_EQ(previewer.seen.copies, 1);
    EXPECT_TRUE(writer.writes.isEmpty()) << writer.writes.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(printLog().contains(QStringLiteral("fn.PrintProject/copies=1 ok")));
}

INSTANTIATE_TEST_SUITE_P(Modes, CopiesModeTest, ::testing::Values(1, 2));

// With an empty default project, mode 2 opens rvlista.rav, or rvlista-portrait.rav when isPortrait
// accepts the key; adjust runs with the project already open and receives the mode, the key and
// the opened file.
TEST_F(PrintProjectTest, ListModeOpensTheListLayoutAndItsPortraitForm) {
    writeFile(QStringLiteral("rvlista.rav"), kTicketLayout);
    writeFile(QStringLiteral("rvlista-portrait.rav"), kTicketLayout);
    QStringList calls;
    adjust = [&calls](TRvProject& p, int mode, const QString& key) {
        calls << QStringLiteral("%1 %2 %3").arg(mode).arg(key, QFileInfo(p.ProjectFile).fileName());
        EXPECT_TRUE(p.isOpen());
    };
    isPortrait = [](const QString& key) { return key == QLatin1String("sajat"); };
    run(2, QStringLiteral("forgalom"), QString());
    run(2, QStringLiteral("sajat"), QString());
    EXPECT_EQ(calls, (QStringList{"2 forgalom rvlista.rav", "2 sajat rvlista-portrait.rav"}));
}

// prt.szallito names a layout that does not exist, so the run throws a ReportError whose message
// holds the full path; the log stops after SetStdRVParams, nothing is shown or stored, and the id
// set before the run is gone.
TEST_F(PrintProjectTest, MissingLayoutEndsTheRunNamingThePath) {
    params.setCached(QStringLiteral("prt.szallito"), QStringLiteral("nincsilyen"));
    project.SetParam(QStringLiteral("id"), QStringLiteral("x"));
    try {
        run(0, QStringLiteral("prt.szallito"), QStringLiteral("rvszallito"));
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(dir.file(QStringLiteral("nincsilyen.rav")))) << e.what();
    }
    EXPECT_FALSE(previewer.shown);
    EXPECT_TRUE(writer.writes.isEmpty());
    EXPECT_TRUE(project.params().isEmpty()); // nothing of the failed run stays for the next one
    EXPECT_EQ(printLog().last(), QStringLiteral("fn.PrintProject/SetStdRVParams ok"));
}

// A stored count of 0 is shown as 1 copy, and 1 is written back though the operator changed
// nothing, because it differs from the stored text.
TEST_F(PrintProjectTest, BadStoredCopiesAreCorrectedWhenTheRunEnds) {
    params.setCached(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("0"));
    run(0, QStringLiteral("prt.merlegjegy"));
    EXPECT_EQ(previewer.seen.copies, 1);
    EXPECT_TRUE(writer.writes.contains(QStringLiteral("sys.merlegjegy.copies=1 (1)")));
}

} // namespace
} // namespace merleg
