// The data module's start-up, version checks and shutdown on a real site made by INIT.
#include "app/clock.h"
#include "app/data_module.h"
#include "app/ini_file.h"
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "data/sql_helpers.h"
#include "support/temp_database.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Collects what start-up would show to the user, so an assertion can print every error gathered
// before it failed.
class RecordingReporter : public StartupReporter {
public:
    // Each error becomes one entry that holds its caption and its text, so the failure output
    // carries both.
    void showError(const QString& caption, const QString& text) override { errors << caption + ": " + text; }
    void showMessage(const QString& text) override { messages << text; }
    QStringList errors;
    QStringList messages;
};

TEST(DataModuleSmoke, OpensCheckVersionsAndCloses) {
    test::TempDir dir;
    RecordingReporter reporter;
    // InitSite builds a complete site in the temporary folder from the program folder; any error
    // it reports ends up in reporter.
    ASSERT_TRUE(InitSite(dir.path(), MERLEG_PROGRAM_DIR, reporter)) << reporter.errors.join("\n").toStdString();
    ManualClock clock;
    {
        TData data(MERLEG_PROGRAM_DIR, CommandLine({"/P:" + dir.path()}), reporter, clock);
        const QString ini = QDir(dir.path()).filePath("vkp.ini");
        // Open is given the vkp.ini that InitSite just wrote into the site folder.
        ASSERT_TRUE(data.Open(IniFile::load(ini), ini)) << reporter.errors.join("\n").toStdString();
        EXPECT_EQ(data.CheckVersions(), TData::VersionCheck::Ok);
        data.RecordRunStop();
        // Both connections are closed explicitly while data is still alive, before the block ends.
        data.mkSQL().close();
        data.dbmerleg().close();
    }
}

} // namespace
