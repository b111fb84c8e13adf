// TFuser: one user's name, full name, password (typed twice) and rights.
#pragma once

#include "masterdata/user_accounts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace merleg {

class TFuser : public QDialog {
    Q_OBJECT
public:
    // id 0: a new user. A user that cannot be read is told to the operator; the window then stays empty.
    TFuser(UserAccounts& accounts, qint64 id, QWidget* parent = nullptr);

    // The identifier written by the last save; 0 when nothing was saved.
    qint64 savedId() const { return savedId_; }
    // "OK": saves and closes; input to correct or a refusal of the database keeps the window open.
    void btnokClick();

    QLabel* lusernev = nullptr;
    QLineEdit* eusernev = nullptr;
    QLabel* lteljes = nullptr;
    QLineEdit* eteljes = nullptr;
    QLabel* luserpw = nullptr;
    QLineEdit* euserpw = nullptr;
    QLabel* luserpwm = nullptr;
    QLineEdit* euserpwm = nullptr;
    QLabel* lblpwe = nullptr;
    QCheckBox* chkuadmin = nullptr;
    QCheckBox* chkuopcio = nullptr;
    QCheckBox* chkuaktiv = nullptr;
    QLabel* lbluhiba = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The repeat box and the mismatch message after a change or on leaving a password box.
    void checkPasswords();

    UserAccounts& accounts_;
    qint64 id_;
    qint64 savedId_ = 0;
};

// Edit user: opens TFuser modally; the saved identifier (0 when nothing was saved).
qint64 EditUser(QWidget* owner, UserAccounts& accounts, qint64 id);

} // namespace merleg
