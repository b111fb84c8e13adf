// Moving a file without ever losing or overwriting one: a rename within one file system, a verified copy and
// then the delete across file systems.
#pragma once

#include <QString>

namespace merleg {

enum class MoveOutcome {
    Moved,
    TargetExists, // nothing was done; the caller picks another name
    Failed,       // the source is where it was (and whole); error says why
};

// Moves source to target, which must not exist. Across file systems the copy is flushed to disk and read back
// against the source before the source is deleted; a copy that fails or differs is removed again.
MoveOutcome MoveFileSafely(const QString& source, const QString& target, QString* error = nullptr);

} // namespace merleg
