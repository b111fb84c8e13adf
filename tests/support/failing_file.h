// A file that accepts a number of bytes and then fails the way a full disk does, for proving that a write
// which breaks off part-way is reported and leaves nothing behind.
#pragma once

#include "base/atomic_file.h"
#include "base/file_mover.h"

#include <QFile>
#include <memory>

namespace merleg::test {

class FailingFile : public QFile {
public:
    FailingFile(const QString& path, qint64 room) : QFile(path), room_(room) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (len > room_) {
            // What fits is written, as a disk would before it runs out.
            if (room_ > 0)
                QFile::writeData(data, room_);
            room_ = 0;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        room_ -= len;
        return QFile::writeData(data, len);
    }

private:
    qint64 room_;
};

// While alive, every AtomicFile and every copy of a move across file systems writes through a FailingFile with
// room bytes; paths records the files opened.
class DiskFullScope {
public:
    explicit DiskFullScope(qint64 room, QStringList* paths = nullptr) {
        SetMoveCopyOpener([room, paths](const QString& path) -> std::unique_ptr<QFileDevice> {
            if (paths)
                *paths << path;
            auto file = std::make_unique<FailingFile>(path, room);
            // A move never replaces a file, so the copy is a new one or nothing.
            file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
            return file;
        });
        AtomicFile::SetOpener([room, paths](const QString& path) -> std::unique_ptr<QFileDevice> {
            if (paths)
                *paths << path;
            auto file = std::make_unique<FailingFile>(path, room);
            // Unbuffered, so the failure shows at the write that does not fit.
            if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                return nullptr;
            return file;
        });
    }
    ~DiskFullScope() {
        AtomicFile::SetOpener({});
        SetMoveCopyOpener({});
    }
    DiskFullScope(const DiskFullScope&) = delete;
    DiskFullScope& operator=(const DiskFullScope&) = delete;
};

} // namespace merleg::test
