// The control lines of a pseudo-terminal on a local socket.
#include "scale/line_channel.h"

#include "scale/serial_port.h"

#include <QElapsedTimer>

namespace merleg {
namespace {

// The five names a message may carry. A message naming any other line is dropped, and open waits
// until each of these five has a state.
const QStringList& lineNames() {
    static const QStringList names{QStringLiteral("DTR"), QStringLiteral("RTS"), QStringLiteral("CTS"),
                                   QStringLiteral("DSR"), QStringLiteral("RLSD")};
    return names;
}

// Only changes to these lines count as input changes for the handler; DTR and RTS messages update
// state_ quietly.
bool isInput(const QString& line) {
    return line == QLatin1String("CTS") || line == QLatin1String("DSR") || line == QLatin1String("RLSD");
}

// A peer that never ends its line is cut off rather than buffered for ever.
constexpr int kMaxInbox = 4096;

} // namespace

LineChannel::LineChannel() {
    // A chunk of data may hold no complete message, or only DTR and RTS reports. The handler runs
    // only when readMessages reports a change to CTS, DSR or RLSD.
    QObject::connect(&socket_, &QLocalSocket::readyRead, [this] {
        if (readMessages() && inputChange_)
            inputChange_();
    });
    // Not raised by close(), which blocks the socket's signals while it disconnects.
    QObject::connect(&socket_, &QLocalSocket::disconnected, [this] {
        if (closed_)
            closed_();
    });
}

LineChannel::~LineChannel() {
    // The connections are cut first, so abort cannot run lambdas that capture an object being
    // destroyed.
    QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
    socket_.abort();
}

bool LineChannel::open(const QString& socketPath, int timeoutMs, QString* errorText) {
    // Reopening starts from nothing. Old states would let haveAllLines pass before the new peer
    // has spoken.
    close();
    state_.clear();
    inbox_.clear();
    // One timer covers both the connect and the wait for line states. With 2000 ms and a 300 ms
    // connect, 1700 ms remain for the states.
    QElapsedTimer t;
    t.start();
    socket_.connectToServer(socketPath);
    if (!socket_.waitForConnected(timeoutMs)) {
        if (errorText)
            *errorText = socket_.errorString();
        socket_.abort();
        return false;
    }
    // The states may come in several pieces. Each wait gets only the time left, and the loop stops
    // at the deadline or when no data arrives.
    while (!haveAllLines()) {
        const int left = timeoutMs - static_cast<int>(t.elapsed());
        if (left <= 0 || !socket_.waitForReadyRead(left))
            break;
        readMessages();
    }
    // A peer that reported only some of the five lines also fails the open. The socket is aborted,
    // so isOpen reports false.
    if (!haveAllLines()) {
        if (errorText)
            *errorText = QStringLiteral("%1 did not tell the state of the lines").arg(socketPath);
        socket_.abort();
        return false;
    }
    return true;
}

void LineChannel::close() {
    if (socket_.state() == QLocalSocket::UnconnectedState)
        return;
    // Signals are blocked so that a deliberate close does not raise closed_ as if the peer had
    // dropped.
    socket_.blockSignals(true);
    // Pending line messages are flushed before disconnecting. If the disconnect cannot finish at
    // once, abort forces the unconnected state.
    socket_.flush();
    socket_.disconnectFromServer();
    if (socket_.state() != QLocalSocket::UnconnectedState)
        socket_.abort();
    socket_.blockSignals(false);
}

bool LineChannel::isOpen() const {
    return socket_.state() == QLocalSocket::ConnectedState;
}

bool LineChannel::setLine(const QString& line, bool on) {
    if (!isOpen())
        return false;
    // setLine("DTR", true) sends "DTR 1\n". The name is not checked against lineNames.
    const QByteArray message = line.toLatin1() + (on ? " 1\n" : " 0\n");
    // A short write counts as failure and leaves state_ unchanged. The state is recorded only once
    // the whole message was accepted.
    if (socket_.write(message) != message.size())
        return false;
    socket_.flush();
    state_[line] = on;
    return true;
}

// A line that was never reported reads as off.
bool LineChannel::line(const QString& line) const {
    const auto it = state_.find(line);
    return it != state_.end() && it->second;
}

int LineChannel::modemStatus() const {
    int bits = 0;
    if (line(QStringLiteral("CTS")))
        bits |= ModemCts;
    if (line(QStringLiteral("DSR")))
        bits |= ModemDsr;
    if (line(QStringLiteral("RLSD")))
        bits |= ModemRlsd;
    return bits;
}

// A message runs to '\n', and a partial last line waits in inbox_ for the next call. Messages with
// another shape are skipped, such as "CTS 2", or "CTS  1", which splits into three parts.
bool LineChannel::readMessages() {
    inbox_ += socket_.readAll();
    bool inputChanged = false;
    qsizetype nl;
    while ((nl = inbox_.indexOf('\n')) >= 0) {
        const QString message = QString::fromLatin1(inbox_.left(nl)).trimmed();
        inbox_.remove(0, nl + 1);
        const QStringList parts = message.split(QLatin1Char(' '));
        if (parts.size() != 2 || !lineNames().contains(parts[0]) ||
            (parts[1] != QLatin1String("0") && parts[1] != QLatin1String("1")))
            continue;
        const bool on = parts[1] == QLatin1String("1");
        const auto it = state_.find(parts[0]);
        // The first report of a line also counts as a change. A repeat of the same state does not.
        const bool changed = it == state_.end() || it->second != on;
        state_[parts[0]] = on;
        if (changed && isInput(parts[0]))
            inputChanged = true;
    }
    // Checked after the complete messages are removed, so only an unfinished line longer than 4096
    // bytes is discarded.
    if (inbox_.size() > kMaxInbox)
        inbox_.clear();
    return inputChanged;
}

bool LineChannel::haveAllLines() const {
    for (const QString& n : lineNames())
        if (state_.find(n) == state_.end())
            return false;
    return true;
}

} // namespace merleg
