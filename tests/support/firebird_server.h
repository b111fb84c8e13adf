// A Firebird server of the tests' own: started on a free loopback port with its own configuration and
// security database in a temporary folder, stopped when the object goes. Used by tests and benchmarks.
#pragma once

#include "data/firebird.h"
#include "support/temp_database.h"

#include <QProcess>
#include <QString>
#include <memory>

namespace merleg::test {

class TestSite;

class FirebirdServer {
public:
    // Empty when the server package is installed; otherwise what is missing, to show as the reason a test
    // is skipped.
    static QString missingReason();

    // Prepares the folder and the security database (SYSDBA with the program's built-in password, so that a
    // site pointed at the server connects as it does today); start() runs the server.
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Starts the server and waits until it accepts connections. The first start picks a free port; later
    // starts use the same one, so connection strings stay valid. Throws std::runtime_error on failure.
    void start();
    // Stops the server: politely (it finishes its work and closes the files), or killed at once like a
    // machine losing power or a network cable pulled.
    void stop();
    void kill();
    bool isRunning() const;

    int port() const { return port_; }
    // The temporary folder of the server: configuration, security database, firebird.log, and a place for
    // databases (file(name)).
    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.file(name); }
    // "localhost/PORT:path" for a database file on this machine.
    QString connectionString(const QString& path) const;
    // SYSDBA's password on this server.
    QString sysdbaPassword() const { return password_; }
    fb::ConnectOptions sysdba() const;

    // Creates an empty database through the server (WIN1250, as the program makes them) and returns it open.
    std::unique_ptr<fb::Connection> createDatabase(const QString& path, bool forcedWrites = false);
    // Runs SQL through the server with isql as SYSDBA (or the given user) and returns its output; throws
    // with isql's message when a statement fails.
    QString isql(const QString& database, const QString& sql, const QString& user = QStringLiteral("SYSDBA"),
                 const QString& password = {}) const;
    // The server's own log, for the message of a failed test.
    QString log() const;

private:
    QProcessEnvironment environment() const;
    void writeConfiguration();

    TempDir dir_;
    QString password_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// Points the site's vkp.ini at its two databases through the server, with writes forced through to the
// disk as a site's server keeps them. The files stay where the site has them; the test process must not
// open them directly while the server has them.
void MoveSiteToServer(const TestSite& site, const FirebirdServer& server);

} // namespace merleg::test
