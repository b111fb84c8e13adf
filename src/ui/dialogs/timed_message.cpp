// TFTimedMess: runs a shell command, shows what it printed and closes itself after a countdown.
#include "ui/dialogs/timed_message.h"

#include "base/clock.h"
#include "base/text_utils.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/window_scaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace merleg {

TFTimedMess::TFTimedMess(QWidget* owner, const QString& caption, const QString& message, int seconds,
                         const QString& folder, const QString& command, Clock& clock)
    : QDialog(owner), folder_(folder), command_(command), clock_(clock), Timer1(clock.createTimer()),
      countdown_(seconds) {
    setObjectName(QStringLiteral("FTimedMess"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    lMess = new QLabel(BarsToLines(message), this);
    lMess->setObjectName(QStringLiteral("lMess"));
    lMess->setAlignment(Qt::AlignCenter);
    lMess->setWordWrap(true);
    lMess->setTextFormat(Qt::PlainText);
    layout->addWidget(lMess, 1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Timer1->onTimeout([this] { tick(); });
    resize(420, 160);
    ScaleWindow(this);
    FitToScreen(this);
}

TFTimedMess::~TFTimedMess() = default;

void TFTimedMess::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    // The window is painted before the command starts. A real timer, not a queued call: the command waits in a
    // nested event loop, and events posted while a queued call runs would not be delivered there (no painting).
    QTimer::singleShot(10, Qt::PreciseTimer, this, [this] { runCommand(); });
}

void TFTimedMess::runCommand() {
    repaint();
    // While the command runs the window keeps painting but takes no input (and no socket traffic, which could
    // reach a database the caller has just disconnected).
    const auto keepPainting = [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    };
    const ShellCommandResult result = RunShellCommand(command_, folder_, keepPainting);
    QString output = result.output;
    while (output.endsWith(QLatin1Char('\n')) || output.endsWith(QLatin1Char('\r')))
        output.chop(1);
    lMess->setText(output);
    finished_ = true;
    Button1->show();
    Timer1->setSingleShot(false);
    Timer1->start(1000);
}

void TFTimedMess::tick() {
    const bool closeNow = countdown_.tick();
    Button1->setText(countdown_.buttonText());
    if (closeNow)
        accept();
}

void TFTimedMess::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        event->ignore(); // the command is still running: the window stays until it ends
        return;
    }
    QDialog::closeEvent(event);
}

void TFTimedMess::done(int result) {
    Timer1->stop();
    QDialog::done(result);
}

void RunTimedCommand(QWidget* owner, const QString& caption, const QString& message, int seconds, const QString& folder,
                     const QString& command, Clock& clock) {
    TFTimedMess window(owner, caption, message, seconds, folder, command, clock);
    window.exec();
}

void RunTimedCommand(QWidget* owner, const QString& caption, const QString& message, int seconds, const QString& folder,
                     const QString& command) {
    RunTimedCommand(owner, caption, message, seconds, folder, command, Clock::system());
}

} // namespace merleg
