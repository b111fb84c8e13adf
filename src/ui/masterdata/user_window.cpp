// TFuser: one user's name, full name, password and rights.
#include "ui/masterdata/user_window.h"

#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/password_hash.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/credential_edit.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace merleg {

// Identifier 0 is a new user; accounts_ is held by reference, so the accounts must outlive the
// dialog.
TFuser::TFuser(UserAccounts& accounts, qint64 id, QWidget* parent) : QDialog(parent), accounts_(accounts), id_(id) {
    setObjectName(QStringLiteral("fuser"));
    setWindowTitle(QStringLiteral("Felhasználó"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [this](QLabel*& l, const char* name, const char* caption) {
        l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
    };
    label(lusernev, "lusernev", "Név:");
    label(lteljes, "lteljes", "Teljes név:");
    label(luserpw, "luserpw", "Jelszó:");
    label(luserpwm, "luserpwm", "Jelszó ismét:");
    // The last argument is true only for the two password boxes; each box is limited to its column
    // length in the user table.
    eusernev = NewCredentialEdit(this, QStringLiteral("eusernev"), UserAccounts::kNameLength, false);
    eteljes = new QLineEdit(this);
    eteljes->setObjectName(QStringLiteral("eteljes"));
    eteljes->setMaxLength(UserAccounts::kFullNameLength);
    euserpw = NewCredentialEdit(this, QStringLiteral("euserpw"), UserAccounts::kPasswordLength, true);
    euserpwm = NewCredentialEdit(this, QStringLiteral("euserpwm"), UserAccounts::kPasswordLength, true);
    int row = 0;
    // Each label is the buddy of its editor, so its accelerator focuses the editor; labels stay
    // right-aligned in column 0.
    for (auto [l, e] : {std::pair{lusernev, eusernev}, std::pair{lteljes, eteljes}, std::pair{luserpw, euserpw},
                        std::pair{luserpwm, euserpwm}}) {
        l->setBuddy(e);
        e->setMinimumWidth(260);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(e, row++, 1);
    }
    lblpwe = NewMessageLine(this, QStringLiteral("lblpwe"));
    lblpwe->setText(QStringLiteral("A két jelszó nem egyezik!"));
    grid->addWidget(lblpwe, row++, 1);
    chkuadmin = new QCheckBox(QStringLiteral("Felhasználók  adminisztrálása"), this);
    chkuadmin->setObjectName(QStringLiteral("chkuadmin"));
    chkuopcio = new QCheckBox(QStringLiteral("Opciók adminisztrálása"), this);
    chkuopcio->setObjectName(QStringLiteral("chkuopcio"));
    chkuaktiv = new QCheckBox(QStringLiteral("Aktív"), this);
    chkuaktiv->setObjectName(QStringLiteral("chkuaktiv"));
    for (QCheckBox* c : {chkuadmin, chkuopcio, chkuaktiv})
        grid->addWidget(c, row++, 1);
    layout->addLayout(grid);
    lbluhiba = NewMessageLine(this, QStringLiteral("lbluhiba"));
    layout->addWidget(lbluhiba);
    AddDialogButtons(this, layout, &btnok, &btnvissza);
    // "OK" saves first: the dialog closes only when the row is written.
    disconnect(btnok, nullptr, this, nullptr);
    connect(btnok, &QPushButton::clicked, this, &TFuser::btnokClick);
    setTabOrder(eusernev, eteljes);
    setTabOrder(eteljes, euserpw);
    setTabOrder(euserpw, euserpwm);
    setTabOrder(euserpwm, chkuadmin);
    setTabOrder(chkuadmin, chkuopcio);
    setTabOrder(chkuopcio, chkuaktiv);
    setTabOrder(chkuaktiv, btnvissza);
    setTabOrder(btnvissza, btnok);

    TranslateWindow(this, QStringLiteral("fuser"));
    SetHelpFile(this);
    ScaleWindow(this);
    MarkFocus(this);

    // The repeat box and the mismatch line stay hidden until a new password is typed;
    // checkPasswords shows them.
    luserpwm->hide();
    euserpwm->hide();
    lblpwe->hide();
    btnok->setEnabled(true);
    WatchNewPasswordBoxes(btnok, euserpw, euserpwm, [this] { checkPasswords(); });

    // A new user starts active and has nothing to load.
    if (id_ == 0) {
        chkuaktiv->setChecked(true);
        return;
    }
    try {
        const std::optional<UserRow> user = accounts_.Load(id_);
        if (!user) {
            // An unknown identifier leaves the fields empty and the dialog open, with the message
            // below the form.
            ShowMessageLine(lbluhiba, Message(QStringLiteral("m.usernincs")));
            return;
        }
        eusernev->setText(user->name);
        eteljes->setText(user->fullName);
        chkuadmin->setChecked(user->admin);
        chkuopcio->setChecked(user->options);
        chkuaktiv->setChecked(user->active);
    } catch (const fb::Error& e) {
        // A failed read is reported, and the dialog stays open with whatever fields were filled.
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
    }
}

void TFuser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base handler runs first, and the window is placed on every show.
    PlaceWindow(this);
}

void TFuser::checkPasswords() {
    // An empty password box always enables OK, whatever the repeat box held before it was cleared.
    if (euserpw->text().isEmpty()) {
        // Nothing typed: the stored password stays, and nothing is left to repeat.
        euserpwm->clear();
        luserpwm->hide();
        euserpwm->hide();
        lblpwe->hide();
        btnok->setEnabled(true);
        return;
    }
    luserpwm->show();
    euserpwm->show();
    // For example "abc" against "ab" differ, so the message shows and OK is disabled; "abc" in
    // both hides it and enables OK.
    const bool differ = euserpw->text() != euserpwm->text();
    if (differ)
        lblpwe->setText(Message(QStringLiteral("m.pwe")));
    lblpwe->setVisible(differ);
    btnok->setEnabled(!differ);
}

void TFuser::btnokClick() {
    // Checked again so that OK's state follows the boxes as they are now; a mismatch stops the
    // save here.
    checkPasswords();
    if (!btnok->isEnabled())
        return;
    UserRow user;
    user.id = id_;
    user.name = eusernev->text();
    user.fullName = eteljes->text();
    user.admin = chkuadmin->isChecked();
    user.options = chkuopcio->isChecked();
    user.active = chkuaktiv->isChecked();
    try {
        // The password goes as typed, an empty one as empty text; savedId_ is set only when Save
        // returns.
        savedId_ = accounts_.Save(user, euserpw->text());
    } catch (const UserInputError& e) {
        ShowMessageLine(lbluhiba, FormatText(Message(e.key()), e.args()));
        // The focus goes to the box the message is about: the name for an empty or existing name,
        // the password for an empty one.
        if (e.key() == QLatin1String("m.usernevures") || e.key() == QLatin1String("m.userletezik"))
            eusernev->setFocus();
        else if (e.key() == QLatin1String("m.userpwures"))
            euserpw->setFocus();
        return;
    } catch (const fb::Error& e) {
        // Database and hashing failures are reported, and the dialog stays open with the values as
        // typed.
        ReportWriteFailure(this, e.message(), this);
        return;
    } catch (const PasswordHashError& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {QString::fromUtf8(e.what())},
                            QString::fromUtf8(e.what()), QStringLiteral("PasswordHashError"), this);
        return;
    }
    accept();
}

qint64 EditUser(QWidget* owner, UserAccounts& accounts, qint64 id) {
    TFuser window(accounts, id, owner);
    window.exec();
    // 0 when the dialog was closed without a successful save.
    return window.result() == QDialog::Accepted ? window.savedId() : 0;
}

} // namespace merleg
