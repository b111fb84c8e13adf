// The quality-data server under load: 50 loopback clients each asking for the weight and waiting for the
// answer, while a 10 ms timer shares the server's event loop (as the list refresh and the serial watchdog do).
#include "base/clock.h"
#include "scale/quality_request.h"
#include "scale/quality_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace merleg;
using Steady = std::chrono::steady_clock;

// Each client keeps one request outstanding, so the server never holds more than 50 at once. Each
// round sends requests for kRoundMs.
constexpr int kClients = 50;
constexpr int kRoundMs = 1000;

// Filled by the client thread and read by the benchmark thread only after join.
struct Round {
    std::vector<double> latenciesMs;
    bool failed = false;
};

// The clients run on a thread of their own with plain sockets, so that they do not share the server's loop.
void RunClients(quint16 port, Round& round) {
    // Stops connecting at the first failure and marks the round failed. That descriptor is closed
    // here, and the ones already connected are closed at the end.
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            round.failed = true;
            if (fd >= 0)
                ::close(fd);
            break;
        }
        // Turns off Nagle's delay so the one-byte request leaves at once.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fds.push_back(fd);
    }
    std::vector<Steady::time_point> sent(fds.size());
    std::vector<pollfd> polls(fds.size());
    // Stamps the send time per client for its latency. MSG_NOSIGNAL turns a closed peer into an
    // error return instead of SIGPIPE.
    auto ask = [&](size_t i) {
        sent[i] = Steady::now();
        if (::send(fds[i], "M", 1, MSG_NOSIGNAL) != 1)
            round.failed = true;
    };
    for (size_t i = 0; i < fds.size(); ++i) {
        polls[i] = {fds[i], POLLIN, 0};
        ask(i);
    }
    // The 100 ms poll timeout lets the end time be checked even when no answer comes. Answers
    // still in flight at the end are not measured.
    const auto end = Steady::now() + std::chrono::milliseconds(kRoundMs);
    while (!round.failed && Steady::now() < end) {
        if (::poll(polls.data(), polls.size(), 100) < 0)
            break;
        for (size_t i = 0; i < polls.size(); ++i) {
            if (!(polls[i].revents & POLLIN))
                continue;
            char buf[64];
            const ssize_t n = ::recv(fds[i], buf, sizeof buf, 0);
            // Zero means the server closed the connection. Either case fails the round; break
            // leaves the scan and the outer loop then stops on failed.
            if (n <= 0) {
                round.failed = true;
                break;
            }
            // Each answer is one short text; "12340S" comes whole on loopback.
            round.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - sent[i]).count());
            // The next request goes out as soon as the answer arrives, so each client keeps the
            // server busy.
            ask(i);
        }
    }
    for (int fd : fds)
        ::close(fd);
}

// The handler always returns the same fixed reading. Port 0 lets the system pick a free port,
// which Port() reports to the clients.
void BM_TcpWeightRequests(benchmark::State& state) {
    QualityRequestHandler handler({QString(), [] { return ScaleReading{true, true, 12340, 10}; }, nullptr, 0.0, {}});
    QualityServer server(Clock::system(), handler);
    if (!server.Listen(0, QStringLiteral("127.0.0.1"))) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    std::vector<double> latencies;
    double worstLateMs = 0;
    double seconds = 0;
    for (auto _ : state) {
        Round round;
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QElapsedTimer sinceTick;
        // Lateness is the time since the last timeout minus the nominal 10 ms: a 13.5 ms gap is
        // 3.5 ms late. The worst over all rounds is kept.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstLateMs = std::max(worstLateMs, sinceTick.nsecsElapsed() / 1e6 - 10.0);
            sinceTick.restart();
        });
        // The quit is queued to the loop's thread, so it takes effect once the loop runs. done
        // lets this thread skip exec when the clients have already finished.
        std::atomic<bool> done = false;
        QElapsedTimer roundTime;
        roundTime.start();
        sinceTick.start();
        tick.start(10);
        std::thread clients([&] {
            RunClients(server.Port(), round);
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (!done)
            loop.exec();
        clients.join();
        tick.stop();
        // Wall time of the round including the connects, summed for the request rate.
        seconds += roundTime.nsecsElapsed() / 1e9;
        if (round.failed) {
            state.SkipWithError("a client lost its connection");
            return;
        }
        latencies.insert(latencies.end(), round.latenciesMs.begin(), round.latenciesMs.end());
        // Let the server see the clients leave before the next round.
        QElapsedTimer settle;
        settle.start();
        // Waits up to 2 s, running events, for the server to drop the closed clients.
        while (server.ClientCount() > 0 && settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::sort(latencies.begin(), latencies.end());
    // With 20,000 latencies the index is 19,800. min keeps the index in range for small counts:
    // one latency gives index 0.
    const double p99 = latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.counters["requests_per_s"] = latencies.size() / seconds;
    state.counters["p99_ms"] = p99;
    state.counters["p50_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    state.counters["timer_worst_late_ms"] = worstLateMs;
    state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
}

BENCHMARK(BM_TcpWeightRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// No database is opened here, so no client library shutdown follows.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
