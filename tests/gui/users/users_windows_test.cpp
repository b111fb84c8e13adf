// The login, user and password change windows, the users tab and the rights on the options page, driven
// on a real site.
#include "config/delphi_format.h"
#include "gui/mainwindow/main_window_fixture.h"
#include "masterdata/user_accounts.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/app/app_style.h"
#include "ui/main/options_page.h"
#include "ui/main/users_tab.h"
#include "ui/masterdata/change_password_window.h"
#include "ui/masterdata/login_window.h"
#include "ui/masterdata/user_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace merleg::test {
namespace {

// Every test runs on an opened site. `accounts` works on the data module's dbvk() database.
class UsersWindows : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        open();
        accounts = std::make_unique<UserAccounts>(data->dbvk());
    }
    void TearDown() override {
        // Released first, the reverse of SetUp, because it was built on the data module's
        // database.
        accounts.reset();
        MainWindowTest::TearDown();
    }
    // Stores a user whose full name is the lower-case form of `name`, and returns the id that Save
    // gives back.
    qint64 user(const QString& name, const QString& password, bool admin = false, bool options = false,
                bool active = true) {
        UserRow row;
        row.name = name;
        row.fullName = name.toLower();
        row.admin = admin;
        row.options = options;
        row.active = active;
        return accounts->Save(row, password);
    }
    // Shows a window as the active one, so focus changes reach its boxes.
    static void showActive(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Types into a box as the operator does.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        // The box is focused before it is cleared, and keyClicks sends real key events, so the
        // box's own input rules apply. For example, "kati" ends up as "KATI".
        box->clear();
        QTest::keyClicks(box, text);
    }
    // The window fits a 1024x700 screen; with MERLEG_SCREENSHOT_DIR set its picture is saved there.
    static void render(QWidget* window, const QString& file) {
        // Shown and processed first, so the frame geometry is final before it is measured against
        // 1024x700.
        window->show();
        QApplication::processEvents();
        EXPECT_LE(window->frameGeometry().width(), 1024) << file.toStdString();
        EXPECT_LE(window->frameGeometry().height(), 700) << file.toStdString();
        const QPixmap picture = window->grab();
        EXPECT_FALSE(picture.isNull());
        const QString dir = qEnvironmentVariable("MERLEG_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(dir).filePath(file)));
        }
    }

    std::unique_ptr<UserAccounts> accounts;
};

// --- TFlogin

TEST_F(UsersWindows, LoginTypesInUpperCaseAndHidesThePassword) {
    TFlogin login(*accounts, clock);
    showActive(&login);
    type(login.eusernev, "kati");
    type(login.euserpw, "titok");
    EXPECT_EQ(login.eusernev->text(), "KATI");
    EXPECT_EQ(login.euserpw->text(), "TITOK");
    EXPECT_EQ(login.euserpw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.eusernev->maxLength(), 50);
    EXPECT_EQ(login.euserpw->maxLength(), 50);
    EXPECT_EQ(login.windowTitle(), Message("flogin.caption"));
}

TEST_F(UsersWindows, LoginWithTheRightPasswordClosesWithTheUsersRights) {
    // Admin but without the options right, so the record has to carry both values over separately.
    user("KATI", "TITOK", true, false);
    TFlogin login(*accounts, clock);
    showActive(&login);
    type(login.eusernev, "kati");
    type(login.euserpw, "titok");
    QTest::keyClick(login.euserpw, Qt::Key_Return);
    ASSERT_EQ(login.result(), QDialog::Accepted);
    ASSERT_TRUE(login.user());
    TUserRec rec;
    // BeginLogin with true marks login as required; CompleteLogin then copies the chosen user's
    // name, full name and rights.
    BeginLogin(rec, true);
    CompleteLogin(rec, *login.user());
    EXPECT_TRUE(rec.LoggedIn);
    EXPECT_TRUE(rec.LoginRequired);
    EXPECT_EQ(rec.UserName, "KATI");
    EXPECT_EQ(rec.FullName, "kati");
    EXPECT_TRUE(rec.Admin);
    EXPECT_FALSE(rec.OptionsRight);
}

TEST_F(UsersWindows, WrongLoginsAreCountedAndRepeatedOnesMakeTheOperatorWait) {
    user("KATI", "TITOK");
    // An inactive user, used below to show that a right password is still refused.
    user("ZARVA", "ZARVA", false, false, false);
    TFlogin login(*accounts, clock);
    showActive(&login);
    type(login.eusernev, "KATI");
    type(login.euserpw, "ROSSZ");
    // The first failure shows count 1 in m.logine, empties the password box and leaves OK usable,
    // with no wait.
    login.btnokClick();
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.lble->text(), FormatText(Message("m.logine"), {1}));
    EXPECT_TRUE(login.btnok->isEnabled());
    EXPECT_TRUE(login.euserpw->text().isEmpty());

    // A disabled user with his right password is refused the same way.
    type(login.eusernev, "ZARVA");
    type(login.euserpw, "ZARVA");
    login.btnokClick();
    // The second failure shows count 2 and a wait of 1, and disables OK. One advance of 1000 on
    // the clock enables it again.
    EXPECT_TRUE(login.lble->text().startsWith(FormatText(Message("m.logine"), {2})));
    EXPECT_TRUE(login.lble->text().contains(FormatText(Message("m.loginvar"), {1})));
    EXPECT_FALSE(login.btnok->isEnabled());

    // The countdown runs on the clock; then the third attempt is checked and counted.
    clock.advance(1000);
    EXPECT_TRUE(login.btnok->isEnabled());
    type(login.eusernev, "KATI");
    type(login.euserpw, "MEGINT");
    login.btnokClick();
    // The third failure shows a wait of 2. After one advance it shows 1 and OK stays disabled, so
    // each failure lengthens the wait by one step.
    EXPECT_TRUE(login.lble->text().startsWith(FormatText(Message("m.logine"), {3})));
    EXPECT_TRUE(login.lble->text().contains(FormatText(Message("m.loginvar"), {2})));
    clock.advance(1000);
    EXPECT_TRUE(login.lble->text().contains(FormatText(Message("m.loginvar"), {1})));
    EXPECT_FALSE(login.btnok->isEnabled());
    // An attempt while waiting is neither checked nor counted.
    login.btnokClick();
    // The click during the wait changed nothing, so the count stays at 3.
    EXPECT_EQ(login.attempts(), 3);
    clock.advance(1000);
    // Only the password is retyped; the name box still holds KATI from the third attempt.
    type(login.euserpw, "TITOK");
    login.btnokClick();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.user()->name, "KATI");
}

TEST_F(UsersWindows, LoginWithoutTheSwitchAsksNothingAndGivesEveryRight) {
    TUserRec rec;
    rec.UserName = "MARADEK";
    // With the switch off no window is shown, the record gets every right, and the user name set
    // before the call is emptied.
    ASSERT_TRUE(Login(nullptr, rec, false, *accounts, clock));
    EXPECT_TRUE(rec.LoggedIn && rec.Admin && rec.OptionsRight);
    EXPECT_FALSE(rec.LoginRequired);
    EXPECT_TRUE(rec.UserName.isEmpty());
}

TEST_F(UsersWindows, ClosingTheLoginWindowLeavesNobodyLoggedIn) {
    user("KATI", "TITOK", true, true);
    TUserRec rec;
    // Closing the window, rather than accepting it, makes Login return false and grant no rights.
    onNextDialog([](QDialog* d) { d->close(); });
    EXPECT_FALSE(Login(nullptr, rec, true, *accounts, clock));
    EXPECT_FALSE(rec.LoggedIn);
    EXPECT_TRUE(rec.LoginRequired);
    EXPECT_FALSE(rec.Admin || rec.OptionsRight);
}

TEST_F(UsersWindows, PasswordBoxesShowStarsAlsoInsideAStyledOwner) {
    QWidget owner;
    owner.setStyleSheet("QLineEdit { color: black; }");
    // Run once without an owner and once inside an owner whose style sheet restyles line edits.
    // Stars must show in both cases.
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &owner}) {
        TFlogin login(*accounts, clock, parent);
        showActive(&login);
        type(login.euserpw, "abc");
        EXPECT_EQ(login.euserpw->displayText(), "***") << (parent ? "styled owner" : "no owner");
        login.close();
    }
}

// --- TFuser

struct PasswordBoxes {
    // Typed into the password and repeat boxes, followed by the expected visibility of the repeat
    // box and the mismatch label, and whether OK is enabled.
    const char* password;
    const char* repeat;
    bool repeatShown;
    bool mismatchShown;
    bool okEnabled;
};

class UserWindowPasswords : public UsersWindows, public ::testing::WithParamInterface<PasswordBoxes> {};

TEST_P(UserWindowPasswords, RepeatBoxMismatchMessageAndOkFollowTheBoxes) {
    const PasswordBoxes c = GetParam();
    TFuser window(*accounts, 0);
    showActive(&window);
    type(window.euserpw, c.password);
    // The repeat box is typed into only when the password has made it appear.
    if (window.euserpwm->isVisible())
        type(window.euserpwm, c.repeat);
    // Moving focus away from the password box runs its check once more, so the state below is
    // final.
    window.eteljes->setFocus(); // leaving the box checks once more
    EXPECT_EQ(window.euserpwm->isVisible(), c.repeatShown);
    EXPECT_EQ(window.luserpwm->isVisible(), c.repeatShown);
    EXPECT_EQ(window.lblpwe->isVisible(), c.mismatchShown);
    if (c.mismatchShown) {
        EXPECT_EQ(window.lblpwe->text(), Message("m.pwe"));
    }
    EXPECT_EQ(window.btnok->isEnabled(), c.okEnabled);
}

// An empty password needs no repeat and leaves OK enabled. A missing, shorter or different repeat
// shows m.pwe. "abc" and "ABC" count as a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserWindowPasswords,
    ::testing::Values(PasswordBoxes{"", "", false, false, true}, PasswordBoxes{"abc", "", true, true, false},
                      PasswordBoxes{"abc", "ab", true, true, false}, PasswordBoxes{"abc", "abc", true, false, true},
                      PasswordBoxes{"abc", "ABC", true, false, true}, PasswordBoxes{"abc", "abd", true, true, false}));

TEST_F(UsersWindows, UserWindowOpensEmptyForANewUserAndDisablesOkOnEnteringThePassword) {
    TFuser window(*accounts, 0);
    showActive(&window);
    EXPECT_TRUE(window.chkuaktiv->isChecked());
    EXPECT_FALSE(window.chkuadmin->isChecked() || window.chkuopcio->isChecked());
    EXPECT_FALSE(window.euserpwm->isVisible());
    EXPECT_FALSE(window.lblpwe->isVisible());
    EXPECT_TRUE(window.btnok->isEnabled());
    // While the password box has focus, OK is disabled. Leaving it empty enables OK again.
    window.euserpw->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(window.btnok->isEnabled());
    window.eteljes->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window.btnok->isEnabled());
    render(&window, "user.png");
}

TEST_F(UsersWindows, UserWindowSavesANewUserWhoCanThenLogIn) {
    TFuser window(*accounts, 0);
    showActive(&window);
    type(window.eusernev, "uj ember");
    // setText bypasses typing, so the full name keeps its mixed case. The user name and password
    // were typed and are checked in upper case.
    window.eteljes->setText(QString::fromUtf8("Új Ember"));
    type(window.euserpw, "jelszo");
    type(window.euserpwm, "jelszo");
    window.chkuopcio->setChecked(true);
    window.btnokClick();
    ASSERT_EQ(window.result(), QDialog::Accepted) << window.lbluhiba->text().toStdString();
    ASSERT_GT(window.savedId(), 0);
    // The new user can log in as "UJ EMBER" with "JELSZO", and the stored row matches the id the
    // window reports.
    const auto row = accounts->CheckCredentials("UJ EMBER", "JELSZO");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, window.savedId());
    EXPECT_EQ(row->fullName, QString::fromUtf8("Új Ember"));
    EXPECT_TRUE(row->options);
    EXPECT_FALSE(row->admin);
}

TEST_F(UsersWindows, UserWindowShowsAStoredUserAndKeepsHisPasswordWhenTheBoxStaysEmpty) {
    const qint64 id = user("KATI", "TITOK", true, false, true);
    TFuser window(*accounts, id);
    showActive(&window);
    EXPECT_EQ(window.eusernev->text(), "KATI");
    EXPECT_EQ(window.eteljes->text(), "kati");
    EXPECT_TRUE(window.chkuadmin->isChecked());
    EXPECT_FALSE(window.chkuopcio->isChecked());
    EXPECT_TRUE(window.chkuaktiv->isChecked());
    // The password box opens empty, and leaving it empty on save keeps the old password.
    EXPECT_TRUE(window.euserpw->text().isEmpty());
    window.chkuaktiv->setChecked(false);
    window.btnokClick();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.savedId(), id);
    EXPECT_FALSE(accounts->Load(id)->active);
    // Clearing "active" on save makes even the right password fail.
    EXPECT_FALSE(accounts->CheckCredentials("KATI", "TITOK")); // disabled now
    window.chkuaktiv->setChecked(true);
}

TEST_F(UsersWindows, UserWindowRefusesBadInputAndKeepsWhatWasTyped) {
    user("KATI", "TITOK");
    TFuser window(*accounts, 0);
    showActive(&window);
    type(window.eusernev, "kati");
    type(window.euserpw, "x");
    type(window.euserpwm, "x");
    window.btnokClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.lbluhiba->isVisible());
    // A duplicate name is refused with m.userletezik. The typed name stays in the box,
    // upper-cased.
    EXPECT_EQ(window.lbluhiba->text(), FormatText(Message("m.userletezik"), {"KATI"}));
    EXPECT_EQ(window.eusernev->text(), "KATI");
    type(window.eusernev, "");
    window.btnokClick();
    // An empty name is refused with m.usernevures. Only the one user stored at the start exists.
    EXPECT_EQ(window.lbluhiba->text(), Message("m.usernevures"));
    EXPECT_EQ(accounts->List("HU").size(), 1);
}

// --- TFChPW

TEST_F(UsersWindows, PasswordChangeWithAWrongOldPasswordWritesNothing) {
    user("KATI", "TITOK");
    TFChPW window(*accounts, "KATI");
    showActive(&window);
    // The heading names the user whose password is being changed.
    EXPECT_EQ(window.lblcim->text(), FormatText(Message("fchpw.lblcim"), {"KATI"}));
    EXPECT_FALSE(window.lble->isVisible());
    type(window.eold, "rossz");
    type(window.euserpw, "uj");
    type(window.euserpwm, "uj");
    window.btnokClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    // A wrong old password shows m.oldpw, disables OK and leaves the stored password as it was.
    EXPECT_EQ(window.lble->text(), Message("m.oldpw"));
    EXPECT_TRUE(window.lble->isVisible());
    EXPECT_FALSE(window.btnok->isEnabled());
    EXPECT_TRUE(accounts->CheckCredentials("KATI", "TITOK"));
    // The next change in the new boxes gives OK back.
    type(window.euserpwm, "uj");
    EXPECT_TRUE(window.btnok->isEnabled());
    render(&window, "change-password.png");
}

TEST_F(UsersWindows, PasswordChangeRefusesMismatchingNewPasswords) {
    user("KATI", "TITOK");
    TFChPW window(*accounts, "KATI");
    showActive(&window);
    type(window.eold, "titok");
    type(window.euserpw, "egy");
    type(window.euserpwm, "ketto");
    // The mismatch is shown while typing, before OK is pressed. Pressing it anyway writes nothing.
    EXPECT_EQ(window.lble->text(), Message("m.pwe"));
    EXPECT_FALSE(window.btnok->isEnabled());
    window.btnokClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(accounts->CheckCredentials("KATI", "TITOK"));
}

TEST_F(UsersWindows, PasswordChangeWritesTheNewPassword) {
    user("KATI", "TITOK");
    TFChPW window(*accounts, "KATI");
    showActive(&window);
    type(window.eold, "titok");
    type(window.euserpw, "masik");
    type(window.euserpwm, "masik");
    // Return in the repeat box accepts the window. Afterwards only the new password logs in.
    QTest::keyClick(window.euserpwm, Qt::Key_Return);
    ASSERT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.changed());
    EXPECT_FALSE(accounts->CheckCredentials("KATI", "TITOK"));
    EXPECT_TRUE(accounts->CheckCredentials("KATI", "MASIK"));
}

// --- The users tab and the options page

struct TabVisibility {
    // The logged-in user's name and admin flag, and the login switch, followed by the expected
    // visibility of the change-password button, the user group and the user list.
    const char* userName;
    bool admin;
    bool loginRequired;
    bool chpwShown;
    bool groupShown;
    bool listShown;
};

class UsersTabVisibility : public UsersWindows, public ::testing::WithParamInterface<TabVisibility> {};

TEST_P(UsersTabVisibility, FollowsTheUserAndTheSwitch) {
    const TabVisibility c = GetParam();
    UsersTab tab;
    TUserRec rec;
    rec.UserName = c.userName;
    rec.Admin = c.admin;
    rec.LoginRequired = c.loginRequired;
    // The argument gives the record, the accounts, the switch state, a writer for the switch and a
    // language source that always answers "HU".
    tab.Attach({rec, accounts.get(), c.loginRequired, [](bool) {}, [] { return QString("HU"); }});
    tab.show();
    EXPECT_EQ(tab.btnchpw->isVisible(), c.chpwShown);
    EXPECT_EQ(tab.gbfelh->isVisible(), c.groupShown);
    EXPECT_EQ(tab.chklogin->isChecked(), c.loginRequired);
    EXPECT_EQ(tab.pnuser->isVisible(), c.listShown);
}

// When login is required, a non-admin sees only the change-password button, while an admin also
// sees the group and the list.
INSTANTIATE_TEST_SUITE_P(Cases, UsersTabVisibility,
                         ::testing::Values(
                             // Login switched off: every run is administrator and has no user name.
                             TabVisibility{"", true, false, false, true, false},
                             TabVisibility{"KATI", true, true, true, true, true},
                             TabVisibility{"JANOS", false, true, true, false, false}));

TEST_F(UsersWindows, LoginSwitchBoxWritesTheSwitchAndShowsTheList) {
    UsersTab tab;
    TUserRec rec;
    rec.Admin = true;
    QList<bool> written;
    // Every write is recorded. Two clicks must write true and then false, and show and then hide
    // the list.
    tab.Attach({rec, accounts.get(), false, [&](bool on) { written << on; }, [] { return QString("HU"); }});
    tab.show();
    EXPECT_FALSE(tab.pnuser->isVisible());
    tab.chklogin->click();
    EXPECT_TRUE(tab.pnuser->isVisible());
    tab.chklogin->click();
    EXPECT_FALSE(tab.pnuser->isVisible());
    EXPECT_EQ(written, QList<bool>({true, false}));
}

TEST_F(UsersWindows, LoginSwitchThatCannotBeWrittenIsToldAndTheBoxGoesBack) {
    UsersTab tab;
    TUserRec rec;
    rec.Admin = true;
    // A writer that throws makes the box uncheck itself, keeps the list hidden and reports the
    // error once, with the error's text.
    tab.Attach({rec, accounts.get(), false, [](bool) { throw DataFileError("vk.dat is read-only"); },
                [] { return QString("HU"); }});
    tab.show();
    tab.chklogin->click();
    EXPECT_FALSE(tab.chklogin->isChecked());
    EXPECT_FALSE(tab.pnuser->isVisible());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains("vk.dat is read-only"));
}

// Tab walks each window in reading order and ends on its buttons.
TEST_F(UsersWindows, TabWalksEachWindowInReadingOrder) {
    user("KATI", "TITOK");
    const qint64 stored = user("JANOS", "J");
    TFlogin login(*accounts, clock);
    showActive(&login);
    // The last argument is the widget the walk starts from.
    EXPECT_TRUE(TabOrderIs(&login, {"eusernev", "euserpw", "btnok"}, login.eusernev));
    TFuser fresh(*accounts, 0);
    showActive(&fresh);
    EXPECT_TRUE(TabOrderIs(
        &fresh, {"eusernev", "eteljes", "euserpw", "chkuadmin", "chkuopcio", "chkuaktiv", "btnvissza", "btnok"},
        fresh.eusernev));
    TFuser edited(*accounts, stored);
    showActive(&edited);
    EXPECT_TRUE(TabOrderIs(
        &edited, {"eusernev", "eteljes", "euserpw", "chkuadmin", "chkuopcio", "chkuaktiv", "btnvissza", "btnok"},
        edited.eusernev));
    TFChPW change(*accounts, "KATI");
    showActive(&change);
    EXPECT_TRUE(TabOrderIs(&change, {"eold", "euserpw", "euserpwm", "btnok"}, change.eold));
}

// In the list of users the arrows move between the cells and Tab goes on to the buttons.
TEST_F(UsersWindows, TheUsersTabIsWalkedInReadingOrderAndTabLeavesItsGrid) {
    user("ANNA", "A");
    user("ZOLI", "Z");
    UsersTab tab;
    TUserRec rec;
    rec.Admin = true;
    rec.LoginRequired = true;
    rec.UserName = "ANNA";
    tab.Attach({rec, accounts.get(), true, [](bool) {}, [] { return QString("HU"); }});
    showActive(&tab);
    // Opening the table fills the model with the stored users.
    tab.setTableOpen(true);
    ASSERT_EQ(tab.users->rowCount(), 2);
    EXPECT_TRUE(TabOrderIs(&tab, {"btnchpw", "chklogin", "gruser", "btnusermod", "btnusernew"}, tab.btnchpw));
    tab.gruser->setFocus();
    tab.gruser->setCurrentIndex(tab.users->index(0, 0));
    QTest::keyClick(tab.gruser, Qt::Key_Right);
    EXPECT_EQ(tab.gruser->currentIndex(), tab.users->index(0, 1));
    QTest::keyClick(tab.gruser, Qt::Key_Down);
    EXPECT_EQ(tab.gruser->currentIndex(), tab.users->index(1, 1));
    // Tab leaves the grid for the edit button. Shift+Tab comes back to the grid with its current
    // cell still at (1,1).
    QTest::keyClick(tab.gruser, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tab.btnusermod);
    QTest::keyClick(tab.btnusermod, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tab.gruser);
    EXPECT_EQ(tab.gruser->currentIndex(), tab.users->index(1, 1));
}

// The focus mark of every window shows around the controls of these windows' own style sheet too.
TEST_F(UsersWindows, TheFocusMarkShowsOnTheStyledControls) {
    TFlogin login(*accounts, clock);
    showActive(&login);
    for (QWidget* control : {static_cast<QWidget*>(login.eusernev), static_cast<QWidget*>(login.euserpw)}) {
        control->setFocus(Qt::TabFocusReason);
        // Focus is given as a Tab move, which is the case in which the focus mark must show.
        EXPECT_TRUE(ShowsFocusMark(control, AccentColour::Focus)) << control->objectName().toStdString();
    }
    TFuser window(*accounts, 0);
    showActive(&window);
    for (QWidget* control : {static_cast<QWidget*>(window.eteljes), static_cast<QWidget*>(window.chkuadmin),
                             static_cast<QWidget*>(window.btnvissza)}) {
        control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ShowsFocusMark(control, AccentColour::Focus)) << control->objectName().toStdString();
    }
}

TEST_F(UsersWindows, LoginSwitchOfTheDataModuleReachesVkDat) {
    // The switch is written into vk.dat under "dev"/"li" as 1.
    data->SetLoginSwitch(true);
    TDataFile file(site.programFile("vk.dat"));
    EXPECT_EQ(file.readInt("dev", "li", 0), 1);
}

TEST_F(UsersWindows, NewAndEditedUsersGetTheCursor) {
    user("ANNA", "A", true, true);
    const qint64 zoli = user("ZOLI", "Z");
    UsersTab tab;
    TUserRec rec;
    rec.Admin = true;
    rec.LoginRequired = true;
    tab.Attach({rec, accounts.get(), true, [](bool) {}, [] { return QString("HU"); }});
    tab.show();
    tab.setTableOpen(true);
    ASSERT_EQ(tab.users->rowCount(), 2);
    // The list is sorted by name, so ANNA is row 0.
    EXPECT_EQ(tab.users->index(0, 0).data().toString(), "ANNA");

    // Fills in and saves the new-user window that the button opens. BELA is then placed between
    // ANNA and ZOLI at row 1 and selected.
    onNextDialog([](QDialog* d) {
        auto* w = qobject_cast<TFuser*>(d);
        ASSERT_NE(w, nullptr);
        w->eusernev->setText("BELA");
        w->euserpw->setText("B");
        w->euserpwm->setText("B");
        w->btnokClick();
    });
    tab.btnusernewClick();
    ASSERT_EQ(tab.users->rowCount(), 3);
    EXPECT_EQ(tab.gruser->currentIndex().row(), 1);
    EXPECT_EQ(tab.users->index(1, 0).data().toString(), "BELA");

    // Editing the last one renames it; the cursor follows it to its new place.
    tab.gruser->setCurrentIndex(tab.users->index(2, 0));
    onNextDialog([](QDialog* d) {
        auto* w = qobject_cast<TFuser*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->eusernev->text(), "ZOLI");
        w->eusernev->setText("AADAM");
        w->btnokClick();
    });
    tab.btnusermodClick();
    EXPECT_EQ(tab.selectedId(), zoli);
    EXPECT_EQ(tab.gruser->currentIndex().row(), 0);
    // Leaving the options page closes the table.
    tab.setTableOpen(false);
    EXPECT_EQ(tab.users->rowCount(), 0);
}

// A user without the options right gets the password change window, named "fchpw", instead of the
// options page.
TEST_F(UsersWindows, OptionsButtonOpensThePasswordWindowForAUserWithoutTheOptionsRight) {
    show();
    user("JANOS", "TITOK");
    data->user.UserName = "JANOS";
    data->user.OptionsRight = false;
    data->user.Admin = false;
    QString opened;
    onNextDialog([&](QDialog* d) {
        opened = d->objectName();
        d->close();
    });
    window->btnoptionsClick();
    EXPECT_EQ(opened, "fchpw");
    EXPECT_NE(window->currentPage(), "mopt");
}

// The options right opens every tab, starting on the first one. An administrator without that
// right gets only pcoptfelh, enabled and current.
TEST_F(UsersWindows, OptionsPageOpensWholeWithTheRightAndOnlyTheUsersTabForAnAdministrator) {
    show();
    data->user.UserName = "KATI";
    data->user.OptionsRight = true;
    data->user.Admin = false;
    window->btnoptionsClick();
    ASSERT_EQ(window->currentPage(), "mopt");
    QTabWidget* pages = window->options->pcopt;
    EXPECT_EQ(pages->currentIndex(), 0);
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_TRUE(pages->isTabEnabled(i));
    // The page is left so that the next click opens it again with the new rights.
    window->showPage("mlogin");

    data->user.OptionsRight = false;
    data->user.Admin = true;
    window->btnoptionsClick();
    ASSERT_EQ(window->currentPage(), "mopt");
    EXPECT_EQ(pages->currentWidget(), window->options->pcoptfelh);
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->isTabEnabled(i), pages->widget(i) == window->options->pcoptfelh);
}

TEST_F(UsersWindows, TheUsersTabOfTheMainWindowListsUsersOnlyWhileTheOptionsPageIsShown) {
    user("KATI", "TITOK", true, true);
    show();
    UsersTab* tab = window->options->usersTab;
    // The table is filled only while the options page is shown, and emptied once another page is
    // shown.
    EXPECT_FALSE(tab->tableOpen());
    window->btnoptionsClick();
    EXPECT_TRUE(tab->tableOpen());
    EXPECT_EQ(tab->users->rowCount(), 1);
    window->options->pcopt->setCurrentWidget(window->options->pcoptfelh);
    tab->chklogin->click();
    EXPECT_TRUE(tab->pnuser->isVisible());
    // The box writes vk.dat; the running program keeps what it read at start.
    EXPECT_EQ(TDataFile(site.programFile("vk.dat")).readInt("dev", "li", 0), 1);
    // vk.dat now says 1, but the running program's record keeps the value it read at start.
    EXPECT_FALSE(data->user.LoginRequired);
    QApplication::processEvents();
    // The frame around the window counts too.
    window->resize(1000, 660);
    render(window.get(), "users-tab.png");
    window->showPage("mlogin");
    EXPECT_FALSE(tab->tableOpen());
    EXPECT_EQ(tab->users->rowCount(), 0);
}

// --- The start with login switched on

class LoginAtStart : public UsersWindows {
protected:
    // Calls the base SetUp directly, skipping UsersWindows::SetUp, so that vk.dat is written
    // before open() reads the site.
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            // The site asks for login: vk.dat "dev"/"li" = 1 before the start.
            TDataFile file(site.programFile("vk.dat"));
            file.writeInt("dev", "li", 1);
        }
        open();
        accounts = std::make_unique<UserAccounts>(data->dbvk());
    }
};

TEST_F(LoginAtStart, ASuccessfulLoginStartsTheProgramWithTheUsersRights) {
    user("KATI", "TITOK", false, false);
    ASSERT_TRUE(data->LoginSwitch());
    // Prepare shows the login window; the handler fills it in and confirms it.
    onNextDialog([](QDialog* d) {
        auto* login = qobject_cast<TFlogin*>(d);
        ASSERT_NE(login, nullptr);
        login->eusernev->setText("kati");
        login->euserpw->setText("titok");
        render(login, "login.png");
        login->btnokClick();
    });
    window = std::make_unique<Tfmerlegmain>(data.get(), nullptr, clock);
    ASSERT_TRUE(window->Prepare());
    EXPECT_TRUE(data->user.LoggedIn);
    EXPECT_EQ(data->user.UserName, "KATI");
    EXPECT_FALSE(data->user.Admin);
    // A user who is not an administrator sees only the change-password button on the users tab,
    // not the user group.
    EXPECT_FALSE(window->options->usersTab->gbfelh->isVisibleTo(window->options->usersTab));
    EXPECT_TRUE(window->options->usersTab->btnchpw->isVisibleTo(window->options->usersTab));
}

TEST_F(LoginAtStart, TheStatementLogOfTheLogSwitchHoldsNoPassword) {
    // A site upgraded from plain passwords, started with /LOG: the login rehashes the password.
    ExecSql(
        data->vksql(),
        "INSERT INTO TUSER (USERNEV, USERPW, AKTIV, FADMIN, FOPCIO, HIDDEN) VALUES ('REGI', 'NAPRAFORGO', 1, 1, 1, 0)",
        true);
    // The site is reopened with /LOG so that statements are written to vk.log from the start.
    window.reset();
    data.reset();
    data = std::make_unique<TData>(site.programFolder(),
                                   CommandLine(QStringList{"/P:" + site.folder(), "/TMP:" + site.folder(), "/LOG"}),
                                   reporter, clock);
    ASSERT_TRUE(data->Open(IniFile::load(site.settingsPath()), site.settingsPath()));
    accounts = std::make_unique<UserAccounts>(data->dbvk());
    onNextDialog([](QDialog* d) {
        auto* login = qobject_cast<TFlogin*>(d);
        ASSERT_NE(login, nullptr);
        login->eusernev->setText("REGI");
        login->euserpw->setText("NAPRAFORGO");
        login->btnokClick();
    });
    window = std::make_unique<Tfmerlegmain>(data.get(), nullptr, clock);
    ASSERT_TRUE(window->Prepare());
    ASSERT_EQ(data->user.UserName, "REGI");
    ASSERT_TRUE(accounts->ChangePassword("REGI", "NAPRAFORGO", "NAPSUGAR"));

    QFile log(QDir(site.folder()).filePath("vk.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("FROM TUSER WHERE USERNEV=:usernev")) << "the login statement is not logged";
    // The log must hold neither the old nor the new password, nor the prefix that starts an argon2
    // hash.
    for (const char* secret : {"NAPRAFORGO", "NAPSUGAR", "$argon2"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << secret;
}

TEST_F(LoginAtStart, ClosingTheLoginWindowEndsTheStart) {
    // Rejecting the login window makes Prepare fail with nobody logged in.
    onNextDialog([](QDialog* d) { d->reject(); });
    window = std::make_unique<Tfmerlegmain>(data.get(), nullptr, clock);
    EXPECT_FALSE(window->Prepare());
    EXPECT_FALSE(data->user.LoggedIn);
}

} // namespace
} // namespace merleg::test
