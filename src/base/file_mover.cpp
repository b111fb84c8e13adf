// Moving a file without ever losing or overwriting one.
#include "base/file_mover.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace merleg {
namespace {

constexpr qint64 kChunk = 1 << 20;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

MoveCopyOpener& copyOpener() {
    static MoveCopyOpener o;
    return o;
}

std::unique_ptr<QFileDevice> openCopy(const QString& target) {
    if (copyOpener())
        return copyOpener()(target);
    auto file = std::make_unique<QFile>(target);
    file->open(QIODevice::WriteOnly | QIODevice::NewOnly);
    return file;
}

// Copies into a new file (never an existing one), flushes it and compares it with the source.
MoveOutcome copyVerified(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(source, in.errorString()));
        return MoveOutcome::Failed;
    }
    std::unique_ptr<QFileDevice> out = openCopy(target);
    if (!out || !out->isOpen()) {
        if (QFileInfo::exists(target))
            return MoveOutcome::TargetExists;
        setError(error,
                 QStringLiteral("%1: %2").arg(target, out ? out->errorString() : QStringLiteral("cannot be created")));
        return MoveOutcome::Failed;
    }
    // Whatever breaks the copy off, a part of it must not stay in the store looking like a picture.
    auto fail = [&](const QString& text) {
        setError(error, text);
        out->close();
        QFile::remove(target);
        return MoveOutcome::Failed;
    };
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("%1: %2").arg(source, in.errorString()));
        if (out->write(chunk) != chunk.size())
            return fail(QStringLiteral("%1: %2").arg(target, out->errorString()));
    }
    if (!out->flush())
        return fail(QStringLiteral("%1: %2").arg(target, out->errorString()));
#ifdef Q_OS_LINUX
    if (::fsync(out->handle()) != 0)
        return fail(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
#endif
    out->close();
    if (out->error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(target, out->errorString()));
    // Read back what landed on the disk: a full disk or a flaky share shows here, before the source goes.
    QFile back(target);
    if (!back.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(target, back.errorString()));
    in.seek(0);
    while (!in.atEnd() || !back.atEnd()) {
        const QByteArray a = in.read(kChunk);
        const QByteArray b = back.read(kChunk);
        if (a != b) {
            back.close();
            return fail(QStringLiteral("%1: the copy differs from %2").arg(target, source));
        }
        if (a.isEmpty() && b.isEmpty())
            break;
    }
    back.close();
    in.close();
    if (!QFile::remove(source)) {
        // Both are whole now; the copy stays and the source is reported as not removed.
        setError(error, QStringLiteral("%1: copied but not removed: %2").arg(source, in.errorString()));
        return MoveOutcome::Moved;
    }
    return MoveOutcome::Moved;
}

} // namespace

void SetMoveCopyOpener(MoveCopyOpener opener) {
    copyOpener() = std::move(opener);
}

MoveOutcome MoveFileSafely(const QString& source, const QString& target, QString* error) {
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        return MoveOutcome::TargetExists;
    if (!QFileInfo::exists(source)) {
        setError(error, QStringLiteral("%1: no such file").arg(source));
        return MoveOutcome::Failed;
    }
#ifdef Q_OS_LINUX
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // A rename that refuses to replace; file systems without that flag get a hard link and an unlink.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::Moved;
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return MoveOutcome::Moved;
        }
        e = errno;
    }
    if (e == EEXIST)
        return MoveOutcome::TargetExists;
    if (e != EXDEV && e != EPERM) {
        setError(error, QStringLiteral("%1 -> %2: %3").arg(source, target, QString::fromLocal8Bit(std::strerror(e))));
        return MoveOutcome::Failed;
    }
    return copyVerified(source, target, error);
#else
    if (QFile::rename(source, target))
        return MoveOutcome::Moved;
    if (QFileInfo::exists(target))
        return MoveOutcome::TargetExists;
    return copyVerified(source, target, error);
#endif
}

} // namespace merleg
