// merleg-camera-standin: stands in for the camera program of a weighbridge. It watches the camera trigger line
// on the indicator emulator's line socket and, while the line is up, drops numbered JPEG pictures into a folder.
#include "truck_picture.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

// Filled by main from the command line. line is always "DTR" or "RTS" in upper case, and it is
// compared with the first word of each socket message.
struct Options {
    QString socketPath;
    QString line = QStringLiteral("DTR");
    bool invert = false;
    QString folder;
    int periodMs = 250;
    int burst = 1;
    QSize size{1024, 768};
    QString prefix = QStringLiteral("snap_");
    QString caption = QStringLiteral("Camera 1");
    bool quiet = false;
};

// The signal handler only sets this flag, and main's timer polls it.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

// Holds the line socket, the reconnect timer and the shutter timer. connect() has to be called
// once from the event loop to start. After that, every disconnection re-arms retry_, which calls
// connect() again. Incoming "NAME VALUE" lines update the weight used on the pictures and the
// raised state that drives the shutter.
class Camera {
public:
    explicit Camera(const Options& o) : opt_(o) {
        QObject::connect(&socket_, &QLocalSocket::readyRead, [this] { read(); });
        // A lost socket counts as a lowered line, so a burst already started only finishes its
        // owed pictures.
        QObject::connect(&socket_, &QLocalSocket::disconnected, [this] {
            say(QStringLiteral("line socket closed; waiting for it"));
            setRaised(false);
            retry_.start();
        });
        retry_.setInterval(500);
        retry_.setSingleShot(true);
        // retry_ is single-shot, so failed attempts never pile up; each one schedules exactly the
        // next attempt, 500 ms later.
        QObject::connect(&retry_, &QTimer::timeout, [this] { connect(); });
        shutter_.setInterval(opt_.periodMs);
        QObject::connect(&shutter_, &QTimer::timeout, [this] { shoot(); });
        // The starting number is found once here. After that each shot adds one without looking at
        // the folder again.
        number_ = nextFreeNumber();
    }

    void connect() {
        // Does nothing while a connection is already up or under way.
        if (socket_.state() != QLocalSocket::UnconnectedState)
            return;
        socket_.connectToServer(opt_.socketPath);
        // Blocks for up to 1 s. On failure the socket is aborted so that the next attempt starts
        // from the unconnected state.
        if (!socket_.waitForConnected(1000)) {
            socket_.abort();
            retry_.start();
            return;
        }
        say(QStringLiteral("watching %1%2 on %3")
                .arg(opt_.invert ? QStringLiteral("inverted ") : QString(), opt_.line, opt_.socketPath));
    }

private:
    // Messages are newline-terminated "NAME VALUE" lines, and an incomplete tail waits in inbox_
    // for the next read. "WEIGHT 23500" sets weight_. "DTR 1" raises the line when it is DTR and
    // not inverted. Lines with another word count or value are skipped.
    void read() {
        inbox_ += socket_.readAll();
        qsizetype nl;
        while ((nl = inbox_.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = inbox_.left(nl).trimmed().split(' ');
            inbox_.remove(0, nl + 1);
            if (parts.size() != 2)
                continue;
            if (parts[0] == "WEIGHT") {
                bool ok = false;
                const int w = parts[1].toInt(&ok);
                if (ok)
                    weight_ = w;
            } else if (QString::fromLatin1(parts[0]) == opt_.line && (parts[1] == "0" || parts[1] == "1")) {
                // With --invert, "DTR 0" raises the trigger and "DTR 1" lowers it.
                setRaised((parts[1] == "1") != opt_.invert);
            }
        }
        // A tail over 4096 bytes with no newline is thrown away, so a line that never ends cannot
        // grow inbox_ without limit.
        if (inbox_.size() > 4096)
            inbox_.clear();
    }

    void setRaised(bool raised) {
        // Only a rise starts anything. A fall just clears raised_, and shoot stops the shutter
        // once owed_ reaches zero.
        if (raised == raised_)
            return;
        raised_ = raised;
        if (raised) {
            // A trigger is a request for a burst: its pictures come even if the line falls meanwhile.
            owed_ = opt_.burst;
            // The first picture is taken at once, and then one every periodMs.
            shoot();
            shutter_.start();
        }
    }

    // With burst 3 and the line falling right after the rise: the rise shoots one picture (owed_
    // 2), and the timer shoots two more (owed_ 1, then 0) before it stops. With burst 0, pictures
    // come only while the line is up.
    void shoot() {
        if (!raised_ && owed_ <= 0) {
            shutter_.stop();
            return;
        }
        if (owed_ > 0)
            --owed_;
        const QString name = QStringLiteral("%1%2.jpg").arg(opt_.prefix).arg(number_, 4, 10, QLatin1Char('0'));
        const QString path = QDir(opt_.folder).filePath(name);
        // Written under a hidden name and renamed, so the weighbridge program never sees half a picture.
        const QString part = QDir(opt_.folder).filePath(QStringLiteral(".") + name + QStringLiteral(".part"));
        const QImage image =
            camera::TruckPicture(opt_.size, weight_, QDateTime::currentDateTime(), number_, opt_.caption);
        // An existing file with the final name is never replaced. The picture is dropped and
        // reported instead, and number_ still advances to the next number.
        if (!image.save(part, "JPG", 85) || QFile::exists(path) || !QFile::rename(part, path)) {
            QFile::remove(part);
            std::fprintf(stderr, "merleg-camera-standin: cannot write %s\n", qPrintable(path));
        } else {
            say(QStringLiteral("picture %1 (%2 kg)").arg(path).arg(weight_));
        }
        ++number_;
        if (!raised_ && owed_ <= 0)
            shutter_.stop();
    }

    // Numbers go on from the pictures already in the folder.
    int nextFreeNumber() const {
        // Finds the first gap from 1. With snap_0001 and snap_0002 present, numbering starts at 3
        // even if snap_0005 exists.
        int n = 1;
        while (QFile::exists(
            QDir(opt_.folder).filePath(QStringLiteral("%1%2.jpg").arg(opt_.prefix).arg(n, 4, 10, QLatin1Char('0')))))
            ++n;
        return n;
    }

    void say(const QString& text) const {
        // Only status text is suppressed by --quiet. Write failures go to stderr regardless.
        if (!opt_.quiet)
            QTextStream(stdout) << "merleg-camera-standin: " << text << Qt::endl;
    }

    Options opt_;
    QLocalSocket socket_;
    QByteArray inbox_;
    QTimer retry_;
    QTimer shutter_;
    bool raised_ = false;
    int owed_ = 0;
    int weight_ = 0;
    int number_ = 1;
};

} // namespace

int main(int argc, char** argv) {
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QImage and QPainter text need a QGuiApplication, so without a screen the offscreen platform
    // is set above. A QT_QPA_PLATFORM given by the caller is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("merleg-camera-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stands in for the camera program of a weighbridge: watches the camera trigger line on the indicator "
        "emulator's line socket (LINK.lines) and, while the line is up, drops numbered JPEG pictures of a truck "
        "with the weight and the time written on them into FOLDER. Each rise of the line brings at least --burst "
        "pictures. Give the same line and inversion as the keys img1.jel and img1.chg of [merleg] in vkp.ini, and "
        "FOLDER as img1.src."));
    parser.addHelpOption();
    const QCommandLineOption link({QStringLiteral("link")}, QStringLiteral("the emulator's link (its --link)"),
                                  QStringLiteral("LINK"));
    const QCommandLineOption folder({QStringLiteral("folder")}, QStringLiteral("where pictures are dropped"),
                                    QStringLiteral("FOLDER"));
    const QCommandLineOption line({QStringLiteral("line")}, QStringLiteral("trigger line, DTR (default) or RTS"),
                                  QStringLiteral("LINE"), QStringLiteral("DTR"));
    const QCommandLineOption invert({QStringLiteral("invert")}, QStringLiteral("the trigger is a cleared line"));
    const QCommandLineOption period({QStringLiteral("period")},
                                    QStringLiteral("ms between pictures while the line is up (default 250)"),
                                    QStringLiteral("MS"), QStringLiteral("250"));
    const QCommandLineOption burst({QStringLiteral("burst")},
                                   QStringLiteral("pictures taken at least for each rise of the line (default 1)"),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption size({QStringLiteral("size")}, QStringLiteral("picture size (default 1024x768)"),
                                  QStringLiteral("WxH"), QStringLiteral("1024x768"));
    const QCommandLineOption prefix({QStringLiteral("prefix")}, QStringLiteral("file name prefix (default snap_)"),
                                    QStringLiteral("TEXT"), QStringLiteral("snap_"));
    const QCommandLineOption quiet({QStringLiteral("quiet")}, QStringLiteral("print nothing but errors"));
    parser.addOptions({link, folder, line, invert, period, burst, size, prefix, quiet});
    parser.process(app);

    Options o;
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "merleg-camera-standin: %s (see --help)\n", qPrintable(text));
        return 2;
    };
    if (!parser.isSet(link) || !parser.isSet(folder))
        return fail(QStringLiteral("--link and --folder are required"));
    // The socket is the emulator's link name with ".lines" appended.
    o.socketPath = parser.value(link) + QStringLiteral(".lines");
    o.folder = parser.value(folder);
    // Line names are accepted in any case.
    o.line = parser.value(line).toUpper();
    if (o.line != QLatin1String("DTR") && o.line != QLatin1String("RTS"))
        return fail(QStringLiteral("--line takes DTR or RTS"));
    o.invert = parser.isSet(invert);
    bool ok = false;
    o.periodMs = parser.value(period).toInt(&ok);
    if (!ok || o.periodMs < 10 || o.periodMs > 600000)
        return fail(QStringLiteral("--period takes 10 to 600000 ms"));
    o.burst = parser.value(burst).toInt(&ok);
    // A burst of 0 is allowed, and then pictures come only while the line is up.
    if (!ok || o.burst < 0 || o.burst > 1000)
        return fail(QStringLiteral("--burst takes 0 to 1000"));
    // "640X480" is accepted as well. A part that is not a number reads as 0 and fails the range
    // check.
    const QStringList wh = parser.value(size).toLower().split(QLatin1Char('x'));
    const int width = wh.size() == 2 ? wh[0].toInt() : 0;
    const int height = wh.size() == 2 ? wh[1].toInt() : 0;
    if (width < 16 || height < 16 || width > 10000 || height > 10000)
        return fail(QStringLiteral("--size takes WIDTHxHEIGHT, 16 to 10000 each"));
    o.size = QSize(width, height);
    o.prefix = parser.value(prefix);
    o.quiet = parser.isSet(quiet);
    if (!QDir().mkpath(o.folder))
        return fail(QStringLiteral("cannot make the folder %1").arg(o.folder));

    // The handlers only set g_stop. The actual quit happens in the event loop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Camera camera(o);
    // Connecting is deferred until the event loop runs, so retry_ and the socket signals are
    // served from the start.
    QTimer::singleShot(0, [&camera] { camera.connect(); });
    // Quitting from the signal handler itself is not safe; the flag is looked at instead.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    // After SIGINT or SIGTERM the program quits within about 100 ms.
    stopCheck.start(100);
    return app.exec();
}
