// merleg-e2e-grab: saves a picture of one X window (by its id, as xdotool prints it) or of the whole screen
// to a PNG file; the end-to-end scenarios leave one of every window they pass.
//   merleg-e2e-grab WINDOW-ID|root OUTPUT.png
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Always the X server of DISPLAY: a picture of an offscreen platform would be empty.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: merleg-e2e-grab WINDOW-ID|root OUTPUT.png\n");
        return 2;
    }
    QScreen* screen = app.primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "merleg-e2e-grab: no screen\n");
        return 1;
    }
    WId id = 0;
    if (args[1] != QLatin1String("root")) {
        bool ok = false;
        id = args[1].toULongLong(&ok, 0);
        if (!ok || id == 0) {
            std::fprintf(stderr, "merleg-e2e-grab: %s is no window id\n", qPrintable(args[1]));
            return 2;
        }
    }
    const QPixmap picture = screen->grabWindow(id);
    if (picture.isNull()) {
        std::fprintf(stderr, "merleg-e2e-grab: window %s could not be read\n", qPrintable(args[1]));
        return 1;
    }
    // Written beside the target and renamed, so a picture under its final name is always whole.
    const QString part = args[2] + QStringLiteral(".part");
    QFile::remove(args[2]);
    if (!picture.toImage().save(part, "PNG") || !QFile::rename(part, args[2])) {
        QFile::remove(part);
        std::fprintf(stderr, "merleg-e2e-grab: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
