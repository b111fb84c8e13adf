// The serial port of the running program, on QSerialPort.
#pragma once

#include "scale/serial_port.h"

#include <QSerialPort>
#include <QTimer>

namespace merleg {

// QSerialPort reports no modem-line changes, so the lines are polled while the port is open; a port without
// control lines (a pseudo-terminal) is simply not polled, and driving its lines is reported as a port error.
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

private:
    void handleError(QSerialPort::SerialPortError error);
    void pollLines();
    int readLines(bool* ok);
    [[noreturn]] void fail(const QString& what);

    QSerialPort port_;
    QTimer linePoll_;
    QString name_ = QStringLiteral("COM1");
    PortSettings settings_;
    int lastLines_ = 0;
};

} // namespace merleg
