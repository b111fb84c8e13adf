// The program's command line: "/P:dir", "-LOG", "/SETUP" … as a list of name=value switches.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

class CommandLine {
public:
    CommandLine() = default;
    // arguments without the program name.
    explicit CommandLine(const QStringList& arguments);
    // Present as a bare name or as name=value; case-insensitive.
    bool has(const QString& name) const;
    QString value(const QString& name) const;
    const QStringList& entries() const { return entries_; }

private:
    QStringList entries_;
};

} // namespace merleg
