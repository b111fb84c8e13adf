// A Firebird server of the tests' own.
#include "support/firebird_server.h"

#include "base/ini_file.h"
#include "support/site_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace merleg::test {
namespace {

// Fixed paths of the installed Firebird 3 server and tools. missingReason checks them before a
// server is built, and prepareRoot copies or links files from kLibrary.
const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kGfix = QStringLiteral("/usr/bin/gfix");
const QString kLibrary = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSecurityScript = QStringLiteral("/usr/share/firebird/3.0/security.sql");

// Every failure in this file becomes a std::runtime_error. start() promises that to callers, and
// the destructor swallows it.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Truncate matters because start() rewrites the configuration on every attempt with the current
// port; appending would leave the older settings in the file.
void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}

// The server finds its messages, character sets and plugins beside its configuration; links to the
// installed ones are enough, and the configuration of the machine's own server is never read.
void prepareRoot(const QString& folder, int port) {
    const QDir dir(folder);
    // The character sets are the exception: the server refuses to load them through a link.
    const QDir intl(dir.filePath(QStringLiteral("intl")));
    // The copy happens only when the intl folder is absent, so later prepareRoot calls on the same
    // folder (one per start attempt) leave it alone.
    if (!intl.exists()) {
        QDir().mkpath(intl.path());
        for (const char* name : {"fbintl.conf", "libfbintl.so"})
            if (!QFile::copy(QDir(kLibrary).filePath(QStringLiteral("intl/") + QString::fromLatin1(name)),
                             intl.filePath(QString::fromLatin1(name))))
                fail(QStringLiteral("cannot copy the character sets to %1").arg(intl.path()));
    }
    for (const char* name : {"firebird.msg", "plugins", "lib", "UDF"}) {
        const QString target = QDir(kLibrary).filePath(QString::fromLatin1(name));
        const QString link = dir.filePath(QString::fromLatin1(name));
        // An entry is linked only when the installed one exists and no link is there yet. On a
        // later start the existing link is kept, so QFile::link does not fail because the name is
        // taken.
        if (QFileInfo::exists(target) && !QFileInfo(link).isSymLink() && !QFile::link(target, link))
            fail(QStringLiteral("cannot link %1").arg(target));
    }
    // This is the folder that environmentFor names in FIREBIRD_LOCK.
    QDir().mkpath(dir.filePath(QStringLiteral("lock")));
    const QString security = dir.filePath(QStringLiteral("security3.fdb"));
    // The server binds only to loopback on the given port and uses the security database of this
    // folder. securityTemplate passes port 0 because it starts no server there.
    writeFile(dir.filePath(QStringLiteral("firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                             "UdfAccess = None\n")
                  .arg(port)
                  .arg(security));
    // Aliases security.db to the same file that firebird.conf names.
    writeFile(dir.filePath(QStringLiteral("databases.conf")), QStringLiteral("security.db = %1\n").arg(security));
    writeFile(dir.filePath(QStringLiteral("plugins.conf")),
              QStringLiteral("Plugin = UDR {\n\tModule = $(dir_plugins)/udr_engine\n\tConfig = UDR_config\n}\n"
                             "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n"));
}

// FIREBIRD makes this folder the root of the server and the tools, and FIREBIRD_LOCK points at the
// lock folder prepareRoot makes. ISC_USER and ISC_PASSWORD are removed so the caller's credentials
// never reach isql or gfix; every call passes -user explicitly.
QProcessEnvironment environmentFor(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), folder);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(folder).filePath(QStringLiteral("lock")));
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

// Runs a Firebird tool to its end; throws with its output when it fails.
QString runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                const QByteArray& input = {}) {
    // The tool gets 10 s to start and 60 s to finish. A tool that hangs is killed and waited for
    // before the throw, so it does not outlive the call.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        fail(QStringLiteral("cannot run %1").arg(program));
    // The input is written whole and then stdin is closed, so isql reaches the end of its input
    // after the script instead of waiting for more.
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        fail(QStringLiteral("%1 did not finish").arg(program));
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Any text on stderr fails the call even with exit code 0. The exception carries both streams.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.trimmed().isEmpty())
        fail(QStringLiteral("%1 %2 failed: %3%4").arg(program, arguments.join(QLatin1Char(' ')), err, out));
    return out;
}

// Doubles single quotes for an SQL string literal; for example /tmp/a'b becomes /tmp/a''b.
QString sqlText(const QString& text) {
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Making the security database takes most of a second; the first server of a process makes it once and
// every later one copies it.
QString securityTemplate() {
    // Static, so the template lives until the process ends. It is assigned only after all three
    // tools have succeeded, so after a failure it stays null and the next call starts again in a
    // fresh folder.
    static std::unique_ptr<TempDir> dir;
    if (!dir) {
        auto made = std::make_unique<TempDir>();
        // Port 0 because no server runs here. The tools get plain file paths with no host, so they
        // open the file directly.
        prepareRoot(made->path(), 0);
        const QString path = made->file(QStringLiteral("security3.fdb"));
        const QProcessEnvironment env = environmentFor(made->path());
        runTool(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")}, env,
                QStringLiteral("CREATE DATABASE '%1';\n").arg(sqlText(path)).toUtf8());
        // Written through, every line of the script would wait for the disk.
        runTool(kGfix,
                {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                 path},
                env);
        // The second isql runs the installed security script, then sets SYSDBA's password to the
        // default ConnectOptions password. That is the same value the constructor stores in
        // password_.
        runTool(kIsql,
                {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path},
                env,
                QStringLiteral("INPUT '%1';\nCREATE OR ALTER USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                    .arg(sqlText(kSecurityScript), sqlText(fb::ConnectOptions{}.password))
                    .toUtf8());
        dir = std::move(made);
    }
    return dir->file(QStringLiteral("security3.fdb"));
}

// Binding with sin_port left zero by the {} initialiser lets the system choose a free port, which
// getsockname reads back. The socket is closed at once, so the port is free only at that moment;
// that is why start() retries.
int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        fail(QStringLiteral("cannot open a socket"));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) == 0;
    ::close(s);
    if (!ok)
        fail(QStringLiteral("cannot find a free port"));
    return ntohs(addr.sin_port);
}

// A successful connect on loopback means something is listening on the port. start() polls with
// it.
bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
}

} // namespace

QString FirebirdServer::missingReason() {
    // The checks run in order and only the first thing found missing is reported.
    for (const QString& program : {kServer, kIsql, kGfix})
        if (!QFileInfo(program).isExecutable())
            return QStringLiteral("%1 is missing (install firebird3.0-server and firebird3.0-utils)").arg(program);
    if (!QFileInfo::exists(kSecurityScript) || !QFileInfo(QDir(kLibrary).filePath(QStringLiteral("plugins"))).isDir())
        return QStringLiteral("the Firebird 3 server files under %1 are missing").arg(kLibrary);
    return {};
}

FirebirdServer::FirebirdServer() : password_(fb::ConnectOptions{}.password) {
    const QString missing = missingReason();
    if (!missing.isEmpty())
        fail(missing);
    // Each server works on its own copy of the shared template. Its permissions are set to owner
    // read and write.
    if (!QFile::copy(securityTemplate(), dir_.file(QStringLiteral("security3.fdb"))))
        fail(QStringLiteral("cannot copy the security database"));
    QFile::setPermissions(dir_.file(QStringLiteral("security3.fdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

FirebirdServer::~FirebirdServer() {
    // stop() can throw from Qt or fail; exceptions must not leave a destructor.
    try {
        stop();
    } catch (...) {
    }
}

QProcessEnvironment FirebirdServer::environment() const {
    return environmentFor(dir_.path());
}

void FirebirdServer::start() {
    // Calling start on a running server does nothing, and the port is kept.
    if (isRunning())
        return;
    // This is decided once, before the loop. Once a port has been chosen, port_ stays nonzero and
    // every later start reuses it.
    const bool firstStart = port_ == 0;
    for (int attempt = 0;; ++attempt) {
        if (firstStart)
            port_ = freeLoopbackPort();
        // The configuration is rewritten on each attempt because the port can change between
        // attempts.
        prepareRoot(dir_.path(), port_);
        process_ = std::make_unique<QProcess>();
        process_->setProcessEnvironment(environment());
        process_->setProcessChannelMode(QProcess::MergedChannels);
        // Output is appended, so the output of earlier runs and failed attempts stays for log().
        process_->setStandardOutputFile(dir_.file(QStringLiteral("server.out")), QIODevice::Append);
        process_->start(kServer, {});
        if (!process_->waitForStarted(10000))
            fail(QStringLiteral("cannot start %1").arg(kServer));
        // Polled rather than slept: the server usually listens within a tenth of a second.
        for (int i = 0; i < 1000 && process_->state() == QProcess::Running && !accepts(port_); ++i)
            QThread::msleep(10);
        // The check is repeated after the loop because the loop also ends on timeout (1000 × 10
        // ms, about 10 s) or when the process exits.
        if (process_->state() == QProcess::Running && accepts(port_))
            return;
        // Whatever half-started process remains is killed before the next attempt or the throw.
        kill();
        // Another program may have taken the port between choosing and binding it.
        if (!firstStart || attempt == 2)
            fail(QStringLiteral("the Firebird server did not listen on port %1: %2").arg(port_).arg(log()));
    }
}

// Asks the server to end, waits up to 5 s, then kills it and waits again. It is a no-op when no
// process exists.
void FirebirdServer::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

// The server gets no chance to close its files. That is the point for tests of a crash.
void FirebirdServer::kill() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

bool FirebirdServer::isRunning() const {
    return process_ && process_->state() == QProcess::Running;
}

QString FirebirdServer::connectionString(const QString& path) const {
    // The path is made absolute because the server resolves it from its own working folder. For
    // example, port 3051 and db/a.fdb give localhost/3051:/abs/db/a.fdb.
    return QStringLiteral("localhost/%1:%2").arg(port_).arg(QFileInfo(path).absoluteFilePath());
}

fb::ConnectOptions FirebirdServer::sysdba() const {
    fb::ConnectOptions options;
    options.user = QStringLiteral("SYSDBA");
    options.password = password_;
    return options;
}

std::unique_ptr<fb::Connection> FirebirdServer::createDatabase(const QString& path, bool forcedWrites) {
    auto c = std::make_unique<fb::Connection>();
    fb::ConnectOptions options = sysdba();
    // forcedWrites is off by default, since the databases of tests need not survive a power cut.
    options.forcedWrites = forcedWrites;
    c->create(connectionString(path), options);
    return c;
}

QString FirebirdServer::isql(const QString& database, const QString& sql, const QString& user,
                             const QString& password) const {
    return runTool(kIsql,
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), user,
                    QStringLiteral("-password"), password.isEmpty() ? password_ : password, connectionString(database)},
                   environment(), sql.toUtf8());
}

// Takes the last 4000 bytes of each file in order. A file that cannot be opened adds nothing.
QString FirebirdServer::log() const {
    QString text;
    for (const char* name : {"firebird.log", "server.out"}) {
        QFile f(dir_.file(QString::fromLatin1(name)));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll().right(4000));
    }
    return text;
}

void MoveSiteToServer(const TestSite& site, const FirebirdServer& server) {
    for (const QString& path : {site.systemDatabase(), site.weighingDatabase()}) {
        fb::ConnectOptions options = server.sysdba();
        options.forcedWrites = true;
        fb::Connection c;
        // The connection closes as c leaves scope. What matters is that each database has been
        // opened through the server with forcedWrites on, before the site's settings name the
        // server.
        c.open(server.connectionString(path), options);
    }
    site.setSetting(QStringLiteral("prg"), QStringLiteral("vkalias"), server.connectionString(site.systemDatabase()));
    site.setSetting(QStringLiteral("prg"), QStringLiteral("merlegalias"),
                    server.connectionString(site.weighingDatabase()));
}

} // namespace merleg::test
