// The single-copy check: a lock file in the temporary folder keyed on the executable's path.
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace merleg {

SingleInstance::SingleInstance(const QString& executablePath)
    : lock_(std::make_unique<QLockFile>(lockPath(executablePath))) {
    lock_->setStaleLockTime(0);
}

QString SingleInstance::lockPath(const QString& executablePath) {
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(executablePath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("merleg-") + QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

bool SingleInstance::acquire() { return lock_->tryLock(0); }

} // namespace merleg
