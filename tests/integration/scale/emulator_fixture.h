// The indicator emulator as a child process on a real pseudo-terminal, and a scale module reading it.
#pragma once

#include "base/clock.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/qt_serial_port.h"
#include "scale/scale_module.h"
#include "support/scale_doubles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace merleg::test {

// Keeps events running until cond holds or ms pass.
inline bool WaitUntil(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        Clock::system().pumpEvents(5);
    }
    return true;
}

class EmulatorProcess {
public:
    EmulatorProcess(const QString& link, const QStringList& args) : link_(link) {
        const QString program = QStringLiteral(MERLEG_PROGRAM_DIR "/merleg-indicator-emulator");
        if (!QFileInfo::exists(program)) {
            error_ = program + QStringLiteral(" is missing: build the target merleg-indicator-emulator");
            return;
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, QStringList{QStringLiteral("--link"), link, QStringLiteral("--quiet")} + args);
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("the emulator does not start: ") + process_.errorString();
            return;
        }
        if (!WaitUntil([&] { return QFileInfo(link).isSymLink(); }, 5000))
            error_ = QStringLiteral("the emulator made no link at ") + link;
    }
    ~EmulatorProcess() { stop(); }
    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }
    const QString& error() const { return error_; }
    QProcess& process() { return process_; }

private:
    QString link_;
    QProcess process_;
    QString error_;
};

// A scale module on QtSerialPort and the system clock, with texts and parameters of its own; "{link}" in the
// settings stands for the emulator's link in a folder of the test.
struct RealScale {
    explicit RealScale(const QString& merlegSection, std::function<void(ParamStore&)> params = {}) {
        SetScaleTexts(messages);
        SetActiveMessages(&messages);
        if (params)
            params(paramStore);
        SetActiveParams(&paramStore);
        scale = std::make_unique<Tserial>(Clock::system(), std::make_unique<QtSerialPort>(), dir.path());
        QString section = merlegSection;
        section.replace(QStringLiteral("{link}"), link());
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\n") + section), QStringLiteral("merleg"));
        scale->SetWeightLabel(&display);
        scale->SetUi(&ui);
    }
    ~RealScale() {
        scale.reset();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    // QSerialPort locks a port by the last part of its path, so every test has a link name of its own.
    QString link() const { return dir.filePath(QStringLiteral("tty-") + QFileInfo(dir.path()).fileName()); }

    QTemporaryDir dir;
    MessageTable messages;
    ParamStore paramStore;
    RecordingDisplay display;
    ScriptedUi ui;
    std::unique_ptr<Tserial> scale;
};

} // namespace merleg::test
