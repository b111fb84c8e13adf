// UsersTab: the users tab of the options page.
#include "ui/main/users_tab.h"

#include "base/keyed_record_file.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "masterdata/user_accounts.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/change_password_window.h"
#include "ui/masterdata/credential_edit.h"
#include "ui/masterdata/user_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace merleg {

// The password button goes on top, then the group with the login box and the panel of grid and
// buttons. The connections and retranslate come last, once the model the header labels go into
// exists.
UsersTab::UsersTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userstab"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnchpw = new QPushButton(QStringLiteral("jelszavam megváltoztatása"), this);
    btnchpw->setObjectName(QStringLiteral("btnchpw"));
    top->addWidget(btnchpw);
    top->addStretch(1);
    layout->addLayout(top);

    gbfelh = new QGroupBox(QStringLiteral("Felhasználók"), this);
    gbfelh->setObjectName(QStringLiteral("gbfelh"));
    auto* group = new QVBoxLayout(gbfelh);
    chklogin = new QCheckBox(QStringLiteral("felhasználó-azonosítás indításkor"), gbfelh);
    chklogin->setObjectName(QStringLiteral("chklogin"));
    group->addWidget(chklogin);
    pnuser = new QWidget(gbfelh);
    pnuser->setObjectName(QStringLiteral("pnuser"));
    auto* panel = new QHBoxLayout(pnuser);
    panel->setContentsMargins(0, 0, 0, 0);
    gruser = new QTableView(pnuser);
    gruser->setObjectName(QStringLiteral("gruser"));
    gruser->setSelectionBehavior(QAbstractItemView::SelectRows);
    gruser->setSelectionMode(QAbstractItemView::SingleSelection);
    gruser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move inside the grid, Tab leaves it.
    gruser->setTabKeyNavigation(false);
    gruser->verticalHeader()->hide();
    gruser->setMinimumWidth(300);
    // Two columns: column 0 holds the name, with the user's id in Qt::UserRole, and column 1 holds
    // the active mark.
    users = new QStandardItemModel(0, 2, this);
    gruser->setModel(users);
    // The name takes the width; the active mark keeps a narrow column of its own.
    gruser->horizontalHeader()->setStretchLastSection(false);
    gruser->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gruser->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The filter lets eventFilter catch Return and Enter on the grid.
    gruser->installEventFilter(this);
    panel->addWidget(gruser, 1);
    auto* buttons = new QVBoxLayout;
    btnusermod = new QPushButton(QStringLiteral("módosítás"), pnuser);
    btnusermod->setObjectName(QStringLiteral("btnusermod"));
    btnusernew = new QPushButton(QStringLiteral("új"), pnuser);
    btnusernew->setObjectName(QStringLiteral("btnusernew"));
    buttons->addWidget(btnusermod);
    buttons->addWidget(btnusernew);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    group->addWidget(pnuser, 1);
    layout->addWidget(gbfelh, 1);
    setTabOrder(btnchpw, chklogin);
    setTabOrder(chklogin, gruser);
    setTabOrder(gruser, btnusermod);
    setTabOrder(btnusermod, btnusernew);
    MarkFocus(this);

    connect(btnchpw, &QPushButton::clicked, this, &UsersTab::btnchpwClick);
    connect(chklogin, &QCheckBox::clicked, this, &UsersTab::chkloginClick);
    connect(btnusermod, &QPushButton::clicked, this, &UsersTab::btnusermodClick);
    connect(btnusernew, &QPushButton::clicked, this, &UsersTab::btnusernewClick);
    connect(gruser, &QTableView::doubleClicked, this, &UsersTab::btnusermodClick);
    retranslate();
}

UsersTab::~UsersTab() = default;

void UsersTab::Attach(Context context) {
    context_ = std::move(context);
    const TUserRec& user = context_.user;
    {
        // The blocker keeps setChecked from emitting signals while the box takes the stored value.
        const QSignalBlocker block(chklogin);
        chklogin->setChecked(user.LoginRequired);
    }
    // The panel follows the box and the group shows only for an administrator. The password button
    // hides when the user name is empty.
    pnuser->setVisible(chklogin->isChecked());
    gbfelh->setVisible(user.Admin);
    btnchpw->setVisible(!user.UserName.isEmpty());
}

void UsersTab::retranslate() {
    users->setHorizontalHeaderLabels({MessageOr(QStringLiteral("tuser.usernev"), QStringLiteral("USERNEV")),
                                      MessageOr(QStringLiteral("tuser.aktiv"), QStringLiteral("AKTIV"))});
}

void UsersTab::setTableOpen(bool open) {
    // Calling with the current state does nothing, so repeated page switches do not re-read the
    // table.
    if (open == open_)
        return;
    open_ = open;
    // Opening reads the users and keeps the cursor on the user selected before, or on the first
    // row when there was none. Closing just empties the model.
    if (open)
        reloadUsers(selectedId());
    else
        users->removeRows(0, users->rowCount());
}

void UsersTab::reloadUsers(qint64 id) {
    users->removeRows(0, users->rowCount());
    // Without the accounts table, or for a non-administrator, the grid stays empty.
    if (!context_.accounts || !context_.user.Admin)
        return;
    QList<UserRow> rows;
    try {
        // The language call is optional; without it List gets an empty string.
        rows = context_.accounts->List(context_.language ? context_.language() : QString());
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    }
    // The cursor goes to the first row unless a row carries id. For example, ids 7, 9 and 12 with
    // id 9 give row 1, and with id 5 give row 0. An empty list sets no cursor.
    int current = rows.isEmpty() ? -1 : 0;
    for (const UserRow& row : rows) {
        auto* name = new QStandardItem(row.name);
        name->setData(row.id, Qt::UserRole);
        name->setToolTip(row.fullName);
        auto* active = new QStandardItem;
        active->setCheckable(false);
        // The mark is shown through the check-state role, but the flags leave out
        // ItemIsUserCheckable, so it cannot be ticked in the grid.
        active->setData(row.active ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        active->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (row.id == id)
            current = users->rowCount();
        users->appendRow({name, active});
    }
    if (current >= 0)
        gruser->setCurrentIndex(users->index(current, 0));
}

qint64 UsersTab::selectedId() const {
    // The id is read from column 0 of the current row, whichever column holds the cursor.
    const QModelIndex index = gruser->currentIndex();
    return index.isValid() ? users->index(index.row(), 0).data(Qt::UserRole).toLongLong() : 0;
}

void UsersTab::chkloginClick(bool checked) {
    // Without a writer nothing is stored and the box keeps the clicked state.
    try {
        if (context_.setLoginSwitch)
            context_.setLoginSwitch(checked);
    } catch (const DataFileError& e) {
        // A failed write puts the box back without emitting signals, then the failure is shown.
        const QSignalBlocker block(chklogin);
        chklogin->setChecked(!checked);
        ReportActionFailure(this, QStringLiteral("m.loginkapcsolo"), {QString::fromUtf8(e.what())},
                            QString::fromUtf8(e.what()), QStringLiteral("DataFileError"), this);
    }
    // The switch takes effect at the next start; the list follows the box at once.
    pnuser->setVisible(chklogin->isChecked());
}

void UsersTab::btnusermodClick() {
    // With no selection (id 0) or no accounts table, nothing happens.
    const qint64 id = selectedId();
    if (!context_.accounts || id == 0)
        return;
    // EditUser returns the saved user's id, or 0 when nothing was saved; in both cases the cursor
    // stays on the edited user.
    const qint64 saved = EditUser(this, *context_.accounts, id);
    reloadUsers(saved ? saved : id);
}

void UsersTab::btnusernewClick() {
    if (!context_.accounts)
        return;
    const qint64 before = selectedId();
    // After a save the cursor moves to the new user, otherwise back to the one selected before.
    const qint64 saved = EditUser(this, *context_.accounts, 0);
    reloadUsers(saved ? saved : before);
}

void UsersTab::btnchpwClick() {
    // Only the run's own user name is passed to the password window.
    if (context_.accounts)
        ChangePassword(this, *context_.accounts, context_.user.UserName);
}

bool UsersTab::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the list edits the selected user.
    if (watched == gruser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnusermodClick();
            // Returning true swallows the key, so the view does not also handle it; other keys go
            // on as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool OptionsPageOpens(const TUserRec& user) {
    return user.OptionsRight || user.Admin;
}

void ApplyOptionsRights(QTabWidget* pages, QWidget* usersPage, const TUserRec& user) {
    // A tab is enabled when the user has the options right or when it is the users tab. Without
    // the right, only the users tab stays enabled.
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabEnabled(i, user.OptionsRight || pages->widget(i) == usersPage);
    // If that disabled the shown tab, the page switches to the users tab.
    if (!pages->isTabEnabled(pages->currentIndex()))
        pages->setCurrentWidget(usersPage);
}

} // namespace merleg
