// TFlogin: the login window at start-up.
#include "ui/masterdata/login_window.h"

#include "base/clock.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/password_hash.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/credential_edit.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {

TFlogin::TFlogin(UserAccounts& accounts, Clock& clock, QWidget* parent)
    : QDialog(parent), accounts_(accounts), throttle_(clock), waitTimer_(clock.createTimer()) {
    setObjectName(QStringLiteral("flogin"));
    setWindowTitle(QStringLiteral("Mérleg Bejelentkezés"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lusernev = new QLabel(QStringLiteral("Név:"), this);
    lusernev->setObjectName(QStringLiteral("lusernev"));
    luserpw = new QLabel(QStringLiteral("Jelszó:"), this);
    luserpw->setObjectName(QStringLiteral("luserpw"));
    // The name box is a plain upper-case box limited to kNameLength; only the password box masks
    // its characters.
    eusernev = NewCredentialEdit(this, QStringLiteral("eusernev"), UserAccounts::kNameLength, false);
    euserpw = NewCredentialEdit(this, QStringLiteral("euserpw"), UserAccounts::kPasswordLength, true);
    lusernev->setBuddy(eusernev);
    luserpw->setBuddy(euserpw);
    for (QLineEdit* e : {eusernev, euserpw})
        e->setMinimumWidth(220);
    grid->addWidget(lusernev, 0, 0, Qt::AlignRight);
    grid->addWidget(eusernev, 0, 1);
    grid->addWidget(luserpw, 1, 0, Qt::AlignRight);
    grid->addWidget(euserpw, 1, 1);
    layout->addLayout(grid);
    lble = NewMessageLine(this, QStringLiteral("lble"));
    layout->addWidget(lble);
    btnok = AddOkButton(this, layout);
    setTabOrder(eusernev, euserpw);
    setTabOrder(euserpw, btnok);
    connect(btnok, &QPushButton::clicked, this, &TFlogin::btnokClick);

    // While a wait runs, the timer calls showWait every second to count the seconds down.
    waitTimer_->onTimeout([this] { showWait(); });
    TranslateWindow(this, QStringLiteral("flogin"));
    SetHelpFile(this);
    ScaleWindow(this);
    MarkFocus(this);
}

TFlogin::~TFlogin() = default;

void TFlogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceWindow(this);
    // The focus goes to the name box after placement, each time the window is shown.
    eusernev->setFocus();
}

void TFlogin::btnokClick() {
    // While the wait runs an attempt is neither checked nor counted.
    if (throttle_.remainingMs() > 0) {
        showWait();
        return;
    }
    // The count goes up before the check, so an attempt that ends in a read error is counted too.
    ++attempts_;
    std::optional<UserRow> row;
    try {
        row = accounts_.CheckCredentials(eusernev->text(), euserpw->text());
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    } catch (const PasswordHashError& e) {
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {QString::fromUtf8(e.what())},
                            QString::fromUtf8(e.what()), QStringLiteral("PasswordHashError"), this);
        return;
    }
    if (row) {
        // On success the throttle is told, the row is kept for user(), and the window closes.
        throttle_.succeeded();
        user_ = row;
        accept();
        return;
    }
    throttle_.failed();
    // The failure text carries the number of attempts so far; the password is cleared and the
    // focus returns to it for the next try.
    failure_ = FormatText(Message(QStringLiteral("m.logine")), {attempts_});
    euserpw->clear();
    euserpw->setFocus();
    showWait();
}

void TFlogin::showWait() {
    const qint64 remaining = throttle_.remainingMs();
    QString text = failure_;
    if (remaining > 0) {
        // The remaining time is rounded up to whole seconds: 1500 ms shows 2, 1000 ms shows 1, and
        // 1 ms shows 1.
        const int seconds = static_cast<int>((remaining + 999) / 1000);
        text += QLatin1Char('\n') + FormatText(Message(QStringLiteral("m.loginvar")), {seconds});
        // Checking isActive keeps repeated calls during the wait from restarting the one-second
        // period.
        if (!waitTimer_->isActive())
            waitTimer_->start(1000);
    } else {
        // Once the wait is over, the timer stops and only the failure text stays, with OK enabled
        // again.
        waitTimer_->stop();
    }
    btnok->setEnabled(remaining <= 0);
    ShowMessageLine(lble, text);
}

bool Login(QWidget* owner, TUserRec& user, bool loginSwitch, UserAccounts& accounts, Clock& clock) {
    // When BeginLogin returns false, the function returns true without showing the window.
    if (!BeginLogin(user, loginSwitch))
        return true;
    TFlogin window(accounts, clock, owner);
    window.exec();
    // Closing the window without a successful attempt leaves user as BeginLogin left it, and the
    // result is its LoggedIn flag.
    if (window.user())
        CompleteLogin(user, *window.user());
    return user.LoggedIn;
}

} // namespace merleg
