// TFChPW: the logged-in user changes his own password: the old one, then the new one twice.
#pragma once

#include "masterdata/user_accounts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace merleg {

class TFChPW : public QDialog {
    Q_OBJECT
public:
    TFChPW(UserAccounts& accounts, const QString& userName, QWidget* parent = nullptr);

    // "OK": checks the old password and writes the new one; the window closes only when it was written.
    void btnokClick();
    bool changed() const { return changed_; }

    QLabel* lblcim = nullptr;
    QLabel* lold = nullptr;
    QLineEdit* eold = nullptr;
    QLabel* luserpw = nullptr;
    QLineEdit* euserpw = nullptr;
    QLabel* luserpwm = nullptr;
    QLineEdit* euserpwm = nullptr;
    QLabel* lble = nullptr;
    QPushButton* btnok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkPasswords();

    UserAccounts& accounts_;
    QString userName_;
    bool changed_ = false;
};

// Change password: opens TFChPW modally, only for a logged-in user name. True when a password was written.
bool ChangePassword(QWidget* owner, UserAccounts& accounts, const QString& userName);

} // namespace merleg
