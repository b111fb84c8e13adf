// Temporary folders and embedded databases for tests.
#pragma once

#include "data/firebird.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace merleg::test {

// A folder removed when the test ends.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Creates an empty embedded database (character set WIN1250) at path and returns it open.
std::unique_ptr<fb::Connection> CreateEmptyDatabase(const QString& path);

// How many tables of its own the database at path holds: whether a script was applied whole.
int UserTableCount(const QString& path);

} // namespace merleg::test
