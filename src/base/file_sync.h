// Pushing written files to the disk, so that a rename that follows survives a power cut.
#pragma once

#include <QString>

namespace merleg {

// Flushes the data of an open file descriptor to the disk; false when the disk refused it.
bool SyncFileData(int handle);
// Flushes a whole file (by path) to the disk; false when it cannot be opened or flushed.
bool SyncFile(const QString& path);
// Flushes the folder entry of path, so that a rename into that folder is on the disk. Best effort.
void SyncFolderOf(const QString& path);

} // namespace merleg
