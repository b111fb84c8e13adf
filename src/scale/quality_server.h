// The quality-data TCP server: listens on the [net] port and answers weight, quality and message requests of
// other programs on the site, one connection at a time in arrival order on the event loop's thread.
#pragma once

#include "scale/quality_request.h"

#include <QHostAddress>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace merleg {

class Clock;
class IniFile;
class Timer;

// The [net] section of the workstation settings.
struct QualityServerSettings {
    bool on = false; // on=1 starts the server
    int port = 7807; // port
    QString prefix;  // elotag: put in front of every weight answer
    QString address; // cim: the one address to listen on; empty listens on all of them
    static QualityServerSettings Load(const IniFile& ini, const QString& section = QStringLiteral("net"));
};

class QualityServer {
public:
    // Clients served at once; the ones beyond are turned away.
    static constexpr int kMaxClients = 64;
    // Text a client may send (or leave unread) without getting an answer before it is cut off.
    static constexpr qint64 kMaxUnanswered = 64 * 1024;
    // A pause this long ends a request that has no line end.
    static constexpr int kPauseMs = 50;

    QualityServer(Clock& clock, QualityRequestHandler& handler);
    ~QualityServer();
    QualityServer(const QualityServer&) = delete;
    QualityServer& operator=(const QualityServer&) = delete;

    // Starts listening; false (and why in errorText) when the port or the address cannot be used.
    bool Listen(int port, const QString& address, QString* errorText = nullptr);
    void Close();
    bool IsListening() const;
    quint16 Port() const;
    int ClientCount() const { return static_cast<int>(clients_.size()); }

    // Connections, refusals and texts that got no answer (the serial log while it runs).
    std::function<void(const QString&)> log;

private:
    struct Client;
    void Accept();
    void Read(QTcpSocket* socket);
    void Answer(Client& client, const QByteArray& request);
    void Drop(QTcpSocket* socket, const QString& why);
    void Retire(QTcpSocket* socket);
    void Note(const QString& text);

    Clock& clock_;
    QualityRequestHandler& handler_;
    std::unique_ptr<QTcpServer> server_;
    std::map<QTcpSocket*, std::unique_ptr<Client>> clients_;
    // Clients cut off, kept until no handler of theirs (their pause timer) can still be running.
    std::vector<std::unique_ptr<Client>> retired_;
};

} // namespace merleg
