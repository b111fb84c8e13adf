// Who the program logs in as to its databases. A site on a shared server names a database user of its own
// in vkp.ini ([prg] dbuser) and keeps its password in a file that only the program's users may read
// ([prg] dbpassfile, by default vkp.pwd beside vkp.ini); without dbuser the built-in account is used.
#pragma once

#include "data/firebird.h"

#include <QString>

namespace merleg {

class IniFile;

// The password file of the settings: dbpassfile, a relative path taken from the settings folder.
QString PasswordFilePath(const IniFile& settings, const QString& settingsFolder);

// The user name and password for both databases of the site. Throws fb::Error, with a message for the
// operator, when a user is named but the password cannot be read: the file is missing or empty, or every
// user of the machine may read it.
fb::ConnectOptions SiteConnectOptions(const IniFile& settings, const QString& settingsFolder);

// Replaces the password file whole, readable and writable by its owner only, or also readable by the
// owner's group (the program's users) when groupMayRead. Throws std::runtime_error when it cannot.
void WritePasswordFile(const QString& path, const QString& password, bool groupMayRead);

// Makes the site in settingsFolder log in as user with password: writes the password file, then vkp.ini
// [prg] dbuser. An empty user goes back to the built-in account and removes the password file. Throws
// std::runtime_error, leaving vkp.ini as it was, when something cannot be written.
void SetSiteDatabaseUser(const QString& settingsFolder, const QString& user, const QString& password,
                         bool groupMayRead);

} // namespace merleg
