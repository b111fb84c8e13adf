// A file written under a temporary name and renamed into place when complete.
#include "base/atomic_file.h"

#include "base/file_sync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace merleg {
namespace {

// Holds the opener installed by SetOpener in a function-local static; while it is empty the
// constructor falls back to openFile.
AtomicFile::Opener& opener() {
    static AtomicFile::Opener o;
    return o;
}

// The reason is told for the file the caller asked for; the temporary name means nothing to anybody.
std::unique_ptr<QFileDevice> openFile(const QString& path, const QString& finalPath) {
    auto file = std::make_unique<QFile>(path);
    // Truncate empties any leftover temporary file of that name instead of writing over part of
    // it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileWriteError(finalPath, file->errorString());
    return file;
}

} // namespace

FileWriteError::FileWriteError(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), path_(path), reason_(reason) {}

// Example: the first call for "/data/out.csv" in process 4711 gives "/data/~out.csv.4711-0.part".
// The counter keeps several AtomicFile objects of one process apart, even for the same final name.
QString AtomicFile::TemporaryPathFor(const QString& finalPath) {
    // The process id keeps two workstations that write the same name into a shared folder apart.
    static std::atomic<int> counter{0};
    const QFileInfo info(finalPath);
    return info.dir().filePath(QStringLiteral("~%1.%2-%3.part")
                                   .arg(info.fileName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(counter.fetch_add(1)));
}

void AtomicFile::SetOpener(Opener o) {
    opener() = std::move(o);
}

AtomicFile::AtomicFile(const QString& finalPath) : finalPath_(finalPath), tempPath_(TemporaryPathFor(finalPath)) {
    // A custom opener may return null or a device that is not open; both cases remove the
    // temporary file and throw, so the object is never built without an open device.
    device_ = opener() ? opener()(tempPath_) : openFile(tempPath_, finalPath_);
    if (!device_ || !device_->isOpen()) {
        QFile::remove(tempPath_);
        throw FileWriteError(finalPath_, device_ ? device_->errorString() : QStringLiteral("cannot be created"));
    }
}

AtomicFile::~AtomicFile() {
    abandon();
}

// The temporary file is removed before the exception leaves, so a failed write or commit leaves
// nothing behind and the destructor has nothing more to do.
void AtomicFile::fail(const QString& reason) {
    abandon();
    throw FileWriteError(finalPath_, reason);
}

void AtomicFile::write(const char* data, qint64 size) {
    if (done_)
        throw FileWriteError(finalPath_, QStringLiteral("already closed"));
    qint64 written = 0;
    // A device may accept fewer bytes than offered, so this loops until everything is written; a
    // result of zero or less counts as failure rather than being retried forever.
    while (written < size) {
        const qint64 n = device_->write(data + written, size - written);
        if (n <= 0)
            fail(device_->errorString());
        written += n;
    }
}

void AtomicFile::commit() {
    if (done_)
        throw FileWriteError(finalPath_, QStringLiteral("already closed"));
    if (!device_->flush())
        fail(device_->errorString());
    // A device without a file descriptor reports -1, and then the disk sync is skipped even when
    // durable.
    const int handle = device_->handle();
    if (durable_ && handle >= 0 && !SyncFileData(handle))
        fail(QStringLiteral("the data did not reach the disk"));
    device_->close();
    // Closing can still report a deferred write error, so the error state is checked after close
    // and before the rename.
    if (device_->error() != QFileDevice::NoError)
        fail(device_->errorString());
    // std::filesystem::rename replaces an existing file in one step (also on Windows).
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tempPath_.toStdU16String()),
                            std::filesystem::path(finalPath_.toStdU16String()), ec);
    if (ec)
        fail(QString::fromLocal8Bit(ec.message().c_str()));
    // done_ becomes true only after a successful rename; any earlier fail() leaves it false so
    // abandon() still cleans up.
    done_ = true;
    device_.reset();
    if (durable_)
        SyncFolderOf(finalPath_);
}

// done_ makes this idempotent: a second call, or the destructor after commit() or fail(), does
// nothing.
void AtomicFile::abandon() noexcept {
    if (done_)
        return;
    done_ = true;
    if (device_) {
        device_->close();
        device_.reset();
    }
    QFile::remove(tempPath_);
}

} // namespace merleg
