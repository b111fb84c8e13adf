// merleg-indicator-emulator: a scale indicator on a pseudo-terminal, for running the program without a scale.
#include "indicator_frames.h"
#include "line_server.h"
#include "weight_script.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Emulates a scale indicator on a pseudo-terminal. main parses the options, builds the dialect of
// the chosen type and parses the weight script. An Emulator then opens the terminal pair and a
// symbolic link to its device, runs one poll loop, and removes the link in Close. On each turn of
// the loop the sample comes from the script: it goes out as a frame on a timer when the indicator
// transmits on its own, or as a delayed answer to each request found in the bytes read when it is
// polled. The same loop reads new scripts from standard input and serves the control-line server,
// which also carries the position sensor that follows the script.
const char* kUsage = R"(Usage: merleg-indicator-emulator --link PATH [options] [SCRIPT]

Opens a pseudo-terminal and speaks like a scale indicator on it. PATH becomes a symbolic link to the
terminal's device; give PATH as the port name (key com of [merleg] in vkp.ini) with the same type and auto
values. The link is removed when the emulator ends (Ctrl+C, SIGTERM, or "quit" on standard input).

A pseudo-terminal has no control lines, so they are served on a local socket at PATH.lines: one message a
line, "DTR 1", "RTS 0", "CTS 1", "DSR 0", "RLSD 1". Every change goes to every client, a new client first gets
all five, and each change of DTR or RTS is printed as "line DTR 1". Before an output change the clients also
get "WEIGHT kg", the weight on the scale at that moment.

Options:
  --link PATH      where the link to the terminal is made (required); an existing link there is replaced
  --type TYPE      RINSTRUM (default), RINSTRUM2, EMX, D400, EV2001, IQM, CARDINAL, or a MASK type value
                   such as "MASK|#013|3|6|$05" (terminator, weight start, weight length, request)
  --auto 0|1|2     0: answer each request of the polling program; 1 (default): transmit on its own;
                   2: transmit on its own, CARDINAL with its alternative layout
  --period MS      time between two frames when transmitting on its own (default 200)
  --delay MS       time before an answer when polled (default 20)
  --letter L       scale letter of the EMX request and answer (default A)
  --script TEXT    the weight script (the same as giving SCRIPT at the end)
  --stdin          read scripts from standard input, one a line; each replaces the running script
  --seed N         seed of the random garbage (default 1)
  --no-lines       serve no control lines: a plain pseudo-terminal, whose lines the program cannot drive
  --position LINE  the input line of the position sensor: CTS (default), DSR, RLSD, or none; it is set while a
                   truck of the script stands whole on the scale, and each change is printed as "position 1"
  --quiet          print nothing but errors
  --help           this text

Weight script: steps separated by ";", each lasting the given seconds (the last one for ever):
  stable W [for] [S]           weight W kg, stable
  swing W A [for] [S]          weight swinging about W by up to A kg, never stable
  truck [every S] [load W] [tare T] [for S]
                               trucks one after another: drives on axle by axle, swings, settles and stays
                               stable for a third of the cycle, drives off; a new truck every S seconds
                               (default 60, at least 10), loads about W kg (default 32000) on a scale of T kg
  queue W1 [W2 ...] [stay S] [gap S] [tare T]
                               a queue of trucks for automatic weighing, loads W1, W2, ... kg: each drives on
                               axle by axle (1.5 s), rocks (1 s), stands settled for S seconds (default 8),
                               drives off (1 s), and the scale stays empty for the gap (default 5 s)
  silence [for] [S]            no frames and no answers
  garbage [for] [S]            random bytes instead of frames
  broken [for] [S]             frames cut short, frames whose weight is no number, frames without terminator
  repeat                       start the script again
The default script is "stable 0".

Examples:
  three trucks for automatic weighing, the position sensor on DSR:
    merleg-indicator-emulator --link /tmp/merleg-scale --type EMX --position DSR "queue 24500 18000 31200 stay 6"
  a truck arriving every minute, RINSTRUM transmitting five frames a second:
    merleg-indicator-emulator --link /tmp/merleg-scale --type RINSTRUM --auto 1 --period 200 "truck every 60"
  a polled EMX that swings for 3 s and then settles at 12340 kg:
    merleg-indicator-emulator --link /tmp/merleg-scale --type EMX --auto 0 "swing 12340 60 3; stable 12340"
  a disturbed line: good frames, then garbage and broken frames, over and over:
    merleg-indicator-emulator --link /tmp/merleg-scale "stable 5000 5; garbage 2; broken 2; repeat"
)";

// Set by the signal handler and by a quit line on standard input. A volatile sig_atomic_t is the
// type the C and C++ standards let a handler write. Run checks it once per turn of its loop.
volatile std::sig_atomic_t g_stop = 0;

// The handler only sets the flag. A signal arriving during poll makes poll fail with EINTR, so Run
// goes round again and sees the flag.
void OnSignal(int) {
    g_stop = 1;
}

// Seconds since the first call, measured on the steady clock so that changes of the wall-clock
// time move neither frames nor script steps. The static start is fixed on that first call.
double Now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// Defaults match the usage text. autoMode 0 answers polls; 1 and 2 transmit every periodMs.
// delayMs is the wait before each answer.
struct Options {
    std::string link;
    std::string type = "RINSTRUM";
    int autoMode = 1;
    int periodMs = 200;
    int delayMs = 20;
    char letter = 'A';
    std::string script = "stable 0";
    bool readStdin = false;
    unsigned seed = 1;
    bool quiet = false;
    bool lines = true;
    std::string position = "CTS"; // empty: no position sensor
};

// Accepts only a whole decimal number within low..high. "200" gives 200, while "200ms", "" and
// values that overflow long (errno ERANGE) return false. out is left untouched on failure.
bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || !end || *end || end == text || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Returns 0 to go on, otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    // Only one positional script is accepted. --script also counts, so a positional script after
    // it is rejected, while a second --script simply overwrites the first.
    bool scriptGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and advances i, so the value is not read
        // again as a script. Returns null when the option is the last argument.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "merleg-indicator-emulator: " << name << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            // -1 tells main to exit with 0 after the help text; 2 means a usage error.
            return -1;
        } else if (a == "--link") {
            if (!(v = value("--link")))
                return 2;
            o.link = v;
        } else if (a == "--type") {
            if (!(v = value("--type")))
                return 2;
            o.type = v;
        } else if (a == "--auto") {
            if (!(v = value("--auto")) || !ParseInt(v, 0, 2, o.autoMode)) {
                std::cerr << "merleg-indicator-emulator: --auto takes 0, 1 or 2\n";
                return 2;
            }
        } else if (a == "--period") {
            if (!(v = value("--period")) || !ParseInt(v, 10, 600000, o.periodMs)) {
                std::cerr << "merleg-indicator-emulator: --period takes 10 to 600000 ms\n";
                return 2;
            }
        } else if (a == "--delay") {
            if (!(v = value("--delay")) || !ParseInt(v, 0, 60000, o.delayMs)) {
                std::cerr << "merleg-indicator-emulator: --delay takes 0 to 60000 ms\n";
                return 2;
            }
        } else if (a == "--letter") {
            if (!(v = value("--letter")) || std::strlen(v) != 1) {
                std::cerr << "merleg-indicator-emulator: --letter takes one letter\n";
                return 2;
            }
            o.letter = v[0];
        } else if (a == "--seed") {
            int seed = 0;
            if (!(v = value("--seed")) || !ParseInt(v, 0, 1 << 30, seed)) {
                std::cerr << "merleg-indicator-emulator: --seed takes a number\n";
                return 2;
            }
            o.seed = static_cast<unsigned>(seed);
        } else if (a == "--script") {
            if (!(v = value("--script")))
                return 2;
            o.script = v;
            scriptGiven = true;
        } else if (a == "--stdin") {
            o.readStdin = true;
        } else if (a == "--no-lines") {
            o.lines = false;
        } else if (a == "--position") {
            if (!(v = value("--position")))
                return 2;
            // Upper-casing lets "dsr" or "None" be given. "NONE" becomes the empty string, which
            // UpdatePosition reads as no sensor.
            std::string line = v;
            for (char& c : line)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (line == "NONE")
                line.clear();
            else if (line != "CTS" && line != "DSR" && line != "RLSD") {
                std::cerr << "merleg-indicator-emulator: --position takes CTS, DSR, RLSD or none\n";
                return 2;
            }
            o.position = line;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "merleg-indicator-emulator: unknown option " << a << " (see --help)\n";
            return 2;
        } else if (!scriptGiven) {
            o.script = a;
            scriptGiven = true;
        } else {
            std::cerr << "merleg-indicator-emulator: one script only (quote it)\n";
            return 2;
        }
    }
    // Checked after the loop, so --link may appear anywhere among the arguments.
    if (o.link.empty()) {
        std::cerr << "merleg-indicator-emulator: --link PATH is required (see --help)\n";
        return 2;
    }
    return 0;
}

// Writes everything or drops the rest when nobody reads: an indicator never waits for its listener.
void Send(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // The master side is made non-blocking in Open. A full buffer therefore returns -1 with
        // EAGAIN, and that, like a return of 0, drops the unwritten rest instead of waiting.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// Open must succeed before Run, and Close undoes whatever Open made. Between them, Run owns the
// master and slave descriptors, the request inbox, the queue of due answers and the last position
// state.
class Emulator {
public:
    // Both lambdas capture this. lines_ is declared last, so opt_ and script_ are already built
    // when it is constructed. The weight lambda calls script_.At, which also advances the script's
    // current step.
    Emulator(const Options& o, const emulator::IndicatorDialect& d, const emulator::WeightScript& s)
        : opt_(o), dialect_(d), script_(s), random_(o.seed),
          lines_([this](const std::string& text) { Print(text); },
                 [this] { return "WEIGHT " + std::to_string(script_.At(Now()).weight); }) {}

    bool Open();
    void Run();
    void Close();

private:
    void Transmit(double now);
    void HandleRequests(double now);
    std::string Garbage();
    std::string Broken(const emulator::Sample& s);
    void ReadStdin();
    void Say(const std::string& text) const {
        if (!opt_.quiet)
            std::cout << "merleg-indicator-emulator: " << text << std::endl;
    }
    // The position sensor follows the script: set while a truck stands whole on the scale.
    void UpdatePosition(double now);
    void Print(const std::string& text) const {
        if (!opt_.quiet)
            std::cout << text << std::endl;
    }

    Options opt_;
    emulator::IndicatorDialect dialect_;
    emulator::WeightScript script_;
    std::mt19937 random_;
    // -1 until Open, so Close can tell which descriptors exist.
    int master_ = -1;
    int slave_ = -1;
    // Bytes read in polled mode that have not yet matched a request.
    std::string inbox_;
    std::string stdinLine_;
    bool stdinOpen_ = false;
    // The text half is left empty: the answer is built by Transmit when it falls due, so it shows
    // the weight at answer time, not at request time.
    std::deque<std::pair<double, std::string>> answers_; // (due time, text)
    // Due time of the next frame sent on its own, in Now() seconds.
    double nextFrame_ = 0;
    // Counts broken frames so that the four kinds follow one another in turn.
    unsigned brokenKind_ = 0;
    // Last position state sent to the lines, so only changes are sent and printed.
    bool inPosition_ = false;
    emulator::LineServer lines_;
};

bool Emulator::Open() {
    // posix_openpt, grantpt and unlockpt must succeed in this order before ptsname and opening the
    // slave work. O_NOCTTY keeps either side from becoming this process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::cerr << "merleg-indicator-emulator: cannot open a pseudo-terminal: " << std::strerror(errno) << "\n";
        return false;
    }
    const char* name = ::ptsname(master_);
    if (!name) {
        std::cerr << "merleg-indicator-emulator: no terminal name: " << std::strerror(errno) << "\n";
        return false;
    }
    const std::string device = name;
    // Holding the terminal side open keeps the line alive while the program closes and reopens its port;
    // raw mode keeps the line discipline from echoing or translating CR and LF.
    slave_ = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        std::cerr << "merleg-indicator-emulator: cannot open " << device << ": " << std::strerror(errno) << "\n";
        return false;
    }
    // If tcgetattr fails, the slave keeps its default line discipline. The master is then made
    // non-blocking for Send and for the reads in Run.
    termios t{};
    if (::tcgetattr(slave_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // lstat, not stat, so a dangling link is still recognized and replaced. A regular file or
    // directory at the path makes Open fail instead.
    struct stat st {};
    if (::lstat(opt_.link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::cerr << "merleg-indicator-emulator: " << opt_.link << " exists and is not a link; not replaced\n";
            return false;
        }
        ::unlink(opt_.link.c_str());
    }
    if (::symlink(device.c_str(), opt_.link.c_str()) != 0) {
        std::cerr << "merleg-indicator-emulator: cannot make the link " << opt_.link << ": " << std::strerror(errno)
                  << "\n";
        return false;
    }
    std::string error;
    // The control-line socket lives beside the link, at PATH.lines; with --no-lines nothing is
    // opened.
    if (opt_.lines && !lines_.Open(opt_.link + ".lines", error)) {
        std::cerr << "merleg-indicator-emulator: no control lines: " << error << "\n";
        return false;
    }
    // Standard input is polled only with --stdin and stops being polled at end of input.
    stdinOpen_ = opt_.readStdin;
    Say(dialect_.type + " on " + device + " (link " + opt_.link + "), " +
        (opt_.autoMode == 0 ? "answering polls" : "transmitting every " + std::to_string(opt_.periodMs) + " ms") +
        "; script: " + script_.Describe());
    return true;
}

// Also called after a failed Open, so each descriptor is closed only if it was opened. The path is
// unlinked only while it is still a symbolic link, so a file created there in the meantime stays.
void Emulator::Close() {
    lines_.Close();
    struct stat st {};
    if (!opt_.link.empty() && ::lstat(opt_.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(opt_.link.c_str());
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

// 1 to 24 bytes (random_() % 24 gives 0..23), each of any value, so terminator or request bytes
// may appear by chance.
std::string Emulator::Garbage() {
    std::string s(1 + random_() % 24, '\0');
    for (char& c : s)
        c = static_cast<char>(random_() % 256);
    return s;
}

// Breaks a valid frame in one of four ways, chosen by brokenKind_ modulo 4. For a body "12340",
// case 0 sends "12" with nothing more, and case 1 turns it into "1-340" plus the terminator.
std::string Emulator::Broken(const emulator::Sample& s) {
    const std::string good = emulator::BuildFrame(dialect_, s.weight, s.stable);
    const std::string body = good.substr(0, good.size() - dialect_.terminator.size());
    switch (brokenKind_++ % 4) {
    case 0: // cut short, the rest never comes
        return body.substr(0, body.size() / 2);
    case 1: { // a minus sign inside the weight
        std::string f = body;
        // The first digit that follows another digit becomes '-'. A body without two adjacent
        // digits goes out unchanged, with its terminator.
        for (std::size_t i = 1; i < f.size(); ++i)
            if (f[i] >= '0' && f[i] <= '9' && f[i - 1] >= '0' && f[i - 1] <= '9') {
                f[i] = '-';
                break;
            }
        return f + dialect_.terminator;
    }
    case 2: // no terminator
        return body;
    default: // two frames glued together
        return good + good;
    }
}

// Builds one transmission from the sample at now. It serves both own frames and poll answers, so
// during silence a poll goes unanswered.
void Emulator::Transmit(double now) {
    const emulator::Sample s = script_.At(now);
    switch (s.output) {
    case emulator::Output::Silence:
        return;
    case emulator::Output::Garbage:
        Send(master_, Garbage());
        return;
    case emulator::Output::Broken:
        Send(master_, Broken(s));
        return;
    case emulator::Output::Frame:
        Send(master_, emulator::BuildFrame(dialect_, s.weight, s.stable));
        return;
    }
}

void Emulator::UpdatePosition(double now) {
    if (!opt_.lines || opt_.position.empty())
        return;
    const bool in = script_.At(now).inPosition;
    // Edge-triggered: the line is set and the change printed only when the script's state differs
    // from the last one sent.
    if (in == inPosition_)
        return;
    inPosition_ = in;
    lines_.Set(opt_.position, in);
    Print(std::string("position ") + (in ? "1" : "0"));
}

// Each occurrence of the request string in the inbox queues one answer delayMs later and consumes
// the bytes up to its end. For example, two requests in one read give two answers. Without a
// request string, input is discarded.
void Emulator::HandleRequests(double now) {
    if (dialect_.request.empty()) {
        inbox_.clear();
        return;
    }
    for (;;) {
        const std::size_t at = inbox_.find(dialect_.request);
        if (at == std::string::npos)
            break;
        inbox_.erase(0, at + dialect_.request.size());
        answers_.emplace_back(now + opt_.delayMs / 1000.0, std::string());
    }
    // Trimming keeps the last request-length bytes, enough to hold the start of a request split
    // across two reads.
    if (inbox_.size() > 1024)
        inbox_.erase(0, inbox_.size() - dialect_.request.size());
}

// Reads one chunk and handles every complete line in it. Incomplete text waits in stdinLine_ for
// the next call.
void Emulator::ReadStdin() {
    char buf[512];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // 0 is end of input (or a hangup): stdin is no longer polled, and the emulator goes on with
    // the current script.
    if (n <= 0) {
        stdinOpen_ = false;
        return;
    }
    stdinLine_.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = stdinLine_.find('\n')) != std::string::npos) {
        std::string line = stdinLine_.substr(0, nl);
        stdinLine_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Returns at once, leaving any later buffered lines unhandled, since the loop ends anyway.
        if (line == "quit" || line == "exit") {
            g_stop = 1;
            return;
        }
        // Parsed into a separate script, so a bad line leaves the running one as it was. Start
        // restarts the new script from its first step at the current time.
        emulator::WeightScript next;
        std::string error;
        if (emulator::WeightScript::Parse(line, next, error)) {
            script_ = next;
            script_.Start(Now());
            Say("script: " + script_.Describe());
        } else {
            std::cerr << "merleg-indicator-emulator: " << error << " (the script goes on unchanged)\n";
        }
    }
    // A line longer than 4096 bytes without a newline is thrown away rather than grown without
    // limit.
    if (stdinLine_.size() > 4096)
        stdinLine_.clear();
}

// One thread does everything. Each turn updates the position, sends a due frame and due answers,
// then sleeps in poll until the next due time or input.
void Emulator::Run() {
    script_.Start(Now());
    // The first own frame is due at once.
    nextFrame_ = Now();
    while (!g_stop) {
        const double now = Now();
        UpdatePosition(now);
        if (opt_.autoMode != 0 && now >= nextFrame_) {
            // Nobody reading: drop what piled up instead of blocking, as a real line simply loses it.
            int queued = 0;
            // FIONREAD on the slave counts frames written but not yet read by the program. Past
            // 512 bytes they are flushed so that the program, when it opens the port, reads
            // current weights.
            if (::ioctl(slave_, FIONREAD, &queued) == 0 && queued > 512)
                ::tcflush(slave_, TCIFLUSH);
            Transmit(now);
            // Adding the period keeps a steady cadence. After a stall it restarts from now: with a
            // 200 ms period, due at 1.0 and now 1.5, the next frame is at 1.7, not a burst at 1.2.
            nextFrame_ += opt_.periodMs / 1000.0;
            if (nextFrame_ < now)
                nextFrame_ = now + opt_.periodMs / 1000.0;
        }
        // Answers are queued in time order, since each adds the same delay to a later time, so
        // only the front needs checking.
        while (!answers_.empty() && answers_.front().first <= now) {
            answers_.pop_front();
            Transmit(now);
        }

        // In polled mode the loop still wakes at least once a second, so the position sensor
        // follows the script.
        double wake = opt_.autoMode != 0 ? nextFrame_ : now + 1.0;
        if (!answers_.empty() && answers_.front().first < wake)
            wake = answers_.front().first;
        // Measured from a fresh Now(). The extra millisecond keeps poll from waking just before
        // the due time; for example, 3.5 ms left becomes a 4 ms timeout.
        int timeoutMs = static_cast<int>((wake - Now()) * 1000.0) + 1;
        if (timeoutMs < 0)
            timeoutMs = 0;
        // A negative descriptor is ignored by poll, which keeps standard input in slot 1 even when
        // it is not read. The line server's descriptors follow from linesAt.
        std::vector<pollfd> fds{{master_, POLLIN, 0}, {stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0}};
        const std::size_t linesAt = fds.size();
        lines_.AddPollFds(fds);
        const int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // In auto mode the bytes are read and thrown away. Without the read, POLLIN would stay set
        // and poll would return at once every turn.
        if (fds[0].revents & POLLIN) {
            char buf[256];
            const ssize_t got = ::read(master_, buf, sizeof buf);
            if (got > 0) {
                if (opt_.autoMode == 0) {
                    inbox_.append(buf, static_cast<std::size_t>(got));
                    HandleRequests(Now());
                }
            }
        }
        // POLLHUP also leads to ReadStdin, whose read of 0 then stops polling standard input.
        if (stdinOpen_ && (fds[1].revents & (POLLIN | POLLHUP)))
            ReadStdin();
        lines_.Handle(fds, linesAt);
    }
}

} // namespace

// Exit codes: 0 after help or a normal stop, 2 for bad options, type or script, 1 when the
// terminal or link cannot be set up.
int main(int argc, char** argv) {
    Options opt;
    const int rc = ParseArgs(argc, argv, opt);
    if (rc == -1)
        return 0;
    if (rc != 0)
        return rc;

    emulator::IndicatorDialect dialect;
    std::string error;
    if (!emulator::MakeDialect(opt.type, opt.autoMode, opt.letter, dialect, error)) {
        std::cerr << "merleg-indicator-emulator: " << error << "\n";
        return 2;
    }
    // A polled indicator with no request string would never find a request and so would never
    // answer.
    if (opt.autoMode == 0 && dialect.request.empty()) {
        std::cerr << "merleg-indicator-emulator: a polled MASK indicator needs a request (the fifth field)\n";
        return 2;
    }
    emulator::WeightScript script;
    if (!emulator::WeightScript::Parse(opt.script, script, error)) {
        std::cerr << "merleg-indicator-emulator: " << error << "\n";
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // With SIGPIPE ignored, a write to a peer that has gone returns an error instead of ending the
    // process and leaving the link behind.
    std::signal(SIGPIPE, SIG_IGN);

    Emulator emu(opt, dialect, script);
    // Close also runs after a failed Open, removing the link and descriptors that were already
    // made.
    if (!emu.Open()) {
        emu.Close();
        return 1;
    }
    emu.Run();
    emu.Close();
    return 0;
}
