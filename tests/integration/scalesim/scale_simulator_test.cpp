// ComSim, the weight passed on over a second serial port: its layout and timing rules on a manual clock, and
// the same over a real pseudo-terminal pair.
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/win1250.h"
#include "config/message_table.h"
#include "scale/fake_serial_port.h"
#include "scale/qt_serial_port.h"
#include "scale/scale_module.h"
#include "scale/scale_simulator_port.h"
#include "support/qstring_printer.h"
#include "unit/scale/scale_rig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace merleg {
namespace {

// --- layout ---------------------------------------------------------------------------------------------------

struct LayoutCase {
    // The weight text to be laid out. justification is L, R or C, width is the target length, and
    // pad is the fill character.
    const char* weight;
    char justification;
    int width;
    char pad;
    const char* expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PadsTheWeight) {
    const LayoutCase& c = GetParam();
    // If the width is at or below the text's length, the text comes back unchanged. Otherwise the
    // fill goes on the side given by justification.
    EXPECT_EQ(LayOutWeight(QString::fromLatin1(c.weight), QLatin1Char(c.justification), c.width, QLatin1Char(c.pad)),
              QString::fromLatin1(c.expected));
}

// For C, any odd fill character goes to the right: with "12340" at width 8, three fill characters
// split into one on the left and two on the right, giving "*12340**". At width 9 the four split
// evenly, two on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(LayoutCase{"12340", 'L', 0, ' ', "12340"}, LayoutCase{"12340", 'L', 8, '_', "12340___"},
                      LayoutCase{"12340", 'R', 8, '0', "00012340"}, LayoutCase{"-250", 'R', 6, ' ', "  -250"},
                      LayoutCase{"12340", 'C', 8, '*', "*12340**"}, LayoutCase{"12340", 'C', 9, '*', "**12340**"},
                      LayoutCase{"12340", 'R', 5, '0', "12340"},
                      // Never a digit cut off, whatever the width.
                      LayoutCase{"12340", 'R', 3, '0', "12340"}, LayoutCase{"12340", 'C', 3, '*', "12340"},
                      LayoutCase{"12340", 'C', 0, '*', "12340"}));

// Indexed placeholders %N:s take argument N. A plain %s takes the argument after the last one
// used: in "%1:s %0:s %s|%s" the first %s gets index 1 ("S"), and the second %s would need index
// 2, which does not exist, so it is left as written.
TEST(Pattern, FillsIndexedAndPlainPlaceholders) {
    const QStringList args{QStringLiteral("12340"), QStringLiteral("S")};
    EXPECT_EQ(FormatPattern(QStringLiteral("AX/B=%0:s%1:s\r\n"), args), QStringLiteral("AX/B=12340S\r\n"));
    EXPECT_EQ(FormatPattern(QStringLiteral("%1:s %0:s %s|%s"), args), QStringLiteral("S 12340 S|%s"));
    // %% becomes a single %. An unknown %d, an out-of-range %5:s and a trailing lone % all pass
    // through unchanged.
    EXPECT_EQ(FormatPattern(QStringLiteral("100%% %d %5:s %"), args), QStringLiteral("100% %d %5:s %"));
}

TEST(SimulatorSettings, ReadWithEscapesAndBounds) {
    // An empty ini yields the defaults: the feature is disabled, there is no unstable mark, the
    // width is 0 (no padding) and the reading stays valid for 2000 ms.
    const auto defaults = SimulatorSettings::Load(IniFile());
    EXPECT_FALSE(defaults.enabled);
    EXPECT_EQ(defaults.request, QStringLiteral("XA/B?\r\n"));
    EXPECT_EQ(defaults.pattern, QStringLiteral("AX/B=%0:s%1:s\r\n"));
    EXPECT_EQ(defaults.noReading, QStringLiteral("AX/U=-----\r\n"));
    EXPECT_EQ(defaults.stableMark, QStringLiteral("S"));
    EXPECT_EQ(defaults.unstableMark, QString());
    EXPECT_EQ(defaults.width, 0);
    EXPECT_EQ(defaults.validMs, 2000);

    // Several rules are checked at once. $05 loads as the single character with code 5. A
    // lowercase r is read as R. An oversized width is clamped to kMaxSimulatorWidth. The stable
    // marks split at the first '|' only, so "ST|US|X" gives "ST" and "US|X". A non-numeric
    // validity keeps the 2000 ms default.
    const auto s = SimulatorSettings::Load(IniFile::fromText(
        QStringLiteral("[merlsim]\nmerlsim=1\nkerdes=$05\nszam=r,99999999,#042\nstabil=ST|US|X\nervenyesido=abc\n")));
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.request, QString(QChar(5)));
    EXPECT_EQ(s.justification, QLatin1Char('R'));
    EXPECT_EQ(s.width, kMaxSimulatorWidth);
    EXPECT_EQ(s.pad, QLatin1Char('*'));
    EXPECT_EQ(s.stableMark, QStringLiteral("ST"));
    EXPECT_EQ(s.unstableMark, QStringLiteral("US|X"));
    EXPECT_EQ(s.validMs, 2000);
}

// --- answers on a manual clock ----------------------------------------------------------------------------------

struct SimRig {
    // The simulator's side is a FakeSerialPort whose raw pointer is kept after ownership moves
    // into sim. The pointer stays usable only while sim lives. scale is declared before sim, so
    // sim, which holds a reference into scale, is destroyed first.
    explicit SimRig(const QString& merlsim) : scale(QStringLiteral("type=EMX\nauto=1\nerrcon=60\n")) {
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        sim = std::make_unique<ScaleSimulatorPort>(*scale.scale, scale.clock, std::move(p));
        sim->Setup(IniFile::fromText(QStringLiteral("[merlsim]\nmerlsim=1\ncom=COM2\n") + merlsim),
                   [this](const QString& text) { reports << text; });
        scale.scale->StartScale();
    }
    // Feeds an indicator frame to the scale's own port, adding the CR LF end.
    void frame(const QByteArray& text) { scale.port->deliver(text + "\r\n"); }
    // Delivers bytes on the simulator's port and returns whatever the simulator wrote back in
    // response; an empty result means no answer.
    QByteArray ask(const QByteArray& request = "XA/B?\r\n") {
        port->deliver(request);
        return port->takeWritten();
    }
    test::ScaleRig scale;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<ScaleSimulatorPort> sim;
    QStringList reports;
};

struct AnswerCase {
    const char* name;
    const char* merlsim;
    // frame is the indicator frame fed before asking, silentMs is the manual-clock time advanced
    // before the request, and expected is the exact answer.
    const char* frame; // empty: no frame at all
    int silentMs;
    const char* expected;
};

class Answer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answer, FollowsTheReading) {
    const AnswerCase& c = GetParam();
    SimRig rig(QString::fromLatin1(c.merlsim));
    if (*c.frame)
        rig.frame(c.frame);
    rig.scale.clock.advance(c.silentMs);
    EXPECT_EQ(rig.ask(), QByteArray(c.expected));
}

// From StillCurrentAtTheLimit and SilentTooLong: a reading exactly validMs old (2000) is still
// answered, while 2001 ms gives the no-reading text. OwnPatternAndMarks: a frame without S is
// unstable, so the second mark "US" fills %1:s. Centering to width 9 gives "**12340**", and the
// #013 ending is sent as a lone CR.
INSTANTIATE_TEST_SUITE_P(
    Cases, Answer,
    ::testing::Values(AnswerCase{"Stable", "", "AX/B=12340S", 0, "AX/B=12340S\r\n"},
                      AnswerCase{"Unstable", "", "AX/B=12340", 0, "AX/B=12340\r\n"},
                      AnswerCase{"StillCurrentAtTheLimit", "", "AX/B=12340S", 2000, "AX/B=12340S\r\n"},
                      AnswerCase{"SilentTooLong", "", "AX/B=12340S", 2001, "AX/U=-----\r\n"},
                      AnswerCase{"NoFrameYet", "", "", 0, "AX/U=-----\r\n"},
                      AnswerCase{"ZeroPaddedRight", "szam=R,8,0,#048\n", "AX/B=12340S", 0, "AX/B=00012340S\r\n"},
                      AnswerCase{"Negative", "szam=R,7,#032\n", "AX/B=-250S", 0, "AX/B=   -250S\r\n"},
                      AnswerCase{"OwnPatternAndMarks", "minta=W%1:s;%0:s#013\nstabil=ST|US\nszam=C,9,*\n", "AX/B=12340",
                                 0, "WUS;**12340**\r"},
                      AnswerCase{"OwnValidity", "ervenyesido=500\n", "AX/B=12340S", 501, "AX/U=-----\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Requests are split by pauses. A gap of up to 100 ms joins new bytes to the earlier ones, and a
// longer gap starts fresh. So "XA/" and then "B?\r\n" 60 ms later form one complete request.
TEST(SimulatorTiming, RequestSplitWithinAPauseIsAnsweredOnceComplete) {
    SimRig rig{QString()};
    rig.frame("AX/B=12340S");
    EXPECT_EQ(rig.ask("XA/"), QByteArray());
    rig.scale.clock.advance(60);
    EXPECT_EQ(rig.ask("B?\r\n"), QByteArray("AX/B=12340S\r\n"));
    // The same request again within 100 ms joins the first and is no request.
    rig.scale.clock.advance(60);
    // Both this repeat (60 ms after) and the next one (exactly 100 ms after) are joined to the
    // earlier bytes, so neither is answered.
    EXPECT_EQ(rig.ask(), QByteArray());
    rig.scale.clock.advance(100);
    EXPECT_EQ(rig.ask(), QByteArray());
    // After a longer pause it is a request of its own.
    rig.scale.clock.advance(101);
    EXPECT_EQ(rig.ask(), QByteArray("AX/B=12340S\r\n"));
    // Half a request, a pause, the other half: the second half alone is no request.
    rig.scale.clock.advance(150);
    EXPECT_EQ(rig.ask("XA/B"), QByteArray());
    rig.scale.clock.advance(150);
    // After a 150 ms pause, "?\r\n" starts a new buffer by itself, and a buffer holding only that
    // is no request.
    EXPECT_EQ(rig.ask("?\r\n"), QByteArray());
}

TEST(SimulatorLog, NotesTheFrameTimeAndTheAnswerWhileTheSerialLogRuns) {
    SimRig rig{QString()};
    // Logging must be switched on before the frame arrives, so that the frame's arrival time is
    // noted, and off again before the file is read.
    rig.scale.scale->SetLogging(1);
    rig.frame("AX/B=12340S");
    rig.scale.clock.advance(250);
    EXPECT_EQ(rig.ask(), QByteArray("AX/B=12340S\r\n"));
    rig.scale.scale->SetLogging(0);
    QFile file(QDir(rig.scale.logDir.path()).filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = FromWin1250(file.readAll()); // the log is written in the site's code page
    // The frame came at 08:00:00.000 of the rig's clock, the question 250 ms later.
    EXPECT_TRUE(log.contains(QStringLiteral("M\u00e9rve: 24-01-15 08:00:00.000"))) << log.toStdString();
    // Control characters in the logged answer are written as <cr><lf>.
    EXPECT_TRUE(log.contains(QStringLiteral(")=AX/B=12340S<cr><lf>"))) << log.toStdString();
}

// 1000 chunks of 1000 bytes, each 10 ms apart, never leave a gap longer than 100 ms, so everything
// counts as one unfinished request and gets no answer. After a 101 ms pause, a normal request must
// still be recognised.
TEST(SimulatorTiming, EndlessTextWithoutPauseKeepsTheBufferSmall) {
    SimRig rig{QString()};
    for (int i = 0; i < 1000; ++i) {
        rig.port->deliver(QByteArray(1000, 'X'));
        rig.scale.clock.advance(10);
    }
    EXPECT_TRUE(rig.port->takeWritten().isEmpty());
    rig.scale.clock.advance(101);
    rig.frame("AX/B=5S");
    EXPECT_EQ(rig.ask(), QByteArray("AX/B=5S\r\n"));
}

TEST(SimulatorPort, ThatCannotBeOpenedIsReportedOnceAndRetriedAtTheNextStart) {
    test::ScaleRig scale(QStringLiteral("type=EMX\nauto=1\n"));
    auto p = std::make_unique<FakeSerialPort>();
    FakeSerialPort* port = p.get();
    // With an open error set, Setup fails and reports the port once. A failed Retry adds no second
    // report, and a Retry after the error is cleared opens the port silently.
    port->setOpenError(QStringLiteral("busy"));
    ScaleSimulatorPort sim(*scale.scale, scale.clock, std::move(p));
    QStringList reports;
    const auto ini = IniFile::fromText(QStringLiteral("[merlsim]\nmerlsim=1\ncom=COM7\n"));
    EXPECT_FALSE(sim.Setup(ini, [&](const QString& text) { reports << text; }));
    EXPECT_EQ(reports, QStringList{QStringLiteral("The port COM7 is busy.")});
    EXPECT_FALSE(sim.Retry());
    EXPECT_EQ(reports.size(), 1);
    port->setOpenError(QString());
    EXPECT_TRUE(sim.Retry());
    EXPECT_TRUE(sim.IsOpen());
    EXPECT_EQ(reports.size(), 1);
    // A port lost on the way is opened again at the next start, too.
    port->unplug();
    port->replug();
    EXPECT_FALSE(sim.IsOpen());
    EXPECT_TRUE(sim.Retry());
}

TEST(SimulatorPort, DisabledNeverOpens) {
    test::ScaleRig scale(QStringLiteral("type=EMX\nauto=1\n"));
    auto p = std::make_unique<FakeSerialPort>();
    FakeSerialPort* port = p.get();
    ScaleSimulatorPort sim(*scale.scale, scale.clock, std::move(p));
    // With the setting at 0 the reporter is never called, so an empty callback is enough, and not
    // a single open is attempted.
    EXPECT_FALSE(sim.Setup(IniFile::fromText(QStringLiteral("[merlsim]\nmerlsim=0\n")), {}));
    EXPECT_FALSE(sim.Retry());
    EXPECT_EQ(port->openAttempts(), 0);
}

// --- a real pseudo-terminal pair --------------------------------------------------------------------------------

class PtyPair {
public:
    // If any step fails, master_ or slave_ stays -1 and ok() is false, which SetUp asserts on.
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        name_ = QString::fromLocal8Bit(::ptsname(master_));
        // Held open so the line stays up; raw so that CR and LF pass untouched.
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        if (::tcgetattr(slave_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave_, TCSANOW, &t);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    const QString& device() const { return name_; }
    void send(const QByteArray& bytes) { ASSERT_EQ(::write(master_, bytes.constData(), bytes.size()), bytes.size()); }
    // What the other side answered within ms.
    QByteArray receive(int ms, qsizetype expected = 1 << 20) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && got.size() < expected) {
            Clock::system().pumpEvents(2);
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
        return got;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString name_;
};

class SimulatorOnPty : public ::testing::Test {
protected:
    // The indicator side is a FakeSerialPort fed by the tests. Only the simulator's port is real,
    // opened by device name on the pty's slave. The system clock is used because the pty runs in
    // real time.
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        test::SetScaleTexts(messages);
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        auto p = std::make_unique<FakeSerialPort>();
        indicator = p.get();
        scale = std::make_unique<Tserial>(Clock::system(), std::move(p), QString());
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\nerrcon=60\n")),
                            QStringLiteral("merleg"));
        scale->StartScale();
    }
    // sim is destroyed before scale because it holds a reference to it. The global message and
    // parameter pointers are cleared only after both are gone.
    void TearDown() override {
        sim.reset();
        scale.reset();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    void start(const QString& merlsim) {
        sim = std::make_unique<ScaleSimulatorPort>(*scale, Clock::system(), std::make_unique<QtSerialPort>());
        // Any report from Setup fails the test.
        ASSERT_TRUE(sim->Setup(IniFile::fromText(QStringLiteral("[merlsim]\nmerlsim=1\npar=9600,N,8,1\ncom=") +
                                                 pty.device() + QLatin1Char('\n') + merlsim),
                               [](const QString& text) { ADD_FAILURE() << text.toStdString(); }));
    }

    PtyPair pty;
    MessageTable messages;
    ParamStore params;
    FakeSerialPort* indicator = nullptr;
    std::unique_ptr<Tserial> scale;
    std::unique_ptr<ScaleSimulatorPort> sim;
};

TEST_F(SimulatorOnPty, AnswersTheRequestWithTheLiveWeight) {
    start(QStringLiteral("szam=R,8,0,#048\n"));
    // The frame has spaces before the number, but the answer is built from the reading, so the
    // weight is zero-padded to 8 digits.
    indicator->deliver("AX/B=  12340S\r\n");
    pty.send("XA/B?\r\n");
    EXPECT_EQ(pty.receive(2000, 16), QByteArray("AX/B=00012340S\r\n"));
    indicator->deliver("AX/B=  12360\r\n");
    // The 150 ms pause is longer than the 100 ms join rule, so the second request counts as one of
    // its own.
    Clock::system().pumpEvents(150);
    pty.send("XA/B?\r\n");
    EXPECT_EQ(pty.receive(2000, 16), QByteArray("AX/B=00012360\r\n"));
}

TEST_F(SimulatorOnPty, SplitRequestIsAnsweredAndARepeatWithinTheRuleIsNot) {
    start(QString());
    indicator->deliver("AX/B=12340S\r\n");
    pty.send("XA/");
    EXPECT_EQ(pty.receive(30), QByteArray());
    pty.send("B?\r\n");
    EXPECT_EQ(pty.receive(1000, 13), QByteArray("AX/B=12340S\r\n"));
    // This repeat follows the answer within far less than 100 ms, so it joins the earlier bytes
    // and is not answered until a 150 ms pause has passed.
    pty.send("XA/B?\r\n");
    EXPECT_EQ(pty.receive(60), QByteArray());
    Clock::system().pumpEvents(150);
    pty.send("XA/B?\r\n");
    EXPECT_EQ(pty.receive(1000, 13), QByteArray("AX/B=12340S\r\n"));
}

TEST_F(SimulatorOnPty, SilentIndicatorIsAnsweredWithTheNoReadingText) {
    start(QStringLiteral("ervenyesido=200\n"));
    indicator->deliver("AX/B=12340S\r\n");
    // 300 ms of silence exceeds the 200 ms validity, so the reading no longer counts.
    Clock::system().pumpEvents(300);
    pty.send("XA/B?\r\n");
    EXPECT_EQ(pty.receive(1000, 12), QByteArray("AX/U=-----\r\n"));
}

TEST(SimulatorOnMissingDevice, IsReportedOnce) {
    test::ScaleRig scale(QStringLiteral("type=EMX\nauto=1\n"));
    ScaleSimulatorPort sim(*scale.scale, Clock::system(), std::make_unique<QtSerialPort>());
    QStringList reports;
    // A device path that does not exist is reported with the same "busy" text. The Retry that
    // follows fails without adding a second report.
    EXPECT_FALSE(sim.Setup(IniFile::fromText(QStringLiteral("[merlsim]\nmerlsim=1\ncom=/dev/merleg-no-such-port\n")),
                           [&](const QString& text) { reports << text; }));
    EXPECT_FALSE(sim.Retry());
    EXPECT_EQ(reports, QStringList{QStringLiteral("The port /dev/merleg-no-such-port is busy.")});
}

} // namespace
} // namespace merleg
