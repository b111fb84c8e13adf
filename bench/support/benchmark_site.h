// A site of its own for the window benchmarks: made with INIT, its weighing database the shared benchmark
// database, opened by the data module with start-up messages on standard error.
#pragma once

#include "app/data_module.h"
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "support/benchmark_database.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace merleg::bench {

// Start-up messages go to standard error: standard output carries the benchmark's JSON.
class QuietReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// Lets the windows lay out and paint what the last step changed.
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Creates the site in folder and opens it; throws when that fails.
inline std::unique_ptr<TData> OpenBenchmarkSite(const QString& folder, StartupReporter& reporter, Clock& clock) {
    const QString programDir = QStringLiteral(MERLEG_PROGRAM_DIR);
    const QString database = CachedWeighingDatabase(programDir);
    if (!InitSite(folder, programDir, reporter))
        throw std::runtime_error("cannot create the benchmark site");
    const QString settingsPath = QDir(folder).filePath(QStringLiteral("vkp.ini"));
    IniFile settings = IniFile::load(settingsPath);
    settings.setValue(QStringLiteral("prg"), QStringLiteral("merlegalias"), database);
    settings.save(settingsPath);
    auto data = std::make_unique<TData>(
        programDir, CommandLine(QStringList{QStringLiteral("/P:") + folder, QStringLiteral("/TMP:") + folder}),
        reporter, clock);
    if (!data->Open(IniFile::load(settingsPath), settingsPath))
        throw std::runtime_error(("the benchmark site does not open: " + data->failure()).toStdString());
    return data;
}

} // namespace merleg::bench
