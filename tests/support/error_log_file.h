// The program's error log redirected into a test's folder, and the lines written to it.
#pragma once

#include "base/program_logs.h"

#include <QFile>
#include <QString>

namespace merleg::test {

class ErrorLogFile {
public:
    explicit ErrorLogFile(const QString& folder) : path_(folder + QStringLiteral("/errors.log")) {
        ProgramLogSetup setup;
        setup.errorLogPath = path_;
        ConfigureProgramLogs(setup);
    }
    ~ErrorLogFile() { ConfigureProgramLogs({}); }
    ErrorLogFile(const ErrorLogFile&) = delete;
    ErrorLogFile& operator=(const ErrorLogFile&) = delete;

    QString text() const {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int count(const QString& what) const { return static_cast<int>(text().count(what)); }

private:
    QString path_;
};

} // namespace merleg::test
