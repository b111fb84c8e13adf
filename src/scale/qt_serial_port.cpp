// The serial port of the running program, on QSerialPort.
#include "scale/qt_serial_port.h"

#include "scale/line_channel.h"
#include "scale/port_settings.h"

#include <QFileInfo>

namespace merleg {
namespace {

// The return after the switch covers a value outside the listed enumerators.
QSerialPort::Parity toQt(Parity p) {
    switch (p) {
    case Parity::None:
        return QSerialPort::NoParity;
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits toQt(StopBits s) {
    switch (s) {
    case StopBits::One:
        return QSerialPort::OneStop;
    case StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
        return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

} // namespace

QtSerialPort::QtSerialPort() {
    // Received data is passed on at once. Errors go to handleError, which may close the port.
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { raiseReceive(); });
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { handleError(error); });
    // The poll timer is set up here, but only open starts it, and only for a port whose lines can
    // be read.
    linePoll_.setInterval(kLinePollMs);
    QObject::connect(&linePoll_, &QTimer::timeout, [this] { pollLines(); });
}

QtSerialPort::~QtSerialPort() {
    // The timer is stopped and the line channel destroyed before the port is closed.
    linePoll_.stop();
    lines_.reset();
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::open(QString* errorText) {
    // An already open port returns true without applying a changed name or settings.
    if (port_.isOpen())
        return true;
    port_.setPortName(SystemPortPath(name_));
    port_.setBaudRate(settings_.baudRate);
    port_.setParity(toQt(settings_.parity));
    // QSerialPort's DataBits enumerators equal the bit counts 5 to 8, so the count converts
    // directly.
    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits));
    port_.setStopBits(toQt(settings_.stopBits));
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (errorText)
            *errorText = port_.errorString();
        // The error is cleared so that it does not carry into the next attempt.
        port_.clearError();
        return false;
    }
    openLineChannel();
    // A line channel replaces the port's own lines. Its outputs are cleared through the socket,
    // lastLines_ takes the inputs it reported on connect, and no polling starts because the
    // channel raises its own changes.
    if (lines_) {
        lines_->setLine(QStringLiteral("DTR"), false);
        lines_->setLine(QStringLiteral("RTS"), false);
        lastLines_ = lines_->modemStatus();
        return true;
    }
    // The lines start cleared; only the program sets them afterwards. A port without lines keeps quiet here.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
    bool ok = false;
    // ok tells whether the port's lines could be read. Polling starts only then, so a
    // pseudo-terminal without lines is never polled.
    lastLines_ = readLines(&ok);
    if (ok)
        linePoll_.start();
    return true;
}

// Only a path can have a line socket beside it. On Linux "COM2" becomes /dev/ttyS1, looked for at
// /dev/ttyS1.lines. Any failure leaves lines_ empty, and the port falls back to its own lines.
void QtSerialPort::openLineChannel() {
    lines_.reset();
    const QString path = SystemPortPath(name_);
    if (!path.startsWith(QLatin1Char('/')))
        return;
    const QString socketPath = LineChannel::SocketPath(path);
    if (!QFileInfo::exists(socketPath))
        return;
    auto channel = std::make_unique<LineChannel>();
    // Without the state of the lines the port behaves as a plain pseudo-terminal: lines unsupported.
    if (!channel->open(socketPath, kLineChannelWaitMs, nullptr))
        return;
    // The handler captures this, and the channel is owned by lines_, so the channel never outlives
    // the port object.
    channel->onInputChange([this] { raiseLineChange(); });
    lines_ = std::move(channel);
}

void QtSerialPort::close() {
    linePoll_.stop();
    if (lines_) {
        // A closing port lets its outputs fall, as a real one does on hang-up.
        lines_->setLine(QStringLiteral("DTR"), false);
        lines_->setLine(QStringLiteral("RTS"), false);
        lines_.reset();
    }
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

QByteArray QtSerialPort::readWaiting() {
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

void QtSerialPort::write(const QByteArray& data) {
    // fail throws, so nothing is written to a closed port.
    if (!port_.isOpen())
        fail(QStringLiteral("write"));
    port_.write(data);
}

// Builds "<name> <what>: <reason>", for example "COM1 DTR: the port is not open". It clears the
// port error and always throws.
void QtSerialPort::fail(const QString& what) {
    const QString reason = port_.isOpen() ? port_.errorString() : QStringLiteral("the port is not open");
    port_.clearError();
    throw SerialPortError(QStringLiteral("%1 %2: %3").arg(name_, what, reason).toStdString());
}

// Reached only while lines_ is set. A closed port fails first; a socket that lost its connection
// is reported as closed.
void QtSerialPort::setLine(const QString& line, bool on) {
    if (!port_.isOpen())
        fail(line);
    if (!lines_->setLine(line, on))
        throw SerialPortError(
            QStringLiteral("%1 %2: the control-line socket is closed").arg(name_, line).toStdString());
}

void QtSerialPort::setDtr(bool on) {
    // With a line channel the output goes through the socket. Otherwise QSerialPort drives it, and
    // refusing it throws.
    if (lines_)
        return setLine(QStringLiteral("DTR"), on);
    if (!port_.isOpen() || !port_.setDataTerminalReady(on))
        fail(QStringLiteral("DTR"));
}

void QtSerialPort::setRts(bool on) {
    if (lines_)
        return setLine(QStringLiteral("RTS"), on);
    if (!port_.isOpen() || !port_.setRequestToSend(on))
        fail(QStringLiteral("RTS"));
}

// ok is false when reading the pins left an error. The error is cleared either way, so it is not
// mistaken later for a new failure.
int QtSerialPort::readLines(bool* ok) {
    const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
    *ok = port_.error() == QSerialPort::NoError;
    port_.clearError();
    int bits = 0;
    if (pins & QSerialPort::ClearToSendSignal)
        bits |= ModemCts;
    if (pins & QSerialPort::DataSetReadySignal)
        bits |= ModemDsr;
    if (pins & QSerialPort::RingIndicatorSignal)
        bits |= ModemRing;
    if (pins & QSerialPort::DataCarrierDetectSignal)
        bits |= ModemRlsd;
    return bits;
}

// Throws when the port is closed, when the channel has lost its connection, or when the port has
// no readable lines.
int QtSerialPort::modemStatus() {
    if (!port_.isOpen())
        fail(QStringLiteral("modem status"));
    if (lines_) {
        if (!lines_->isOpen())
            throw SerialPortError(
                QStringLiteral("%1 modem status: the control-line socket is closed").arg(name_).toStdString());
        return lines_->modemStatus();
    }
    bool ok = false;
    const int bits = readLines(&ok);
    if (!ok)
        throw SerialPortError(
            QStringLiteral("%1 modem status: the port has no control lines").arg(name_).toStdString());
    return bits;
}

// A failed read is skipped silently. Only CTS, DSR and RLSD are compared, so a RING change alone
// updates lastLines_ without raising the event.
void QtSerialPort::pollLines() {
    if (!port_.isOpen())
        return;
    bool ok = false;
    const int bits = readLines(&ok);
    if (!ok)
        return;
    constexpr int watched = ModemCts | ModemDsr | ModemRlsd;
    const bool changed = (bits & watched) != (lastLines_ & watched);
    lastLines_ = bits;
    if (changed)
        raiseLineChange();
}

void QtSerialPort::handleError(QSerialPort::SerialPortError error) {
    // A vanished device shows as a resource error; a pseudo-terminal whose other end closed reports read
    // errors on every event-loop turn. Either way the port is useless until it is opened again.
    if (!port_.isOpen() || (error != QSerialPort::ResourceError && error != QSerialPort::ReadError))
        return;
    // The reason is read before close and clearError discard it. Later errors find the port closed
    // and return early, so the loss is raised once.
    const QString reason = port_.errorString();
    linePoll_.stop();
    lines_.reset();
    port_.close();
    port_.clearError();
    raiseLost(reason);
}

} // namespace merleg
