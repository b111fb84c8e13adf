// The serial port as the scale module needs it: data in and out, DTR/RTS, the modem status lines and their changes.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

namespace merleg {

// A port operation the port cannot do: a line driven on a closed port, or a port without control lines.
class SerialPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct PortSettings {
    int baudRate = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    friend bool operator==(const PortSettings&, const PortSettings&) = default;
};

// Bits of the modem status word, as the control-line logic numbers them.
enum ModemBit : int { ModemCts = 1 << 0, ModemDsr = 1 << 1, ModemRing = 1 << 2, ModemRlsd = 1 << 3 };

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // The name as configured ("COM1", "/dev/ttyUSB0"); the port maps it to the device when it opens.
    virtual void setPortName(const QString& name) = 0;
    virtual QString portName() const = 0;
    virtual void setSettings(const PortSettings& settings) = 0;
    virtual PortSettings settings() const = 0;

    // Opens the port with DTR and RTS cleared; on failure returns false and says why in errorText.
    virtual bool open(QString* errorText) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Everything received and not yet read.
    virtual QByteArray readWaiting() = 0;
    virtual void write(const QByteArray& data) = 0;

    // Throw SerialPortError when the port is closed or has no such line.
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    // ModemBit flags of CTS, DSR, RING and RLSD.
    virtual int modemStatus() = 0;

    // Raised when characters are waiting to be read.
    void onReceive(std::function<void()> handler) { receive_ = std::move(handler); }
    // Raised when CTS, DSR or RLSD changes.
    void onLineChange(std::function<void()> handler) { lineChange_ = std::move(handler); }
    // Raised when the open port stops working (a USB adapter pulled out, the other end of a
    // pseudo-terminal gone); the port is closed by then.
    void onLost(std::function<void(const QString& reason)> handler) { lost_ = std::move(handler); }

protected:
    void raiseReceive() {
        if (receive_)
            receive_();
    }
    void raiseLineChange() {
        if (lineChange_)
            lineChange_();
    }
    void raiseLost(const QString& reason) {
        if (lost_)
            lost_(reason);
    }

private:
    std::function<void()> receive_;
    std::function<void()> lineChange_;
    std::function<void(const QString&)> lost_;
};

} // namespace merleg
