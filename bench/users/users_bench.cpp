// One credential check of the login against a system database of 1,000 users. The time is meant to be
// dominated by the password hash (between 50 and 500 ms): that is what makes guessing slow.
#include "app/site_init.h"
#include "app/startup_reporter.h"
#include "data/firebird.h"
#include "masterdata/password_hash.h"
#include "masterdata/user_accounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace merleg;

namespace {

constexpr int kUsers = 1000;

class QuietReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// A new site whose system database holds kUsers users with hashed passwords; user i has the password "PW" + i.
// Hashing a thousand passwords would take minutes, so every user but the measured one shares one hash.
struct UserSite {
    UserSite() {
        QuietReporter reporter;
        if (!dir.isValid() || !InitSite(dir.path(), QStringLiteral(MERLEG_PROGRAM_DIR), reporter))
            throw std::runtime_error("cannot create the benchmark site");
        db.open(QDir(dir.path()).filePath(QStringLiteral("vk.fdb")));
        const QString shared = HashPassword(QStringLiteral("SHARED"));
        fb::Transaction t(db);
        fb::Statement st(db, &t);
        st.prepare(QStringLiteral("INSERT INTO TUSER (USERNEV, USERTELJES, USERPW, AKTIV, FADMIN, FOPCIO, HIDDEN) "
                                  "VALUES (:n, :f, :p, 1, 0, 1, 0)"));
        for (int i = 0; i < kUsers; ++i) {
            const QString name = QStringLiteral("USER%1").arg(i, 4, 10, QLatin1Char('0'));
            st.bind(QStringLiteral("n"), name);
            st.bind(QStringLiteral("f"), QStringLiteral("Felhasználó %1").arg(i));
            st.bind(QStringLiteral("p"), i == kUsers / 2 ? HashPassword(QStringLiteral("PW%1").arg(i)) : shared);
            st.execute();
            st.close();
        }
        t.commit();
    }
    QTemporaryDir dir;
    fb::Connection db;
};

std::unique_ptr<UserSite> g_site;

void BM_LoginCheck(benchmark::State& state) {
    if (!g_site)
        g_site = std::make_unique<UserSite>();
    UserAccounts accounts(g_site->db);
    const QString name = QStringLiteral("user%1").arg(kUsers / 2, 4, 10, QLatin1Char('0'));
    const QString password = QStringLiteral("pw%1").arg(kUsers / 2);
    for (auto _ : state) {
        const auto row = accounts.CheckCredentials(name, password);
        if (!row)
            state.SkipWithError("the login was refused");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_LoginCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_site.reset();
    fb::ShutdownClient();
    return 0;
}
