// merleg-dbuser /P:SITE /USER:NAME [/GROUP]: the workstation whose vkp.ini is in SITE logs in to its databases
// as NAME; the password is read from standard input (asked twice, unseen, on a terminal) and kept in the
// password file, readable by the owner only, or also by the owner's group with /GROUP.
// merleg-dbuser /P:SITE /OFF: back to the built-in account; the password file is removed.
#include "base/command_line.h"
#include "base/console_line.h"
#include "data/site_credentials.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace merleg;

namespace {

// One line of standard input; on a terminal the prompt is shown and the typing is not.
QString ReadLine(const QString& prompt, bool terminal) {
    termios saved{};
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const CommandLine line(QCoreApplication::arguments().mid(1));
    const QString site = line.value(QStringLiteral("P"));
    const bool off = line.has(QStringLiteral("OFF"));
    const QString user = line.value(QStringLiteral("USER")).trimmed();
    if (line.has(QStringLiteral("HELP")) || site.isEmpty() || (off == !user.isEmpty())) {
        PrintLine(line.has(QStringLiteral("HELP")) ? stdout : stderr,
                  QStringLiteral("usage: merleg-dbuser /P:SITE /USER:NAME [/GROUP]   (the password comes from standard "
                                 "input)\n       merleg-dbuser /P:SITE /OFF"));
        return line.has(QStringLiteral("HELP")) ? 0 : 2;
    }
    try {
        if (off) {
            SetSiteDatabaseUser(site, {}, {}, false);
            PrintLine(stdout,
                      QStringLiteral("%1 logs in with the built-in account again").arg(QDir(site).absolutePath()));
            return 0;
        }
        const bool terminal = ::isatty(STDIN_FILENO) != 0;
        const QString password = ReadLine(QStringLiteral("Password of %1: ").arg(user), terminal);
        if (terminal && ReadLine(QStringLiteral("Once more: "), terminal) != password) {
            PrintLine(stderr, QStringLiteral("the two passwords differ; nothing was changed"));
            return 1;
        }
        SetSiteDatabaseUser(site, user, password, line.has(QStringLiteral("GROUP")));
        PrintLine(stdout, QStringLiteral("%1 logs in as %2").arg(QDir(site).absolutePath(), user));
        return 0;
    } catch (const std::exception& e) {
        PrintLine(stderr, QStringLiteral("nothing was changed: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}
