// The single-copy check: a lock file in the temporary folder keyed on the executable's path.
#pragma once

#include <QDir>
#include <QLockFile>
#include <QString>
#include <memory>

namespace merleg {

class SingleInstance {
public:
    // executablePath: the running program's absolute path.
    explicit SingleInstance(const QString& executablePath);
    // True when no other copy of the same executable holds the lock; the lock is kept for the run.
    bool acquire();
    static QString lockPath(const QString& executablePath, const QString& folder = QDir::tempPath());

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace merleg
