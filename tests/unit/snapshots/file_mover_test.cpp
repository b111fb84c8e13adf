// Moving pictures into the store: never overwriting, never losing the source, across file systems by a checked
// copy.
#include "base/file_mover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace merleg {
namespace {

// An ASSERT in a void helper leaves only the helper. A failed open therefore lets the calling test
// go on and fail at its later checks.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    // A missing file reads as a marker that differs from every expected content, including an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(MoveFileSafely, MovesWithinOneFileSystem) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.jpg"));
    const QString to = dir.filePath(QStringLiteral("b.jpg"));
    Write(from, "picture");
    QString error;
    // The error text is printed only when the outcome differs.
    EXPECT_EQ(MoveFileSafely(from, to, &error), MoveOutcome::Moved) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(Read(to), QByteArray("picture"));
}

TEST(MoveFileSafely, NeverReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.jpg"));
    const QString to = dir.filePath(QStringLiteral("b.jpg"));
    Write(from, "new");
    Write(to, "old");
    // Called without an error pointer.
    EXPECT_EQ(MoveFileSafely(from, to), MoveOutcome::TargetExists);
    EXPECT_EQ(Read(from), QByteArray("new"));
    EXPECT_EQ(Read(to), QByteArray("old"));
    // A dangling link is a name that is taken as well.
    const QString link = dir.filePath(QStringLiteral("link.jpg"));
    // The link points at a name that is never created.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), link));
    EXPECT_EQ(MoveFileSafely(from, link), MoveOutcome::TargetExists);
    EXPECT_EQ(Read(from), QByteArray("new"));
}

TEST(MoveFileSafely, FailureLeavesTheSourceWhole) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.jpg"));
    Write(from, "picture");
    QString error;
    // The target's folders do not exist, so the move fails with an explanation and the source
    // keeps its bytes.
    EXPECT_EQ(MoveFileSafely(from, dir.filePath(QStringLiteral("no/such/folder/a.jpg")), &error), MoveOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(from), QByteArray("picture"));
    // A source that does not exist fails as well.
    EXPECT_EQ(MoveFileSafely(dir.filePath(QStringLiteral("gone.jpg")), dir.filePath(QStringLiteral("x.jpg")), &error),
              MoveOutcome::Failed);
}

TEST(MoveFileSafely, AcrossFileSystemsCopiesAndChecksBeforeDeleting) {
    // /dev/shm is a memory file system on Linux; the temporary folder usually is not.
    QTemporaryDir disk;
    // QTemporaryDir replaces the XXXXXX to make the folder name unique.
    QTemporaryDir memory(QStringLiteral("/dev/shm/merleg-move-XXXXXX"));
    struct stat a {
    }, b{};
    // Equal st_dev means both folders are on one device, so the move would not cross file systems
    // and the copy would go untested.
    if (!memory.isValid() || ::stat(QFile::encodeName(disk.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(memory.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    // Just over 3 MiB, 17 bytes past a whole MiB. The pattern repeats every 251 bytes, so a
    // dropped or shifted block changes the content.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    const QString from = memory.filePath(QStringLiteral("big.jpg"));
    const QString to = disk.filePath(QStringLiteral("big.jpg"));
    Write(from, big);
    QString error;
    EXPECT_EQ(MoveFileSafely(from, to, &error), MoveOutcome::Moved) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(Read(to), big);

    // Into a taken name across file systems: nothing happens to either.
    Write(from, "again");
    EXPECT_EQ(MoveFileSafely(from, to), MoveOutcome::TargetExists);
    EXPECT_EQ(Read(from), QByteArray("again"));
    EXPECT_EQ(Read(to), big);
}

} // namespace
} // namespace merleg
