// merleg-weight-screenshots: pictures of the main window with a steady, a moving and no weight, at a small and a
// large screen size, and of the program's own manual window.
//   merleg-weight-screenshots [--language HU|EN|RO] SITE-FOLDER MANUAL-PDF OUTPUT-FOLDER
// Run it under a display (xvfb-run) so the pictures show the fonts of a desktop.
#include "app/data_module.h"
#include "app/startup_reporter.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "ui/help/pdf_viewer.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

using namespace merleg;

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "merleg-weight-screenshots: %s\n", qPrintable(text));
    return 1;
}

// Runs five rounds of event processing. With ms above 0 it then spins a local event loop for that
// many milliseconds, so timers and queued work can finish before a grab.
void settle(int ms = 0) {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (ms > 0) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Settles first so pending repaints reach the picture. It prints "wrote" or "could not write" with
// the path and returns the result, which main folds into rc.
bool save(QWidget* w, const QString& path) {
    settle();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString language;
    // --language is recognised only as the first argument. It is uppercased here and lowercased
    // again for btlangClick, so "en" and "EN" both become "en".
    if (args.size() > 1 && args.at(0) == QLatin1String("--language")) {
        language = args.at(1).toUpper();
        args.remove(0, 2);
    }
    // Exactly three positional arguments must remain once the language option is removed.
    if (args.size() != 3)
        return fail(QStringLiteral("usage: merleg-weight-screenshots [--language HU|EN|RO] SITE MANUAL-PDF OUTPUT"));
    const QString site = args.at(0);
    const QString manual = args.at(1);
    const QDir out(args.at(2));
    QDir().mkpath(out.path());

    int rc = 0;
    // The fixed clock makes the date shown in the pictures the same on every run.
    ManualClock clock(QDateTime(QDate(2024, 5, 15), QTime(10, 15)));
    ConsoleReporter reporter;
    TData data(QCoreApplication::applicationDirPath(),
               CommandLine(QStringList{QStringLiteral("/P:") + site, QStringLiteral("/TMP:") + QDir::tempPath()}),
               reporter, clock);
    const QString settings = QDir(site).filePath(QStringLiteral("vkp.ini"));
    if (!data.Open(IniFile::load(settings), settings))
        return fail(QStringLiteral("the site does not open: ") + data.failure());
    // Both settings are set before the window is prepared.
    data.settings().setValue(QStringLiteral("merleg"), QStringLiteral("type"), QStringLiteral("RINSTRUM"));
    data.settings().setValue(QStringLiteral("merleg"), QStringLiteral("auto"), QStringLiteral("1"));
    auto port = std::make_unique<FakeSerialPort>();
    // Ownership of the port moves into the scale, so the raw pointer stays usable only while scale
    // lives, which here is until main returns.
    FakeSerialPort* indicator = port.get();
    Tserial scale(clock, std::move(port), QDir::tempPath());
    Tfmerlegmain window(&data, &scale, clock);
    if (!window.Prepare())
        return fail(QStringLiteral("the main window did not open"));
    if (!language.isEmpty())
        window.btlangClick(language.toLower());
    window.show();
    window.activateWindow();

    // The small size has an empty suffix, giving weight-stable.png; the large one gives
    // weight-stable-1600x1000.png.
    const struct {
        const char* suffix;
        QSize size;
    } sizes[] = {{"", QSize(1024, 700)}, {"-1600x1000", QSize(1600, 1000)}};
    for (const auto& s : sizes) {
        window.resize(s.size);
        settle();
        // A frame ending in G is saved as the stable picture, and one ending in M as the moving
        // one.
        indicator->deliver("81050026:   24580 kg G\r\n");
        rc |= save(&window, out.filePath(QStringLiteral("weight-stable%1.png").arg(QLatin1String(s.suffix)))) ? 0 : 1;
        // The clock moves 200 ms between the two frames, so they do not share a timestamp.
        clock.advance(200);
        indicator->deliver("81050026:   24620 kg M\r\n");
        rc |= save(&window, out.filePath(QStringLiteral("weight-moving%1.png").arg(QLatin1String(s.suffix)))) ? 0 : 1;
        // The unplugged port gives the no-weight picture. Replugging and advancing the clock by
        // Tserial's reconnect interval come before the next size's pass.
        indicator->unplug();
        rc |= save(&window, out.filePath(QStringLiteral("weight-lost%1.png").arg(QLatin1String(s.suffix)))) ? 0 : 1;
        indicator->replug();
        clock.advance(Tserial::kReconnectMs);
    }

    const QString error = ShowPdf(&window, manual);
    if (!error.isEmpty())
        return fail(manual + QStringLiteral(": ") + error);
    // The viewer that ShowPdf just opened is grabbed and then deleted by main.
    TPdfViewer* viewer = CurrentPdfViewer();
    settle(1500); // the pages are rendered in the background
    rc |= save(viewer, out.filePath(QStringLiteral("manual-viewer.png"))) ? 0 : 1;
    delete viewer;
    // rc stays 0 only when every picture was written.
    return rc;
}
