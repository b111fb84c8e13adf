// Who the program logs in as to its databases.
#include "data/site_credentials.h"

#include "base/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace merleg {
namespace {

const QString kPrg = QStringLiteral("prg");

} // namespace

QString PasswordFilePath(const IniFile& settings, const QString& settingsFolder) {
    const QString path = settings.value(kPrg, QStringLiteral("dbpassfile"), QStringLiteral("vkp.pwd")).trimmed();
    return QDir(settingsFolder).absoluteFilePath(path.isEmpty() ? QStringLiteral("vkp.pwd") : path);
}

fb::ConnectOptions SiteConnectOptions(const IniFile& settings, const QString& settingsFolder) {
    fb::ConnectOptions options;
    const QString user = settings.value(kPrg, QStringLiteral("dbuser")).trimmed();
    if (user.isEmpty())
        return options;
    const QString path = PasswordFilePath(settings, settingsFolder);
    const QFileInfo info(path);
    if (!info.exists())
        throw fb::Error(QStringLiteral("The password of the database user %1 is missing: %2 does not exist.")
                            .arg(user, QDir::toNativeSeparators(path)));
    // A password every user of the machine can read protects nothing; refuse it rather than use it quietly.
    if (info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther))
        throw fb::Error(QStringLiteral("%1 may be read or changed by every user of this computer; only the "
                                       "program's users may have access to it (chmod o-rwx).")
                            .arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("The password of the database user %1 cannot be read from %2: %3")
                            .arg(user, QDir::toNativeSeparators(path), f.errorString()));
    // The first line is the password; its line end is not part of it, blanks are.
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw fb::Error(
            QStringLiteral("%1 holds no password for the database user %2.").arg(QDir::toNativeSeparators(path), user));
    options.user = user;
    options.password = QString::fromUtf8(line);
    return options;
}

void WritePasswordFile(const QString& path, const QString& password, bool groupMayRead) {
    if (password.isEmpty() || password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        throw std::runtime_error("a password is one line of at least one character");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()).toStdString());
    // The new file is closed to others before the password goes in.
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (groupMayRead)
        mode |= QFileDevice::ReadGroup;
    if (!f.setPermissions(mode) || f.write(password.toUtf8() + '\n') < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()).toStdString());
}

void SetSiteDatabaseUser(const QString& settingsFolder, const QString& user, const QString& password,
                         bool groupMayRead) {
    const QString settingsPath = QDir(settingsFolder).filePath(QStringLiteral("vkp.ini"));
    if (!QFileInfo::exists(settingsPath))
        throw std::runtime_error(QStringLiteral("%1 does not exist").arg(settingsPath).toStdString());
    IniFile settings = IniFile::load(settingsPath);
    const QString passwordPath = PasswordFilePath(settings, settingsFolder);
    const QString name = user.trimmed();
    if (name.isEmpty()) {
        settings.removeKey(kPrg, QStringLiteral("dbuser"));
        settings.save(settingsPath);
        if (QFileInfo::exists(passwordPath) && !QFile::remove(passwordPath))
            throw std::runtime_error(QStringLiteral("cannot remove %1").arg(passwordPath).toStdString());
        return;
    }
    // A user name with characters of the INI syntax would read back as something else.
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char(';')) || name.contains(QLatin1Char('[')) ||
        name.size() > 63)
        throw std::runtime_error(QStringLiteral("\"%1\" cannot be a database user name").arg(name).toStdString());
    // The password first: a vkp.ini naming a user whose password is not there yet would stop every start.
    WritePasswordFile(passwordPath, password, groupMayRead);
    settings.setValue(kPrg, QStringLiteral("dbuser"), name);
    settings.save(settingsPath);
}

} // namespace merleg
