// The cached weighing database of 1,000,000 tickets over ten years and a real site's master tables that the
// benchmarks share: made once from the program's setup script and the demo-data generator, and kept in
// $MERLEG_BENCH_CACHE.
#pragma once

#include "config/upgrades.h"
#include "data/firebird.h"
#include "demo_data.h"
#include "site_master_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace merleg::bench {

constexpr int kBenchmarkTickets = 1000000;
// A real site's master tables: the look-ups of the ticket window are measured on these.
constexpr int kBenchmarkPartners = 5000;
constexpr int kBenchmarkVehicles = 10000;
// 1: the tickets and the demo master data; 2: the master tables topped up to a real site's size.
constexpr int kBenchmarkGeneratorVersion = 2;

namespace detail {

inline QString cachedDatabasePath(const QString& cache, const QByteArray& script, int version) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(script);
    hash.addData(QByteArray::number(version));
    return QDir(cache).filePath(
        QStringLiteral("weighing-1m-%1.fdb").arg(QString::fromLatin1(hash.result().toHex().left(12))));
}

} // namespace detail

// The path of the database, generating it when the cache has none for this schema and generator version.
// A cache of the first version (same tickets, few partners and vehicles) is copied and topped up, which
// takes seconds instead of minutes; the tickets are the same either way.
inline QString CachedWeighingDatabase(const QString& programDir) {
    const QString script = QDir(programDir).filePath(QStringLiteral("setup/merleg.up"));
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("setup/merleg.up is missing; build the project first");
    const QByteArray scriptText = f.readAll();
    const QString cache =
        qEnvironmentVariable("MERLEG_BENCH_CACHE", QDir::homePath() + QStringLiteral("/.cache/merleg-bench"));
    QDir().mkpath(cache);
    const QString path = detail::cachedDatabasePath(cache, scriptText, kBenchmarkGeneratorVersion);
    if (QFileInfo::exists(path)) {
        // A cache made before sites kept their own page buffers is brought to what a new site has.
        fb::Connection c;
        c.open(path, fb::ConnectOptions{.forcedWrites = false, .pageBuffers = fb::ConnectOptions::kDefaultPageBuffers});
        c.close();
        return path;
    }
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    const QString tickets = detail::cachedDatabasePath(cache, scriptText, 1);
    // A cache for measurements: it need not survive a power cut, and writing through would make it slow.
    const fb::ConnectOptions options{.forcedWrites = false, .pageBuffers = fb::ConnectOptions::kDefaultPageBuffers};
    fb::Connection c;
    if (QFileInfo::exists(tickets)) {
        std::fprintf(stderr, "topping up the master tables of %s into %s\n", qPrintable(tickets), qPrintable(path));
        if (!QFile::copy(tickets, building))
            throw std::runtime_error("cannot copy the benchmark database");
        QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        c.open(building, options);
    } else {
        std::fprintf(stderr, "generating the benchmark database %s (a few minutes, once)\n", qPrintable(path));
        c.create(building, options);
        fb::Statement st(c);
        ApplyScript(script, st, QFileInfo(script).size());
        st.close();
        demo::DemoOptions demo;
        demo.tickets = kBenchmarkTickets;
        demo.years = 10;
        demo.endDate = QDate(2024, 12, 31);
        demo.progress = [](const QString& text) { std::fprintf(stderr, "  %s\n", qPrintable(text)); };
        demo::FillDemoData(c, demo);
    }
    const SiteMasterCounts added = TopUpSiteMasterData(c, kBenchmarkPartners, kBenchmarkVehicles);
    std::fprintf(stderr, "  %d partners and %d vehicles added\n", added.partners, added.vehicles);
    c.close();
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot store the benchmark database");
    return path;
}

} // namespace merleg::bench
