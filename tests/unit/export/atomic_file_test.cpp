// Files written under a temporary name and renamed when complete; a write that breaks off leaves nothing.
#include "base/atomic_file.h"
#include "base/text_file.h"
#include "support/failing_file.h"
#include "support/qstring_printer.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Returns "<missing>" when the file cannot be opened, so a comparison tells an absent file from an
// empty one.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& folder) {
    // Hidden and system files are listed too, so a temporary file carrying either attribute would
    // still be counted.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(AtomicFile, TheFileAppearsOnlyWhenComplete) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("24-0015.CSV"));
    {
        // The inner scope destroys the AtomicFile after its commit, so the checks after the scope
        // see what it leaves behind.
        AtomicFile file(path);
        file.write(QByteArray("first;"));
        // Until the commit the folder holds only the temporary name, which "*.CSV" does not match.
        EXPECT_FALSE(QFile::exists(path));
        const QStringList during = filesIn(dir.path());
        ASSERT_EQ(during.size(), 1);
        EXPECT_TRUE(during.first().startsWith(QLatin1Char('~')));
        EXPECT_FALSE(during.first().endsWith(QLatin1String(".CSV"), Qt::CaseInsensitive));
        file.write(QByteArray("second\r\n"));
        // The commit gives the temporary file its final name; after it the folder holds that name
        // only, with both writes in order.
        file.commit();
    }
    EXPECT_EQ(contents(path), QByteArray("first;second\r\n"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"24-0015.CSV"});
}

TEST(AtomicFile, ReplacesAnExistingFileOfTheSameName) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.csv"));
    {
        // The scope closes the old file before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer");
    }
    AtomicFile file(path);
    file.write(QByteArray("new"));
    file.commit();
    // The exact match shows the longer old contents are replaced as a whole, not overwritten from
    // the start.
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_EQ(filesIn(dir.path()).size(), 1);
}

TEST(AtomicFile, AnAbandonedWriteLeavesNothing) {
    test::TempDir dir;
    {
        AtomicFile file(dir.file(QStringLiteral("a.csv")));
        // The AtomicFile leaves scope without a commit, after which the folder must be empty.
        file.write(QByteArray(100000, 'x'));
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(AtomicFile, AFullDiskIsReportedAndThePartialFileRemoved) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous export");
    }
    QStringList opened;
    // With 10 passed to the scope, the ten-byte write below passes and the next write throws;
    // opened collects the paths opened meanwhile, here only the temporary one.
    test::DiskFullScope full(10, &opened);
    AtomicFile file(path);
    file.write(QByteArray("0123456789"));
    try {
        file.write(QByteArray("more than fits"));
        FAIL() << "the write should have failed";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("No space left on device"));
        EXPECT_EQ(e.path(), path);
    }
    ASSERT_EQ(opened.size(), 1);
    // The partly written temporary file is removed when the write fails.
    EXPECT_FALSE(QFile::exists(opened.first()));
    // The file of that name from before stays as it was.
    EXPECT_EQ(contents(path), QByteArray("the previous export"));
    // After a failed write the commit throws as well, so the broken contents never take the final
    // name.
    EXPECT_THROW(file.commit(), FileWriteError);
}

TEST(AtomicFile, AFolderThatCannotTakeTheFileIsReported) {
    test::TempDir dir;
    // Opening in a folder that does not exist throws at once and creates nothing.
    EXPECT_THROW(AtomicFile(dir.file(QStringLiteral("no/such/folder/a.csv"))), FileWriteError);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

struct DecodeCase {
    QByteArray bytes;
    bool text;
    QString expected;
};

class StrictText : public ::testing::TestWithParam<DecodeCase> {};

// why is printed when the accept or refuse outcome differs, and on a refusal it must hold a
// reason.
TEST_P(StrictText, AcceptsWindows1250AndUtf8Only) {
    const DecodeCase c = GetParam();
    QString why;
    const auto decoded = DecodeStrictText(c.bytes, &why);
    ASSERT_EQ(decoded.has_value(), c.text) << why.toStdString();
    if (c.text)
        EXPECT_EQ(*decoded, c.expected);
    else
        EXPECT_FALSE(why.isEmpty());
}

// Plain text with CR LF and a tab passes unchanged, and the single-byte and UTF-8 forms of the
// same letters both decode to the text given beside them; every refused case must leave a reason.
INSTANTIATE_TEST_SUITE_P(
    Files, StrictText,
    ::testing::Values(DecodeCase{QByteArray("select 1;\r\n\tx"), true, QStringLiteral("select 1;\r\n\tx")},
                      DecodeCase{QByteArray("T\xF5r\xF6k \xDBr"), true, QStringLiteral("Tőrök Űr")},
                      DecodeCase{QByteArray("T\xC5\x91r\xC3\xB6k"), true, QStringLiteral("Tőrök")},
                      DecodeCase{QByteArray("\xEF\xBB\xBFT\xC5\x91"), true, QStringLiteral("Tő")},
                      // UTF-16 (NUL bytes), a binary and an unassigned Windows-1250 byte are no text.
                      DecodeCase{QByteArray("s\0e\0l\0", 6), false, {}},
                      DecodeCase{QByteArray("PK\x03\x04\x14\x00", 6), false, {}},
                      DecodeCase{QByteArray("abc\x98"), false, {}},
                      DecodeCase{QByteArray("\xEF\xBB\xBF\xF5"), false, {}}));

} // namespace
