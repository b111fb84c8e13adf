// TFTimedMess: runs a shell command, shows what it printed and closes itself after a countdown.
#pragma once

#include "base/shell_command.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace merleg {

class Clock;
class Timer;

class TFTimedMess : public QDialog {
    Q_OBJECT
public:
    TFTimedMess(QWidget* owner, const QString& caption, const QString& message, int seconds, const QString& folder,
                const QString& command, Clock& clock);
    ~TFTimedMess() override;

    QLabel* lMess = nullptr;
    QPushButton* Button1 = nullptr;
    bool commandFinished() const { return finished_; }
    int countdown() const { return countdown_.remaining(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void runCommand();
    void tick();

    QString folder_;
    QString command_;
    Clock& clock_;
    std::unique_ptr<Timer> Timer1;
    CommandCountdown countdown_;
    bool firstActivation_ = true;
    bool finished_ = false;
};

// Shows the window modally: message first, then the command's output, then " (n) OK" counting down; the
// window closes when the count reaches 0 or on "OK". Started with 0 seconds it counts below zero and waits.
void RunTimedCommand(QWidget* owner, const QString& caption, const QString& message, int seconds, const QString& folder,
                     const QString& command);
void RunTimedCommand(QWidget* owner, const QString& caption, const QString& message, int seconds, const QString& folder,
                     const QString& command, Clock& clock);

} // namespace merleg
