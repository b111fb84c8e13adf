// Folder and connection-string rules of the start-up.
#include "base/folders.h"

#include "base/text_utils.h"

#include <QHostAddress>
#include <QHostInfo>

namespace merleg {

QString WithoutTrailingSeparator(const QString& path) {
    // Only one separator goes: "a//" becomes "a/", and a one-character path such as "/" is kept.
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        return path.left(path.size() - 1);
    return path;
}

QString ResolveConnectionString(const QString& connectionString) {
    const int colon = connectionString.indexOf(QLatin1Char(':'));
    // No colon, a colon at the start, or a one-letter prefix such as the drive in "c:\data" leaves
    // the string unchanged.
    if (colon <= 1)
        return connectionString;
    const QString host = connectionString.left(colon);
    // A host that begins with a digit is taken to be an address already and is not looked up.
    if (host.at(0).isDigit())
        return connectionString;
    // The lookup blocks until the resolver answers.
    const QHostInfo info = QHostInfo::fromName(host);
    QString address;
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            address = a.toString();
    if (address.isEmpty())
        return connectionString;
    return address + connectionString.mid(colon);
}

QString FallbackMessage(const QString& key, const QString& language) {
    const QString lang = language.toLower();
    QString table;
    if (lang == QLatin1String("hu"))
        table = QStringLiteral("db=Az adatbázis nem nyitható meg!|%s@e=Hiba@egy=A program egyszerre csak egy "
                               "példányban futhat a gépen!");
    else if (lang == QLatin1String("en"))
        table = QStringLiteral("db=I could not open the database!|%s@e=Error@egy=This program can only run one "
                               "instance on the machine!");
    else if (lang == QLatin1String("ro"))
        table = QStringLiteral("db=Baza de date nu poate fi deschis!|%s@e=Eroare@egy=Acest program poate rula doar "
                               "un singur exemplu pe computer!");
    // Items are "key=text" joined by "@", and keys are compared with case; for any other language
    // the table is empty, its single empty item stops the loop, and an empty string is returned.
    for (const QString& item : table.split(QLatin1Char('@'))) {
        if (item.isEmpty())
            break;
        const int eq = item.indexOf(QLatin1Char('='));
        if (item.left(eq) == key)
            return item.mid(eq + 1);
    }
    return {};
}

// Example: "p900" gives 900, while "p", "p0" and "px" fall back to 768.
int ScalingDivisor(const QString& prgMeret) {
    if (prgMeret == QLatin1String("1"))
        return 600;
    if (prgMeret.startsWith(QLatin1Char('p'))) {
        bool ok = false;
        const int n = prgMeret.mid(1).toInt(&ok);
        if (ok && n > 0)
            return n;
    }
    return 768;
}

} // namespace merleg
