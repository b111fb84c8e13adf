// A CUPS scheduler of the test's own with a cups-pdf queue.
#include "cups_test_server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <unistd.h>

namespace merleg::test {
namespace {

// Fixed paths of the system's CUPS programs, the cups-pdf backend and its PPD. missingPrerequisite
// checks them before a server is started.
const char* kCupsd = "/usr/sbin/cupsd";
const char* kLpadmin = "/usr/sbin/lpadmin";
const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cups-pdf reads the settings of an instance (device URI cups-pdf:/<name>) from this folder only.
const char* kCupsPdfSettings = "/etc/cups";

// Creates or empties the file and writes the text as UTF-8. Returns false when the file cannot be
// opened.
bool WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// Handles pending events for up to ms, then sleeps ms, so a wait loop neither blocks events nor
// spins.
void Pause(int ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace

// The instance name joins the process id with the current time in milliseconds modulo 100000. Two
// runs then get different settings files in /etc/cups and different device URIs.
CupsTestServer::CupsTestServer() {
    instance_ = QStringLiteral("merlegtest%1x%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
}

CupsTestServer::~CupsTestServer() {
    // Stops the scheduler and removes the instance's settings file from /etc/cups.
    stop();
}

// Returns the first obstacle found, checked in order: the two programs, the cups-pdf files,
// running as root, then a writable settings folder. Returns an empty string when every check
// passes.
QString CupsTestServer::missingPrerequisite() {
    for (const char* path : {kCupsd, kLpadmin})
        if (!QFileInfo(QLatin1String(path)).isExecutable())
            return QStringLiteral("%1 is missing: install the Debian package cups").arg(QLatin1String(path));
    for (const char* path : {kBackend, kPpd})
        if (!QFileInfo::exists(QLatin1String(path)))
            return QStringLiteral("%1 is missing: install the Debian package printer-driver-cups-pdf")
                .arg(QLatin1String(path));
    // The cups-pdf backend is readable by root only, so only a scheduler running as root can start it.
    if (geteuid() != 0)
        return QStringLiteral("the cups-pdf backend runs only under a scheduler started by root");
    if (!QFileInfo(QLatin1String(kCupsPdfSettings)).isWritable())
        return QStringLiteral("%1 is not writable for the settings of the test's cups-pdf instance")
            .arg(QLatin1String(kCupsPdfSettings));
    return {};
}

// CUPS_SERVER points the tool at this scheduler's socket instead of the system's. Output channels
// are merged, so a failure's error_ carries everything the tool printed. A failed start, a
// timeout, a crash or a nonzero exit each return false with error_ set.
bool CupsTestServer::run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(timeoutMs)) {
        // After a timeout the tool is killed and briefly awaited so it is not left running.
        p.kill();
        p.waitForFinished(2000);
        error_ = QStringLiteral("%1 did not finish in %2 ms").arg(program).arg(timeoutMs);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool CupsTestServer::start() {
    const QString root = dir_.path();
    // Filters run as the scheduler's user (lp): they must reach the spool below this folder.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    // The folders named in the two settings files below, plus out and pdfspool for cups-pdf.
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out", "pdfspool"})
        QDir(root).mkpath(QLatin1String(sub));
    // cups-files.conf keeps every folder and log of the scheduler below root.
    const QString files = QStringLiteral("ServerRoot %1/etc\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "AccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "Printcap %1/state/printcap\n"
                                         "SystemGroup root\n"
                                         "FileDevice No\n")
                              .arg(root);
    // cupsd.conf listens only on the socket path, turns off browsing and the web interface, and
    // allows every operation without authentication.
    const QString cupsd = QStringLiteral("LogLevel info\n"
                                         "Listen %1\n"
                                         "Browsing No\n"
                                         "BrowseLocalProtocols none\n"
                                         "DefaultAuthType None\n"
                                         "WebInterface No\n"
                                         "JobRetryLimit 0\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                                         "  </Limit>\n</Policy>\n")
                              .arg(socketPath());
    // Remembered as soon as its name is known, so stop() removes the file even when a later step
    // of start fails.
    configFile_ = QDir(QLatin1String(kCupsPdfSettings)).filePath(QStringLiteral("cups-pdf-%1.conf").arg(instance_));
    // cups-pdf writes named and anonymous jobs to out, spools in pdfspool and logs in log, all
    // below root.
    const QString pdf = QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\nLog %1/log\n"
                                       "UserUMask 0022\nGrp root\n")
                            .arg(root);
    if (!WriteText(dir_.file(QStringLiteral("etc/cups-files.conf")), files) ||
        !WriteText(dir_.file(QStringLiteral("etc/cupsd.conf")), cupsd) || !WriteText(configFile_, pdf)) {
        error_ = QStringLiteral("the settings of the test's scheduler cannot be written");
        return false;
    }

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->setWorkingDirectory(root);
    // -f keeps cupsd in the foreground, so the QProcess holds the scheduler itself and can stop
    // it. -c and -s name the two settings files.
    cupsd_->start(QLatin1String(kCupsd), {QStringLiteral("-f"), QStringLiteral("-c"), dir_.file("etc/cupsd.conf"),
                                          QStringLiteral("-s"), dir_.file("etc/cups-files.conf")});
    if (!cupsd_->waitForStarted(5000)) {
        error_ = QStringLiteral("cupsd does not start: %1").arg(cupsd_->errorString());
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // The socket file appears once the scheduler listens. The wait lasts up to 15 s and gives up
    // early if cupsd exits, reporting its output and the tail of its error log.
    while (!QFileInfo::exists(socketPath())) {
        if (cupsd_->state() != QProcess::Running || waited.elapsed() > 15000) {
            error_ = QStringLiteral("cupsd did not open its socket: %1 %2")
                         .arg(QString::fromLocal8Bit(cupsd_->readAll()), logTail());
            return false;
        }
        Pause(50);
    }
    // Adds the printer, and -E enables it and lets it accept jobs. Its device URI names this
    // instance, so cups-pdf reads the settings written above. The outcome of start is the outcome
    // of lpadmin.
    return run(QLatin1String(kLpadmin),
               {QStringLiteral("-p"), printerName(), QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("cups-pdf:/") + instance_, QStringLiteral("-P"), QLatin1String(kPpd),
                // cups-pdf takes PostScript; Poppler's cairo converter keeps the text of the PDF extractable.
                QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")},
               30000);
}

void CupsTestServer::stop() {
    // Asks cupsd to end, and kills it after 5 s. With cupsd_ reset and configFile_ cleared, a
    // second call does nothing more.
    if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(5000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(2000);
        }
    }
    cupsd_.reset();
    if (!configFile_.isEmpty())
        QFile::remove(configFile_);
    configFile_.clear();
}

// Returns full paths of the PDFs in the output folder, oldest first: QDir::Time sorts newest first
// and Reversed turns that around. On timeout, or when the error log reports a stopped job, it
// returns whatever is there, so the caller checks the count.
QStringList CupsTestServer::waitForPdfs(int count, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QStringList found;
    for (;;) {
        const QFileInfoList files =
            QDir(outputFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        found.clear();
        for (const QFileInfo& f : files)
            found << f.absoluteFilePath();
        // A job is done when the page log has its line; its file is complete by then.
        if (pageLog().size() >= count && found.size() >= count)
            return found;
        if (waited.elapsed() > timeoutMs || logTail().contains(QLatin1String("] Job stopped")))
            return found;
        Pause(100);
    }
}

// One entry per non-empty line of the page log. The list is empty while no job has been logged and
// the file does not exist yet.
QStringList CupsTestServer::pageLog() const {
    QFile f(dir_.file(QStringLiteral("log/page_log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The last 3000 bytes of the scheduler's error log, enough for recent messages in an error text.
// Empty when the log cannot be read.
QString CupsTestServer::logTail() const {
    QFile f(dir_.file(QStringLiteral("log/error_log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(3000));
}

} // namespace merleg::test
