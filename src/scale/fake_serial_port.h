// A serial port in memory for tests, benchmarks and fuzzing: scripted input, recorded output, simulated lines.
#pragma once

#include "scale/serial_port.h"

#include <QByteArrayList>

namespace merleg {

class FakeSerialPort : public SerialPort {
public:
    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    void setSettings(const PortSettings& settings) override { settings_ = settings; }
    PortSettings settings() const override { return settings_; }

    bool open(QString* errorText) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

    QByteArray readWaiting() override;
    void write(const QByteArray& data) override;

    void setDtr(bool on) override;
    void setRts(bool on) override;
    int modemStatus() override;

    // --- what a test drives ---
    // The next opens fail with this text (a busy or missing port); empty makes them succeed again.
    void setOpenError(const QString& text) { openError_ = text; }
    // Without lines the port behaves as a pseudo-terminal: driving or reading a line is a port error.
    void setHasLines(bool has) { hasLines_ = has; }
    // Characters arrive and the receive event is raised (only while open).
    void deliver(const QByteArray& data);
    // Sets a modem status line (ModemBit); a change of CTS, DSR or RLSD on an open port raises the change event.
    void setLine(ModemBit line, bool on);
    // The device disappears: the port closes and reports the loss, and opening fails until it is plugged back.
    void unplug(const QString& reason = QStringLiteral("device removed"));
    void replug() { gone_ = false; }
    // Called with every write, for answering polls.
    void onWrite(std::function<void(const QByteArray&)> handler) { onWrite_ = std::move(handler); }

    // --- what a test inspects ---
    const QByteArrayList& written() const { return written_; }
    QByteArray takeWritten();
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    int openCount() const { return openCount_; }
    // Opens tried on a closed port, failed ones included.
    int openAttempts() const { return openAttempts_; }

private:
    QString name_ = QStringLiteral("COM1");
    PortSettings settings_;
    QString openError_;
    bool open_ = false;
    bool gone_ = false;
    bool hasLines_ = true;
    bool dtr_ = false;
    bool rts_ = false;
    int lines_ = 0;
    int openCount_ = 0;
    int openAttempts_ = 0;
    QByteArray input_;
    QByteArrayList written_;
    std::function<void(const QByteArray&)> onWrite_;
};

} // namespace merleg
