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
#include <gtest/gtest.h>
#include <stdexcept>

using namespace merleg;

namespace {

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

TEST(WindowScaling, EqualNumeratorAndDivisorChangeNothing) {
    QWidget w;
    w.resize(640, 480);
    ScaleWindow(&w, 768, 768);
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_TRUE(w.property("merlegScaled").toBool());
}

class Thrower : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in a handler");
        return QObject::event(e);
    }
};

TEST(UnexpectedErrors, AreWrittenToTheErrorLogNotShown) {
    test::TempDir dir;
    ProgramLogSetup logs;
    logs.errorLogPath = dir.file("!vkerr." + FullVersion() + ".log");
    ConfigureProgramLogs(logs);
    // The test program's application object is a plain QApplication; route the event through the
    // program's own handler the way MerlegApplication::notify does.
    Thrower t;
    QEvent e(QEvent::User);
    try {
        QCoreApplication::sendEvent(&t, &e);
        FAIL() << "no exception";
    } catch (const std::exception& ex) {
        LogUnexpectedError(&ex, &t);
    }
    QFile f(logs.errorLogPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), "START");
    EXPECT_TRUE(lines.at(1).endsWith(") boom in a handler [std::runtime_error], Sender:QObject"))
        << lines.at(1).toStdString();
    ConfigureProgramLogs({});
}

TEST(UnexpectedErrors, AreLoggedAndTheirMessageGoesToTheNotice) {
    test::TempDir dir;
    ProgramLogSetup logs;
    logs.errorLogPath = dir.file("!vkerr." + FullVersion() + ".log");
    ConfigureProgramLogs(logs);
    QStringList told;
    SetUnexpectedErrorNotice([&](const QString& message) { told << message; });
    Thrower t;
    QEvent e(QEvent::User);
    try {
        QCoreApplication::sendEvent(&t, &e);
        FAIL() << "no exception";
    } catch (const std::exception& ex) {
        ReportUnexpectedError(&ex, &t);
    }
    ReportUnexpectedError(nullptr, &t);
    SetUnexpectedErrorNotice({});
    EXPECT_EQ(told, QStringList({"boom in a handler", "Unknown error"}));
    QFile f(logs.errorLogPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).endsWith(") boom in a handler [std::runtime_error], Sender:QObject"))
        << lines.at(1).toStdString();
    // Without a notice the log still gets the line.
    ReportUnexpectedError(nullptr, &t);
    EXPECT_EQ(told.size(), 2);
    ConfigureProgramLogs({});
}

TEST(PrintLog, FirstLineOfTheRunCreatesTheFileAfresh) {
    test::TempDir dir;
    const QString path = dir.file("!vk.prtlog.log");
    {
        QFile old(path);
        old.open(QIODevice::WriteOnly);
        old.write("old contents\r\n");
    }
    ConfigureProgramLogs({});
    SetPrintLogPath(path);
    EXPECT_TRUE(PrintLogEnabled());
    WritePrintLog("first");
    WritePrintLog("second");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "START");
    EXPECT_TRUE(lines.at(1).endsWith(") first"));
    SetPrintLogPath({});
    EXPECT_FALSE(PrintLogEnabled());
}

} // namespace
