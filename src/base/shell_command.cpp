// Running a shell command with its output captured, and the countdown of the timed command window.
#include "base/shell_command.h"

#include "base/win1250.h"

#include <QProcess>

namespace merleg {

ShellCommandResult RunShellCommand(const QString& command, const QString& folder,
                                   const std::function<void()>& whileWaiting) {
    ShellCommandResult result;
    QProcess process;
    // Standard error goes into the same channel, so its lines appear in the output among the
    // normal ones.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
#ifdef Q_OS_WIN
    process.start(QStringLiteral("cmd.exe"), {QStringLiteral("/C"), command});
#else
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
#endif
    // A command that does not start within 10 seconds returns started false, exitCode -1 and the
    // error text as output.
    if (!process.waitForStarted(10000)) {
        result.output = process.errorString();
        return result;
    }
    result.started = true;
    process.closeWriteChannel(); // the command reads no input: it must not wait for any
    QByteArray bytes;
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 25 ms, so whileWaiting runs about that often even while the command prints
        // nothing.
        process.waitForReadyRead(25);
        bytes += process.readAll();
        if (whileWaiting)
            whileWaiting();
    }
    // Picks up the bytes that arrived between the last read and the end of the process.
    bytes += process.readAll();
    result.output = DecodeTextFile(bytes);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool CommandCountdown::tick() {
    --remaining_;
    // Only the step from 1 to 0 returns true; a countdown from 3 closes on the third tick.
    return remaining_ == 0;
}

QString CommandCountdown::buttonText() const {
    return QStringLiteral(" (%1) OK").arg(remaining_);
}

QString ShellQuoted(const QString& text) {
    // For example, it's becomes 'it'\''s'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace merleg
