// A complete site in a temporary folder.
#include "support/site_fixture.h"

#include "app/site_init.h"
#include "base/ini_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace merleg::test {
namespace {

// The template of this test program, made once and shared by its processes: ctest runs every test in a process
// of its own, and making a site from the scripts costs far more than copying one. It is named by the program's
// file (size and time) and the upgrade inputs, so a rebuilt program or a changed script makes a new one.
QString templateKey() {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(program.size()));
    hash.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    const QDir inputs(QStringLiteral(MERLEG_PROGRAM_DIR));
    for (const char* name : {"vk.up", "merleg.up", "setup.ini", "setup/vk.dat"}) {
        QFile f(inputs.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString makeTemplate(const QString& where) {
    // Made beside its final place (the same file system), so that the rename below is one step.
    QDir().mkpath(QFileInfo(where).absolutePath());
    QTemporaryDir made(where + QStringLiteral(".part-XXXXXX"));
    if (!made.isValid())
        throw std::runtime_error("cannot create a folder for the template site");
    RecordingReporter reporter;
    if (!InitSite(made.path(), QStringLiteral(MERLEG_PROGRAM_DIR), reporter))
        throw std::runtime_error(("cannot create the template site: " + reporter.errors.join("; ")).toStdString());
    // The copies need not survive a power cut; writing every commit through would only slow the tests.
    for (const char* name : {"vk.fdb", "merleg.fdb"}) {
        fb::Connection c;
        c.open(QDir(made.path()).filePath(QString::fromLatin1(name)), fb::ConnectOptions{.forcedWrites = false});
    }
    // A finished template appears at once under its name; a process that lost the race uses the other's.
    if (QDir().rename(made.path(), where))
        made.setAutoRemove(false);
    else if (!QFileInfo::exists(QDir(where).filePath(QStringLiteral("merleg.fdb"))))
        throw std::runtime_error("cannot keep the template site");
    return where;
}

const QString& templateFolder() {
    static QString path;
    if (path.isEmpty()) {
        const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QDir store(QDir::cleanPath(QStringLiteral(MERLEG_PROGRAM_DIR) + QStringLiteral("/../test-sites")));
        const QString name = programName + QLatin1Char('-') + templateKey();
        const QString where = store.absoluteFilePath(name);
        if (QFileInfo::exists(QDir(where).filePath(QStringLiteral("merleg.fdb")))) {
            path = where;
        } else {
            path = makeTemplate(where);
            // The templates of this program's earlier builds are of no more use.
            for (const QString& old : store.entryList({programName + QStringLiteral("-*")}, QDir::Dirs))
                if (old != name && !old.contains(QStringLiteral(".part-"))) // another process may be making that
                    QDir(store.filePath(old)).removeRecursively();
        }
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
