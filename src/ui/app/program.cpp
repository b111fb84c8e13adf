// The whole run of the program: settings, single copy, data module, main window, event loop, shutdown.
#include "ui/app/program.h"

#include "app/data_module.h"
#include "app/site_init.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/folders.h"
#include "base/ini_file.h"
#include "base/single_instance.h"
#include "base/text_utils.h"
#include "data/firebird.h"
#include "scale/qt_serial_port.h"
#include "scale/scale_module.h"
#include "ui/app/app_style.h"
#include "ui/app/merleg_application.h"
#include "ui/app/message_box_reporter.h"
#include "ui/app/termination_signals.h"
#include "ui/main/main_window.h"
#include "ui/scale/scale_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

namespace merleg {
namespace {

int run(int argc, char* argv[]) {
    // Before any thread exists, so that every thread inherits the blocked termination signals.
    InstallTerminationHandlers();
#ifdef Q_OS_LINUX
    // Without TZ the C library reads the zone file's state again for every local time it converts; naming the
    // same file once makes turning a list's thousands of time stamps into local times about four times faster.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine args(arguments);
    const bool unattended = args.has(QStringLiteral("SETUP")) || args.has(QStringLiteral("INIT"));

    // Nothing waits for a person in an unattended run, and it needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (unattended)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else {
        auto gui = std::make_unique<MerlegApplication>(argc, argv);
        InstallAppStyle(gui.get());
        app = std::move(gui);
    }
    TerminationWatcher termination;
    ConsoleReporter console;
    MessageBoxReporter boxes;
    StartupReporter& reporter = unattended ? static_cast<StartupReporter&>(console) : boxes;

    const QString programFolder = QCoreApplication::applicationDirPath();
    QString settingsFolder = WithoutTrailingSeparator(args.value(QStringLiteral("P")));
    if (settingsFolder.isEmpty())
        settingsFolder = programFolder;

    if (args.has(QStringLiteral("INIT")) && !InitSite(args.value(QStringLiteral("P")), programFolder, reporter))
        return 2;

    // Step 2: the workstation settings.
    const QString settingsPath = QDir(settingsFolder).filePath(QStringLiteral("vkp.ini"));
    IniFile settings;
    try {
        if (!QFile::exists(settingsPath))
            throw std::runtime_error("missing");
        settings = IniFile::load(settingsPath);
    } catch (const std::exception&) {
        reporter.showError(FallbackMessage(QStringLiteral("e"), QStringLiteral("hu")),
                           BarsToLines(FallbackMessage(QStringLiteral("db"), QStringLiteral("hu")))
                               .replace(QLatin1String("%s"), settingsPath));
        return 1;
    }
    const QString language =
        settings.value(QStringLiteral("prg"), QStringLiteral("lang"), QStringLiteral("hu")).left(2);

    // Step 3: one copy of the program at a time.
    SingleInstance single(QCoreApplication::applicationFilePath());
    if (!single.acquire()) {
        reporter.showMessage(FallbackMessage(QStringLiteral("egy"), language));
        return 1;
    }

    // Steps 4 to 17.
    TData data(programFolder, args, reporter, Clock::system());
    if (auto* gui = qobject_cast<QGuiApplication*>(app.get()); gui && gui->primaryScreen())
        data.setScreenHeight(gui->primaryScreen()->geometry().height());
    if (!data.Open(settings, settingsPath))
        return data.setupEnded() ? 0 : 1;

    // Step 18: the scale module, the main window and the event loop.
    int rc = 0;
    {
        Tserial scale(Clock::system(), std::make_unique<QtSerialPort>(), data.TempFolder);
        ScaleDialogs scaleDialogs;
        scale.SetUi(&scaleDialogs);
        Tfmerlegmain window(&data, &scale, Clock::system());
        scaleDialogs.setOwner(&window);
        if (!window.Prepare())
            return 1;
        window.placeOnScreen();
        window.show();
        rc = app->exec();
        scale.SetUi(nullptr);
    }
    return rc;
}

} // namespace

int RunMerleg(int argc, char* argv[]) {
    int rc = 1;
    try {
        rc = run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "merleg: %s\n", e.what());
        rc = 1;
    }
    fb::ShutdownClient();
    return rc;
}

} // namespace merleg
