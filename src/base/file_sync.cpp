// Pushing written files to the disk, so that a rename that follows survives a power cut.
#include "base/file_sync.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace merleg {

bool SyncFileData(int handle) {
#ifdef Q_OS_UNIX
    if (handle < 0)
        return false;
    // A file system that cannot sync (EINVAL) has nothing to push.
    return ::fsync(handle) == 0 || errno == EINVAL;
#else
    Q_UNUSED(handle);
    return true;
#endif
}

bool SyncFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return SyncFileData(file.handle());
}

void SyncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

} // namespace merleg
