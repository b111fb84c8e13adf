// Moving a file without ever losing or overwriting one: a rename within one file system, a verified copy and
// then the delete across file systems.
#pragma once

#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>

namespace merleg {

enum class MoveOutcome {
    Moved,
    TargetExists, // nothing was done; the caller picks another name
    Failed,       // the source is where it was (and whole); error says why
};

// Moves source to target, which must not exist. Across file systems the copy is flushed to disk and read back
// against the source before the source is deleted; a copy that fails or differs is removed again.
MoveOutcome MoveFileSafely(const QString& source, const QString& target, QString* error = nullptr);

// Opens the copy made across file systems, a file that must not exist yet, for writing (a QFile by default);
// tests hand in a device that fails part-way, the way a full disk does. Null restores the default.
using MoveCopyOpener = std::function<std::unique_ptr<QFileDevice>(const QString& target)>;
void SetMoveCopyOpener(MoveCopyOpener opener);

} // namespace merleg
