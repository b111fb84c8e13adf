// TFChPW: the logged-in user changes his own password.
#include "ui/masterdata/change_password_window.h"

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

TFChPW::TFChPW(UserAccounts& accounts, const QString& userName, QWidget* parent)
    : QDialog(parent), accounts_(accounts), userName_(userName) {
    setObjectName(QStringLiteral("fchpw"));
    setWindowTitle(QStringLiteral("Jelszó megváltoztatása"));
    auto* layout = new QVBoxLayout(this);
    // The "%s" in this starting text is the placeholder that FormatText fills with the user name
    // once the window is translated.
    lblcim = new QLabel(QStringLiteral("%sfelhasználó jelszavának megváltoztatása"), this);
    lblcim->setObjectName(QStringLiteral("lblcim"));
    lblcim->setWordWrap(true);
    QFont title = lblcim->font();
    title.setBold(true);
    lblcim->setFont(title);
    layout->addWidget(lblcim);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each call creates a label and an upper-case password box limited to kPasswordLength
    // characters, places them on the current grid row, and moves row on by one.
    auto add = [&](QLabel*& l, QLineEdit*& e, const char* label, const char* edit, const char* caption) {
        l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(label));
        e = NewCredentialEdit(this, QString::fromLatin1(edit), UserAccounts::kPasswordLength, true);
        e->setMinimumWidth(200);
        // The buddy makes the label's shortcut key move the focus to its box.
        l->setBuddy(e);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(e, row++, 1);
    };
    add(lold, eold, "lold", "eold", "adja meg régi jelszavát:");
    add(luserpw, euserpw, "luserpw", "euserpw", "majd írja be az újat:");
    add(luserpwm, euserpwm, "luserpwm", "euserpwm", "ismét írja be az új jelszót:");
    layout->addLayout(grid);
    lble = NewMessageLine(this, QStringLiteral("lble"));
    layout->addWidget(lble);
    btnok = AddOkButton(this, layout);
    // Tab goes from the old password to the new one, then to the repeat box, then to OK.
    setTabOrder(eold, euserpw);
    setTabOrder(euserpw, euserpwm);
    setTabOrder(euserpwm, btnok);
    connect(btnok, &QPushButton::clicked, this, &TFChPW::btnokClick);

    TranslateWindow(this, QStringLiteral("fchpw"));
    SetHelpFile(this);
    ScaleWindow(this);
    MarkFocus(this);
    // The title names the user: filled after the translation, which would put the bare text back.
    lblcim->setText(FormatText(MessageOr(QStringLiteral("fchpw.lblcim"), lblcim->text()), {userName_}));
    lble->hide();
    // Entering the new-password box disables OK. checkPasswords then runs on every edit of either
    // new box and whenever one of them is left.
    WatchNewPasswordBoxes(btnok, euserpw, euserpwm, [this] { checkPasswords(); });
}

void TFChPW::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement runs after the base show event, so the window is positioned at its final size.
    PlaceWindow(this);
    eold->setFocus();
}

void TFChPW::checkPasswords() {
    // A mismatch counts only when the new box is not empty: an empty new box with "X" in the
    // repeat box shows no message and leaves OK enabled.
    const bool differ = !euserpw->text().isEmpty() && euserpw->text() != euserpwm->text();
    ShowMessageLine(lble, differ ? Message(QStringLiteral("m.pwe")) : QString());
    btnok->setEnabled(!differ);
}

void TFChPW::btnokClick() {
    // OK may still be enabled from before the last edit, so the boxes are checked again and the
    // click is dropped if they differ.
    checkPasswords();
    if (!btnok->isEnabled())
        return;
    try {
        // A false result keeps the window open and points the operator back to the old password
        // box.
        if (!accounts_.ChangePassword(userName_, eold->text(), euserpw->text())) {
            // The focus moves first: leaving the repeat box checks the new boxes and would clear the message.
            eold->selectAll();
            eold->setFocus();
            ShowMessageLine(lble, Message(QStringLiteral("m.oldpw")));
            // OK stays disabled until checkPasswords runs again on the next edit or when a new box
            // is left.
            btnok->setEnabled(false);
            return;
        }
    } catch (const UserInputError& e) {
        // The error's message key and arguments are formatted onto the message line, and the focus
        // goes to the new password so it can be retyped.
        ShowMessageLine(lble, FormatText(Message(e.key()), e.args()));
        euserpw->setFocus();
        return;
    } catch (const fb::Error& e) {
        // A database error is reported and the window stays open with the boxes unchanged.
        ReportWriteFailure(this, e.message(), this);
        return;
    } catch (const PasswordHashError& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {QString::fromUtf8(e.what())},
                            QString::fromUtf8(e.what()), QStringLiteral("PasswordHashError"), this);
        return;
    }
    // changed_ is set only after the new password was written, so changed() tells the caller
    // whether anything was stored.
    changed_ = true;
    accept();
}

bool ChangePassword(QWidget* owner, UserAccounts& accounts, const QString& userName) {
    // An empty name never opens the window and counts as "not changed".
    if (userName.isEmpty())
        return false;
    TFChPW window(accounts, userName, owner);
    window.exec();
    return window.changed();
}

} // namespace merleg
