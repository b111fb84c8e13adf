// merleg-app-icon OUTDIR: writes OUTDIR/merleg.svg and OUTDIR/<N>x<N>/merleg.png for the desktop menu's sizes.
#include "ui/app/app_icon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

// The SVG is written first, then one PNG per size in its own NxN folder. A wrong argument count
// exits with 2, and any failed write prints the path and exits with 1.
int main(int argc, char* argv[]) {
    // The offscreen platform lets the icon render without a display; it has to be set before
    // QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: merleg-app-icon OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    QFile svg(out.filePath(QStringLiteral("merleg.svg")));
    // flush is checked too, so an error that only appears when the buffered data is written still
    // fails the run.
    if (!svg.open(QIODevice::WriteOnly) || svg.write(merleg::icon::Svg()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(svg.fileName()), qPrintable(svg.errorString()));
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("%1x%1").arg(size));
        const QString path = QDir(folder).filePath(QStringLiteral("merleg.png"));
        if (!QDir().mkpath(folder) || !merleg::icon::Render(size).save(path, "PNG")) {
            std::fprintf(stderr, "%s could not be written\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
