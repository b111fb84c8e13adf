// The cached weighing database of 1,000,000 tickets over ten years that the benchmarks share: made once
// from the program's setup script and the demo-data generator, and kept in $MERLEG_BENCH_CACHE.
#pragma once

#include "config/upgrades.h"
#include "data/firebird.h"
#include "demo_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace merleg::bench {

constexpr int kBenchmarkTickets = 1000000;
constexpr int kBenchmarkGeneratorVersion = 1;

// The path of the database, generating it when the cache has none for this schema and generator version.
inline QString CachedWeighingDatabase(const QString& programDir) {
    const QString script = QDir(programDir).filePath(QStringLiteral("setup/merleg.up"));
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("setup/merleg.up is missing; build the project first");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(f.readAll());
    hash.addData(QByteArray::number(kBenchmarkGeneratorVersion));
    const QString cache =
        qEnvironmentVariable("MERLEG_BENCH_CACHE", QDir::homePath() + QStringLiteral("/.cache/merleg-bench"));
    QDir().mkpath(cache);
    const QString path = QDir(cache).filePath(
        QStringLiteral("weighing-1m-%1.fdb").arg(QString::fromLatin1(hash.result().toHex().left(12))));
    if (QFileInfo::exists(path)) {
        // A cache made before sites kept their own page buffers is brought to what a new site has.
        fb::Connection c;
        c.open(path, fb::ConnectOptions{.forcedWrites = false, .pageBuffers = fb::ConnectOptions::kDefaultPageBuffers});
        c.close();
        return path;
    }
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    std::fprintf(stderr, "generating the benchmark database %s (a few minutes, once)\n", qPrintable(path));
    {
        fb::Connection c;
        // A cache for measurements: it need not survive a power cut, and writing through would make it slow.
        c.create(building, fb::ConnectOptions{.forcedWrites = false});
        fb::Statement st(c);
        ApplyScript(script, st, QFileInfo(script).size());
        demo::DemoOptions options;
        options.tickets = kBenchmarkTickets;
        options.years = 10;
        options.endDate = QDate(2024, 12, 31);
        options.progress = [](const QString& text) { std::fprintf(stderr, "  %s\n", qPrintable(text)); };
        demo::FillDemoData(c, options);
        c.close();
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot store the benchmark database");
    return path;
}

} // namespace merleg::bench
