// The program's command line as a list of name=value switches.
#include "base/command_line.h"

namespace merleg {

CommandLine::CommandLine(const QStringList& arguments) {
    for (QString arg : arguments) {
        // A leading "-" or "/" is dropped, and a ":" before any "=" becomes "=", so "/P:dir" is
        // stored as "P=dir" and "-LOG" as "LOG"; a lone "-" becomes empty and is dropped.
        if (arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1Char('/'))) {
            arg = arg.mid(1);
            const int colon = arg.indexOf(QLatin1Char(':'));
            const int eq = arg.indexOf(QLatin1Char('='));
            // Only the first colon is turned into "=", and only when it comes before the first
            // "=": "/X=a:b" stays "X=a:b".
            if (colon >= 0 && (eq < 0 || colon < eq))
                arg[colon] = QLatin1Char('=');
        }
        if (!arg.isEmpty())
            entries_ << arg;
    }
}

bool CommandLine::has(const QString& name) const {
    for (const QString& e : entries_) {
        const QString n = e.section(QLatin1Char('='), 0, 0);
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first matching entry wins; a bare switch yields a null QString just like an absent one, so
// has() tells them apart.
QString CommandLine::value(const QString& name) const {
    for (const QString& e : entries_) {
        const int eq = e.indexOf(QLatin1Char('='));
        const QString n = eq < 0 ? e : e.left(eq);
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : e.mid(eq + 1);
    }
    return {};
}

} // namespace merleg
