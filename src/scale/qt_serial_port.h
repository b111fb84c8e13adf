// The serial port of the running program, on QSerialPort.
#pragma once

#include "scale/serial_port.h"

#include <QSerialPort>
#include <QTimer>
#include <memory>

namespace merleg {

class LineChannel;

// QSerialPort reports no modem-line changes, so the lines are polled while the port is open; a port without
// control lines (a pseudo-terminal) is simply not polled, and driving its lines is reported as a port error.
// A port named by a path with a line socket beside it ("<path>.lines", served by the indicator emulator) takes
// its control lines from that socket instead.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    void setSettings(const PortSettings& settings) override { settings_ = settings; }
    PortSettings settings() const override { return settings_; }

    bool open(QString* errorText) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }

    QByteArray readWaiting() override;
    void write(const QByteArray& data) override;

    void setDtr(bool on) override;
    void setRts(bool on) override;
    int modemStatus() override;

    static constexpr int kLinePollMs = 50;
    // How long opening waits for the line socket to tell the state of the lines.
    static constexpr int kLineChannelWaitMs = 2000;
    // Whether the control lines go through a line socket (while open).
    bool linesFromChannel() const { return lines_ != nullptr; }

private:
    void handleError(QSerialPort::SerialPortError error);
    void pollLines();
    int readLines(bool* ok);
    [[noreturn]] void fail(const QString& what);
    void openLineChannel();
    void setLine(const QString& line, bool on);

    QSerialPort port_;
    QTimer linePoll_;
    QString name_ = QStringLiteral("COM1");
    PortSettings settings_;
    int lastLines_ = 0;
    std::unique_ptr<LineChannel> lines_;
};

} // namespace merleg
