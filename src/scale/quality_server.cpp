// The quality-data TCP server on QTcpServer.
#include "scale/quality_server.h"

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/program_logs.h"
#include "scale/indicator_protocol.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace merleg {
namespace {

// Only the first kNotedTexts unanswered requests in a row are logged for each client; an answered
// request resets that count to zero.
constexpr int kNotedTexts = 5;

QString Peer(const QTcpSocket* socket) {
    return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}

// A request as the log shows it: control characters visible, and never a whole megabyte.
QString Shown(const QByteArray& text) {
    // A request longer than kShown bytes shows its first 80 escaped, then its full length. For
    // example, a 200-byte request shows 80 characters followed by "... (200 bytes)".
    constexpr qsizetype kShown = 80;
    QString shown = EscapeForLog(QString::fromLatin1(text.left(kShown)));
    if (text.size() > kShown)
        shown += QStringLiteral("... (%1 bytes)").arg(text.size());
    return shown;
}

} // namespace

QualityServerSettings QualityServerSettings::Load(const IniFile& ini, const QString& section) {
    QualityServerSettings s;
    // The value must be exactly "1" because it is not trimmed, so " 1" or "yes" leave the server
    // off.
    s.on = ini.value(section, QStringLiteral("on"), QStringLiteral("0")) == QLatin1String("1");
    bool ok = false;
    // A missing key gives 7807. A value such as "80x" fails toInt and becomes -1, which Listen
    // rejects.
    const int port = ini.value(section, QStringLiteral("port"), QStringLiteral("7807")).trimmed().toInt(&ok);
    // A port that cannot be one makes the server fail to start instead of listening somewhere unexpected.
    s.port = ok ? port : -1;
    s.prefix = ini.value(section, QStringLiteral("elotag"));
    s.address = ini.value(section, QStringLiteral("cim")).trimmed();
    return s;
}

// unanswered counts the bytes received since the last answer. unansweredTexts counts consecutive
// requests that got no answer. pause ends a request that has no line end.
struct QualityServer::Client {
    QTcpSocket* socket = nullptr;
    QualityRequestFramer framer;
    std::unique_ptr<Timer> pause;
    qint64 unanswered = 0;
    int unansweredTexts = 0;
};

QualityServer::QualityServer(Clock& clock, QualityRequestHandler& handler)
    : clock_(clock), handler_(handler), server_(std::make_unique<QTcpServer>()) {
    // server_ is the context object, so the connection ends when server_ is destroyed.
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { Accept(); });
}

QualityServer::~QualityServer() {
    Close();
}

bool QualityServer::Listen(int port, const QString& address, QString* errorText) {
    // Listening again first retires every current client.
    Close();
    // The range check comes before the cast to quint16, where -1 or 70000 would wrap to another
    // port.
    if (port < 0 || port > 65535) {
        if (errorText)
            *errorText = QStringLiteral("port %1 is not a TCP port").arg(port);
        return false;
    }
    QHostAddress host(QHostAddress::Any);
    if (!address.isEmpty() && !host.setAddress(address)) {
        if (errorText)
            *errorText = QStringLiteral("%1 is not an IP address").arg(address);
        return false;
    }
    // A crowd connecting at once is answered (served or turned away) at once, not after the kernel's retries.
    server_->setListenBacklogSize(kMaxClients * 4);
    if (!server_->listen(host, static_cast<quint16>(port))) {
        if (errorText)
            *errorText = server_->errorString();
        return false;
    }
    Note(QStringLiteral("listening on %1:%2").arg(host.toString()).arg(server_->serverPort()));
    return true;
}

void QualityServer::Close() {
    if (server_->isListening())
        server_->close();
    // Retire erases the entry it is given, so each pass shrinks the map and the loop ends.
    while (!clients_.empty())
        Retire(clients_.begin()->first);
}

bool QualityServer::IsListening() const {
    return server_->isListening();
}

quint16 QualityServer::Port() const {
    return server_->serverPort();
}

void QualityServer::Accept() {
    // Clients retired during an earlier event are freed here, once no callback of theirs can still
    // be on the stack.
    retired_.clear();
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (clients_.size() >= static_cast<size_t>(kMaxClients)) {
            Note(QStringLiteral("refused %1: %2 clients already").arg(Peer(socket)).arg(kMaxClients));
            // Refused sockets are aborted at once and never enter clients_.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->pause = clock_.createTimer();
        client->pause->setSingleShot(true);
        // The timer looks the socket up rather than holding the Client, so a late timeout after
        // retirement does nothing.
        client->pause->onTimeout([this, socket] {
            auto it = clients_.find(socket);
            if (it == clients_.end())
                return;
            if (auto request = it->second->framer.TakePending())
                Answer(*it->second, *request);
        });
        // Both connections use server_ as context, which lets Retire remove them with one
        // disconnect call.
        QObject::connect(socket, &QTcpSocket::readyRead, server_.get(), [this, socket] { Read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, server_.get(), [this, socket] {
            if (clients_.contains(socket)) {
                Note(QStringLiteral("closed %1").arg(Peer(socket)));
                Retire(socket);
            }
        });
        Note(QStringLiteral("connected %1").arg(Peer(socket)));
        clients_.emplace(socket, std::move(client));
    }
}

void QualityServer::Read(QTcpSocket* socket) {
    retired_.clear();
    auto it = clients_.find(socket);
    if (it == clients_.end())
        return;
    Client& client = *it->second;
    const QByteArray bytes = socket->readAll();
    // Every byte read counts until an answer resets the total in Answer.
    client.unanswered += bytes.size();
    for (const QByteArray& request : client.framer.Feed(bytes)) {
        Answer(client, request);
        // Answer may Drop this client. Client stays alive in retired_, but it must not be touched
        // further.
        if (!clients_.contains(socket))
            return; // cut off while answering
    }
    // This is checked after answering. For example, 70 KB with no line end exceeds 65536 and cuts
    // the client off.
    if (client.unanswered > kMaxUnanswered) {
        Drop(socket, QStringLiteral("%1 bytes without a request").arg(client.unanswered));
        return;
    }
    // Each new chunk restarts the 50 ms pause. The pause fires only after the sender has gone
    // quiet, and then answers the pending text.
    if (client.framer.PendingSize() > 0)
        client.pause->start(kPauseMs);
    else
        client.pause->stop();
}

void QualityServer::Answer(Client& client, const QByteArray& request) {
    QTcpSocket* socket = client.socket;
    std::optional<QByteArray> answer;
    try {
        // A request that the handler does not answer yields an empty optional. Such requests are
        // counted but not logged after the first five.
        answer = handler_.Answer(request);
    } catch (const std::exception& e) {
        // A failed look-up (the database away) costs this request its answer, never the server.
        WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("QualityRequest"), QStringLiteral("QualityServer"));
        Note(QStringLiteral("failed %1: %2").arg(Peer(socket), QString::fromUtf8(e.what())));
        return;
    }
    if (!answer) {
        // A stream of junk lines is noted by its first few, not line by line.
        if (++client.unansweredTexts <= kNotedTexts)
            Note(QStringLiteral("no answer %1: %2").arg(Peer(socket), Shown(request)));
        return;
    }
    client.unansweredTexts = 0;
    if (!clients_.contains(socket))
        return;
    // After an answer, only text already buffered in the framer counts as unanswered.
    client.unanswered = client.framer.PendingSize();
    socket->write(*answer);
    // A client that asks without ever reading would pile its answers up here.
    if (socket->bytesToWrite() > kMaxUnanswered)
        Drop(socket, QStringLiteral("%1 bytes of answers unread").arg(socket->bytesToWrite()));
}

void QualityServer::Drop(QTcpSocket* socket, const QString& why) {
    auto it = clients_.find(socket);
    // Unknown sockets are ignored, so a second Drop of the same client logs nothing.
    if (it == clients_.end())
        return;
    Note(QStringLiteral("cut off %1: %2").arg(Peer(socket), why));
    Retire(socket);
}

void QualityServer::Retire(QTcpSocket* socket) {
    auto it = clients_.find(socket);
    if (it == clients_.end())
        return;
    it->second->pause->stop();
    // The Client is moved rather than destroyed, because Retire can run inside that client's own
    // timer callback or Read loop.
    retired_.push_back(std::move(it->second));
    clients_.erase(it);
    // Signals are removed before abort, so abort cannot call back into this server.
    QObject::disconnect(socket, nullptr, server_.get(), nullptr);
    socket->abort();
    // Deletion is deferred because this may run inside a signal of the socket itself.
    socket->deleteLater();
}

void QualityServer::Note(const QString& text) {
    // Nothing is logged while log is unset.
    if (log)
        log(text);
}

} // namespace merleg
