// A serial port in memory for tests, benchmarks and fuzzing: scripted input, recorded output, simulated lines.
#include "scale/fake_serial_port.h"

namespace merleg {

// Opening a port that is already open succeeds without counting as an attempt; a real open clears
// DTR, RTS and unread input, so lines set before it do not survive.
bool FakeSerialPort::open(QString* errorText) {
    if (open_)
        return true;
    ++openAttempts_;
    // When unplugged, the missing-device text is reported even if an open error is also set.
    if (!openError_.isEmpty() || gone_) {
        if (errorText)
            *errorText = gone_ ? QStringLiteral("No such file or directory") : openError_;
        return false;
    }
    open_ = true;
    ++openCount_;
    dtr_ = false;
    rts_ = false;
    input_.clear();
    return true;
}

// The swap hands over all unread input and leaves the buffer empty, so a second call returns
// nothing until more is delivered.
QByteArray FakeSerialPort::readWaiting() {
    QByteArray data;
    data.swap(input_);
    return data;
}

void FakeSerialPort::write(const QByteArray& data) {
    if (!open_)
        throw SerialPortError(QStringLiteral("%1 write: the port is not open").arg(name_).toStdString());
    // The write is recorded before onWrite_ runs, so a handler that delivers an answer sees its
    // poll already in written().
    written_ << data;
    if (onWrite_)
        onWrite_(data);
}

void FakeSerialPort::setDtr(bool on) {
    if (!open_ || !hasLines_)
        throw SerialPortError(QStringLiteral("%1 DTR: not possible").arg(name_).toStdString());
    dtr_ = on;
}

void FakeSerialPort::setRts(bool on) {
    if (!open_ || !hasLines_)
        throw SerialPortError(QStringLiteral("%1 RTS: not possible").arg(name_).toStdString());
    rts_ = on;
}

int FakeSerialPort::modemStatus() {
    if (!open_ || !hasLines_)
        throw SerialPortError(QStringLiteral("%1 modem status: not possible").arg(name_).toStdString());
    return lines_;
}

// Input for a closed port is dropped and raises no event.
void FakeSerialPort::deliver(const QByteArray& data) {
    if (!open_)
        return;
    input_ += data;
    raiseReceive();
}

void FakeSerialPort::setLine(ModemBit line, bool on) {
    const int before = lines_;
    // The bit is stored even while closed; the event fires only when CTS, DSR or RLSD really
    // changes, so setting the same value twice raises it once.
    lines_ = on ? (lines_ | line) : (lines_ & ~line);
    constexpr int watched = ModemCts | ModemDsr | ModemRlsd;
    if (open_ && hasLines_ && (before & watched) != (lines_ & watched))
        raiseLineChange();
}

void FakeSerialPort::unplug(const QString& reason) {
    if (!open_)
        return;
    // gone_ stays set until replug(), so every later open fails.
    open_ = false;
    gone_ = true;
    input_.clear();
    raiseLost(reason);
}

QByteArray FakeSerialPort::takeWritten() {
    const QByteArray all = written_.join();
    written_.clear();
    return all;
}

} // namespace merleg
