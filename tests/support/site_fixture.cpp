// A complete site in a temporary folder.
#include "support/site_fixture.h"

#include "app/site_init.h"
#include "base/ini_file.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <stdexcept>

namespace merleg::test {
namespace {

const QString& templateFolder() {
    static std::unique_ptr<TempDir> dir;
    static QString path;
    if (!dir) {
        dir = std::make_unique<TempDir>();
        RecordingReporter reporter;
        if (!InitSite(dir->path(), QStringLiteral(MERLEG_PROGRAM_DIR), reporter))
            throw std::runtime_error(("cannot create the template site: " + reporter.errors.join("; ")).toStdString());
        // The copies need not survive a power cut; writing every commit through would only slow the tests.
        for (const char* name : {"vk.fdb", "merleg.fdb"}) {
            fb::Connection c;
            c.open(dir->file(QString::fromLatin1(name)), fb::ConnectOptions{.forcedWrites = false});
        }
        path = dir->path();
    }
    return path;
}

} // namespace

TestSite::TestSite() {
    const QDir from(templateFolder());
    for (const QString& name : {QStringLiteral("vk.fdb"), QStringLiteral("merleg.fdb")})
        if (!QFile::copy(from.filePath(name), dir_.file(name)))
            throw std::runtime_error("cannot copy the template site");
    if (!QFile::copy(QDir(QStringLiteral(MERLEG_PROGRAM_DIR)).filePath(QStringLiteral("setup/vk.dat")),
                     program_.file(QStringLiteral("vk.dat"))))
        throw std::runtime_error("cannot copy vk.dat");
    QFile::setPermissions(program_.file(QStringLiteral("vk.dat")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // vkp.ini names its own folder as the data folder.
    IniFile ini = IniFile::load(from.filePath(QStringLiteral("vkp.ini")));
    ini.setValue(QStringLiteral("prg"), QStringLiteral("datdir"), dir_.path());
    ini.save(settingsPath());
}

void TestSite::setSetting(const QString& section, const QString& key, const QString& value) const {
    IniFile ini = IniFile::load(settingsPath());
    ini.setValue(section, key, value);
    ini.save(settingsPath());
}

} // namespace merleg::test
