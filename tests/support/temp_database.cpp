// Temporary folders and embedded databases for tests.
#include "support/temp_database.h"

#include <QDir>
#include <stdexcept>

namespace merleg::test {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/merleg-test-XXXXXX")) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

std::unique_ptr<fb::Connection> CreateEmptyDatabase(const QString& path) {
    auto c = std::make_unique<fb::Connection>();
    // A test's database need not survive a power cut; writing through would only slow the tests.
    c->create(path, fb::ConnectOptions{.forcedWrites = false});
    return c;
}

int UserTableCount(const QString& path) {
    fb::Connection c;
    c.open(path);
    fb::Statement sql(c);
    sql.execute(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    sql.next();
    const int n = int(sql.integer(0));
    sql.close();
    return n;
}

} // namespace merleg::test
