// TFlogin: the login window at start-up: name and password, the count of failed attempts and the wait
// after repeated failures.
#pragma once

#include "masterdata/login_throttle.h"
#include "masterdata/user_accounts.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace merleg {

class Clock;
class Timer;

class TFlogin : public QDialog {
    Q_OBJECT
public:
    TFlogin(UserAccounts& accounts, Clock& clock, QWidget* parent = nullptr);
    ~TFlogin() override;

    // The user who logged in; none while no attempt succeeded.
    const std::optional<UserRow>& user() const { return user_; }
    int attempts() const { return attempts_; }
    const LoginThrottle& throttle() const { return throttle_; }

    void btnokClick();

    QLabel* lusernev = nullptr;
    QLabel* luserpw = nullptr;
    QLineEdit* eusernev = nullptr;
    QLineEdit* euserpw = nullptr;
    QLabel* lble = nullptr;
    QPushButton* btnok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showWait();

    UserAccounts& accounts_;
    LoginThrottle throttle_;
    std::unique_ptr<Timer> waitTimer_;
    std::optional<UserRow> user_;
    int attempts_ = 0;
    QString failure_;
};

// The login of the run (steps 1 to 5): fills user; with the login switch on it shows TFlogin. False when
// the program must end (the window was closed without a successful login).
bool Login(QWidget* owner, TUserRec& user, bool loginSwitch, UserAccounts& accounts, Clock& clock);

} // namespace merleg
