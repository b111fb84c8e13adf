// The single-copy check: a lock file in the temporary folder keyed on the executable's path.
#include "base/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace merleg {

SingleInstance::SingleInstance(const QString& executablePath)
    : lock_(std::make_unique<QLockFile>(lockPath(executablePath))) {
    lock_->setStaleLockTime(0);
}

QString SingleInstance::lockPath(const QString& executablePath, const QString& folder) {
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(executablePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    // One copy per user, as a desktop session sees only its own windows.
    return QDir(folder).filePath(QStringLiteral("merleg-%1-%2.lock").arg(::getuid()).arg(QString::fromLatin1(hash)));
}

bool SingleInstance::acquire() {
    return lock_->tryLock(0);
}

} // namespace merleg
