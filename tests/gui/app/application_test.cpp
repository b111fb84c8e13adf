// Window scaling and the error log of errors that reach the event loop.
#include "base/program_logs.h"
#include "base/version.h"
#include "support/qstring_printer.h"
#include "support/temp_database.h"
#include "ui/app/merleg_application.h"
#include "ui/window_scaling.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace merleg;

namespace {

// The factor is 1080/900 = 1.2, so 900x450 becomes 1080x540, the 9-point font becomes 10.8, and
// the fixed 90-pixel label becomes 108; calling it again leaves the width at 1080.
TEST(WindowScaling, ScalesSizeAndFontOnceByNumeratorOverDivisor) {
    QWidget w;
    w.resize(900, 450);
    QFont f = w.font();
    f.setPointSizeF(9);
    w.setFont(f);
    auto* fixed = new QLabel("x", &w);
    fixed->setFixedWidth(90);
    ScaleWindow(&w, 1080, 900);
    EXPECT_EQ(w.width(), 1080);
    EXPECT_EQ(w.height(), 540);
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 9 * 1.2);
    EXPECT_EQ(fixed->width(), 108);
    ScaleWindow(&w, 1080, 900);
    EXPECT_EQ(w.width(), 1080);
}

// With a factor of 1 the size stays the same, but the merlegScaled property is set all the same.
TEST(WindowScaling, EqualNumeratorAndDivisorChangeNothing) {
    QWidget w;
    w.resize(640, 480);
    ScaleWindow(&w, 768, 768);
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_TRUE(w.property("merlegScaled").toBool());
}

// Throws only for QEvent::User; every other event goes to QObject's own handler.
class Thrower : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in a handler");
        return QObject::event(e);
    }
};

class UnexpectedErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // The error log is placed in a temporary folder under a name that includes the full
        // version, and TearDown clears the notice and the log setup so that later tests write
        // nowhere.
        logs.errorLogPath = dir.file("!vkerr." + FullVersion() + ".log");
        ConfigureProgramLogs(logs);
    }
    void TearDown() override {
        SetUnexpectedErrorNotice({});
        ConfigureProgramLogs({});
    }
    // The test program's application object is a plain QApplication; route the event through the
    // program's own handler the way MerlegApplication::notify does.
    void throwInAHandler(const std::function<void(const std::exception&, const QObject&)>& handle) {
        // The event is sent synchronously, so the exception thrown in Thrower::event reaches the
        // catch here; FAIL marks the test as failed if nothing is thrown.
        QEvent e(QEvent::User);
        try {
            QCoreApplication::sendEvent(&thrower, &e);
            FAIL() << "no exception";
        } catch (const std::exception& ex) {
            handle(ex, thrower);
        }
    }
    QStringList logLines() const {
        QFile f(logs.errorLogPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The logs are read as Latin-1 lines separated by CR LF, and empty pieces are dropped so
        // the final separator adds no line.
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    test::TempDir dir;
    ProgramLogSetup logs;
    Thrower thrower;
};

TEST_F(UnexpectedErrors, AreWrittenToTheErrorLogNotShown) {
    throwInAHandler([](const std::exception& ex, const QObject& t) { LogUnexpectedError(&ex, &t); });
    const QStringList lines = logLines();
    // A new log holds START and then one line per error, ending with the message, the exception
    // type in brackets and the sender's class.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), "START");
    EXPECT_TRUE(lines.at(1).endsWith(") boom in a handler [std::runtime_error], Sender:QObject"))
        << lines.at(1).toStdString();
}

TEST_F(UnexpectedErrors, AreLoggedAndTheirMessageGoesToTheNotice) {
    QStringList told;
    SetUnexpectedErrorNotice([&](const QString& message) { told << message; });
    throwInAHandler([](const std::exception& ex, const QObject& t) { ReportUnexpectedError(&ex, &t); });
    // A null exception produces the notice "Unknown error".
    ReportUnexpectedError(nullptr, &thrower);
    SetUnexpectedErrorNotice({});
    EXPECT_EQ(told, QStringList({"boom in a handler", "Unknown error"}));
    // Three lines: START, the thrown error and the null one.
    ASSERT_EQ(logLines().size(), 3);
    EXPECT_TRUE(logLines().at(1).endsWith(") boom in a handler [std::runtime_error], Sender:QObject"))
        << logLines().at(1).toStdString();
    // Without a notice the log still gets the line.
    ReportUnexpectedError(nullptr, &thrower);
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(logLines().size(), 4);
}

TEST(PrintLog, FirstLineOfTheRunCreatesTheFileAfresh) {
    test::TempDir dir;
    const QString path = dir.file("!vk.prtlog.log");
    {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old contents\r\n");
    }
    // With empty settings the error log is switched off, so only the print log given next is in
    // use.
    ConfigureProgramLogs({});
    SetPrintLogPath(path);
    EXPECT_TRUE(PrintLogEnabled());
    WritePrintLog("first");
    WritePrintLog("second");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The old content is gone: the first line of the run starts the file again, with START
    // followed by both entries.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "START");
    EXPECT_TRUE(lines.at(1).endsWith(") first"));
    SetPrintLogPath({});
    EXPECT_FALSE(PrintLogEnabled());
}

} // namespace
