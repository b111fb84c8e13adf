// The control lines of a pseudo-terminal, carried on a local socket beside its link ("<port>.lines") by the
// indicator emulator, since the terminal itself has none.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <functional>
#include <map>

namespace merleg {

// One message a line, "<LINE> <0|1>": DTR and RTS are the program's outputs, CTS, DSR and RLSD its inputs. The
// other end sends the state of all five when the connection opens and every change afterwards; anything else
// it sends is ignored.
class LineChannel {
public:
    LineChannel();
    ~LineChannel();
    LineChannel(const LineChannel&) = delete;
    LineChannel& operator=(const LineChannel&) = delete;

    // Where the lines of a port are served: the port's path with ".lines" appended.
    static QString SocketPath(const QString& portPath) { return portPath + QStringLiteral(".lines"); }

    // Connects and waits up to timeoutMs for the state of all five lines; false (and closed) when not.
    bool open(const QString& socketPath, int timeoutMs, QString* errorText);
    void close();
    bool isOpen() const;

    // Sends an output (or input) change; false when the connection is gone.
    bool setLine(const QString& line, bool on);
    bool line(const QString& line) const;
    // ModemBit flags of CTS, DSR and RLSD as last received (RING does not exist here).
    int modemStatus() const;

    // Raised when CTS, DSR or RLSD changed, and when the connection drops.
    void onInputChange(std::function<void()> handler) { inputChange_ = std::move(handler); }
    void onClosed(std::function<void()> handler) { closed_ = std::move(handler); }

private:
    // Applies the complete messages received; true when an input line changed.
    bool readMessages();
    bool haveAllLines() const;

    QLocalSocket socket_;
    QByteArray inbox_;
    std::map<QString, bool> state_;
    std::function<void()> inputChange_;
    std::function<void()> closed_;
};

} // namespace merleg
