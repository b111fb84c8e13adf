// UsersTab: the "felhasználók" tab of the options page: the own password change, the login switch and, for
// an administrator, the list of users with their edit and new buttons.
#pragma once

#include "base/user_record.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace merleg {

class UserAccounts;

class UsersTab : public QWidget {
    Q_OBJECT
public:
    explicit UsersTab(QWidget* parent = nullptr);
    ~UsersTab() override;

    // What the tab works with: the run's user, the users' table, the login switch and its writer (which
    // throws DataFileError when vk.dat cannot be written), and the interface language for sorting.
    struct Context {
        TUserRec user;
        UserAccounts* accounts = nullptr;
        bool loginSwitch = false;
        std::function<void(bool)> setLoginSwitch;
        std::function<QString()> language;
    };
    // Step 5 of the main window's creation: chklogin, pnuser, gbfelh and btnchpw by the user's rights.
    void Attach(Context context);

    // The user table is open only while the options page is shown.
    void setTableOpen(bool open);
    bool tableOpen() const { return open_; }
    // Re-reads the users and puts the cursor on id (the first row when id is not listed).
    void reloadUsers(qint64 id);
    // The identifier of the selected user; 0 when none.
    qint64 selectedId() const;
    void retranslate();

    void chkloginClick(bool checked);
    void btnusermodClick();
    void btnusernewClick();
    void btnchpwClick();

    QPushButton* btnchpw = nullptr;
    QGroupBox* gbfelh = nullptr;
    QCheckBox* chklogin = nullptr;
    QWidget* pnuser = nullptr;
    QTableView* gruser = nullptr;
    QPushButton* btnusermod = nullptr;
    QPushButton* btnusernew = nullptr;
    QStandardItemModel* users = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Context context_;
    bool open_ = false;
};

// The rights on the options page: without the options right only the users tab opens (for an
// administrator); the page is left on an open tab.
void ApplyOptionsRights(QTabWidget* pages, QWidget* usersPage, const TUserRec& user);
// Whether the options page opens at all for the user (the options right or the administrator right).
bool OptionsPageOpens(const TUserRec& user);

} // namespace merleg
