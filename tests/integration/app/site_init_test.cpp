// Creating a site (INIT): every file gets its final name only when complete; what an interrupted INIT left
// is removed and made again by the next one.
#include "app/site_init.h"
#include "base/ini_file.h"
#include "data/sql_helpers.h"
#include "support/site_fixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// A program folder of the test's own: the pristine setup files of the build, and no vk.dat yet.
class InitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(program.file("setup")));
        for (const char* name : {"vk.dat", "vk.up", "merleg.up"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath(QString("setup/") + name),
                                    program.file(QString("setup/") + name)));
    }

    bool init() { return InitSite(site.path(), program.path(), reporter); }

    // Every file of both folders whose name says it is unfinished.
    QStringList unfinished() const {
        QStringList out;
        for (const QString& folder : {site.path(), program.path()})
            for (const QString& name : QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden))
                out << name;
        return out;
    }

    static QString systemValue(const QString& database, const QString& name) {
        fb::Connection c;
        c.open(database);
        fb::Statement sql(c);
        return ReadSystemValue(sql, name);
    }

    test::TempDir site;
    test::TempDir program;
    test::RecordingReporter reporter;
};

// Rows: the file an interrupted INIT was building, and what it held when the INIT was killed.
struct Leftover {
    const char* name;
    const char* file;    // in the site folder, or in the program folder for vk.dat
    const char* content; // nullptr: a database with nothing in it yet
};

void PrintTo(const Leftover& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedInit : public InitTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(InterruptedInit, IsCleanedAndRedone) {
    const QString file = QString::fromLatin1(GetParam().file);
    const QString part =
        file == QLatin1String("vk.dat") ? program.file("vk.dat.part") : site.file(file + QStringLiteral(".part"));
    if (GetParam().content) {
        QFile f(part);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().content);
    } else {
        test::CreateEmptyDatabase(part)->close();
    }

    ASSERT_TRUE(init()) << reporter.errors.join("\n").toStdString();
    EXPECT_TRUE(reporter.messages.isEmpty());
    EXPECT_TRUE(unfinished().isEmpty()) << unfinished().join(", ").toStdString();

    // Everything is there and whole, as after an INIT that was never interrupted.
    EXPECT_EQ(IniFile::load(site.file("vkp.ini")).value("prg", "datdir"), QDir::toNativeSeparators(site.path()));
    QFile vkdat(program.file("vk.dat"));
    QFile tmpl(program.file("setup/vk.dat"));
    ASSERT_TRUE(vkdat.open(QIODevice::ReadOnly) && tmpl.open(QIODevice::ReadOnly));
    EXPECT_EQ(vkdat.readAll(), tmpl.readAll());
    EXPECT_EQ(systemValue(site.file("merleg.fdb"), "dbver"), "01.11");
    EXPECT_FALSE(systemValue(site.file("vk.fdb"), "up.n").isEmpty());
    EXPECT_GT(test::UserTableCount(site.file("vk.fdb")), 1);
}

INSTANTIATE_TEST_SUITE_P(Init, InterruptedInit,
                         ::testing::Values(Leftover{"SettingsHalfWritten", "vkp.ini", "[prg]\r\nlang=h"},
                                           Leftover{"VkDatHalfCopied", "vk.dat", "\x12\x01\x00"},
                                           Leftover{"SystemDatabaseJustCreated", "vk.fdb", nullptr},
                                           Leftover{"WeighingDatabaseCutOff", "merleg.fdb", "not a whole database"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InitTest, AnInterruptedInitIsReportedAsCleanedUp) {
    {
        QFile f(site.file("merleg.fdb.part"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(init());
    EXPECT_TRUE(reporter.steps.contains("removed the unfinished " + site.file("merleg.fdb.part")))
        << reporter.steps.join("\n").toStdString();
}

// A script that fails half-way leaves neither a database under its final name, which the next INIT would
// take for a finished one, nor an unfinished one; after the fix the same INIT completes the site.
TEST_F(InitTest, AFailedScriptLeavesNoDatabaseBehind) {
    QFile script(program.file("setup/merleg.up"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray good = script.readAll();
    script.close();
    ASSERT_TRUE(QFile::remove(script.fileName()));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(good.left(good.size() / 2) + "\r\nCREATE TABLE BROKEN (;\r\n");
    script.close();

    EXPECT_FALSE(init());
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_FALSE(QFile::exists(site.file("merleg.fdb")));
    EXPECT_TRUE(unfinished().isEmpty()) << unfinished().join(", ").toStdString();
    // The databases that were finished stay.
    EXPECT_TRUE(QFile::exists(site.file("vk.fdb")));

    ASSERT_TRUE(QFile::remove(script.fileName()));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(good);
    script.close();
    ASSERT_TRUE(init()) << reporter.errors.join("\n").toStdString();
    EXPECT_EQ(systemValue(site.file("merleg.fdb"), "dbver"), "01.11");
}

TEST_F(InitTest, AnotherInitOfTheSameSiteIsRefused) {
    QLockFile lock(QDir(site.path()).filePath(".init.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    EXPECT_FALSE(init());
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_TRUE(reporter.errors.at(0).contains("Another INIT")) << reporter.errors.at(0).toStdString();
    EXPECT_FALSE(QFile::exists(site.file("vkp.ini")));
}

} // namespace
