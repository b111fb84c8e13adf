// Tfmerlegmain: the program's only top-level window.
#include "ui/main_window.h"

#include "app/data_module.h"
#include "app/text_utils.h"
#include "ui/window_scaling.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace merleg {

// Builds the window around one button whose menu lists the databases; the menu stays empty until
// Prepare calls buildDatabaseMenu, and the button only opens it.
Tfmerlegmain::Tfmerlegmain(TData& data, QWidget* parent) : QMainWindow(parent), data_(data) {
    setObjectName(QStringLiteral("fmerlegmain"));
    setWindowTitle(QStringLiteral("Mérleg"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    btnDbSel_ = new QPushButton(QStringLiteral("Adatbázis választása"), central);
    btnDbSel_->setObjectName(QStringLiteral("btnDbSel"));
    mnuDbSel_ = new QMenu(btnDbSel_);
    mnuDbSel_->setObjectName(QStringLiteral("MnuDbSel"));
    // The menu opens at the button's lower-left corner, converted to screen coordinates so it
    // appears directly under the button.
    connect(btnDbSel_, &QPushButton::clicked, this,
            [this] { mnuDbSel_->popup(btnDbSel_->mapToGlobal(QPoint(0, btnDbSel_->height()))); });
    layout->addWidget(btnDbSel_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    setCentralWidget(central);
    // The first call to statusBar() creates the bar, so SwitchDatabase's progress messages have
    // somewhere to appear.
    statusBar();
    resize(1024, 700);
    ScaleWindow(this);
}

// closed_ makes sure the stop time is recorded only once: if closeEvent already ran, it recorded
// the time there and the destructor skips it.
Tfmerlegmain::~Tfmerlegmain() {
    // The stop time is recorded while the weighing database is still connected.
    if (!closed_)
        data_.RecordRunStop();
}

// The user record is reset first. With the login switch off, every right is granted; with it on,
// the method returns false. After that, either version mismatch also returns false, so the menu is
// built only when every check has passed.
bool Tfmerlegmain::Prepare() {
    TUserRec& user = data_.user;
    user = TUserRec{};
    user.LoginRequired = data_.LoginSwitch();
    if (!user.LoginRequired) {
        user.LoggedIn = user.Admin = user.OptionsRight = true;
    } else {
        // The login window arrives with the users' part of the program.
        QMessageBox::critical(this, QStringLiteral("Mérleg"),
                              QStringLiteral("Login is switched on but not available in this version."));
        return false;
    }
    switch (data_.CheckVersions()) {
    case TData::VersionCheck::DatabaseVersionMismatch:
        QMessageBox::critical(this, windowTitle(), BarsToLines(Message(QStringLiteral("errregdbase"))));
        return false;
    case TData::VersionCheck::ProgramTooOld:
        QMessageBox::critical(this, windowTitle(), BarsToLines(Message(QStringLiteral("errregprg"))));
        return false;
    case TData::VersionCheck::Ok:
        break;
    }
    buildDatabaseMenu();
    return true;
}

void Tfmerlegmain::buildDatabaseMenu() {
    const QStringList names = data_.DatabaseNames();
    // With no database names the button is hidden and the menu stays empty.
    btnDbSel_->setVisible(!names.isEmpty());
    // Clearing first keeps a repeated call from adding the names twice.
    mnuDbSel_->clear();
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = mnuDbSel_->addAction(names.at(i));
        // The object names follow the list position: mnudbsel0, mnudbsel1, and so on.
        item->setObjectName(QStringLiteral("mnudbsel%1").arg(i));
        // The text is read when the item fires, and every '&' is removed from it, so "Test&1" is
        // passed on as "Test1".
        connect(item, &QAction::triggered, this, [this, item] { SwitchDatabase(item->text().remove(QLatin1Char('&'))); });
    }
}

void Tfmerlegmain::SwitchDatabase(const QString& name) {
    // Each progress text from the switch is shown in the status bar; a failed switch ends the
    // event loop with exit code 1 and leaves the title unchanged.
    const bool ok = data_.SwitchDatabase(name, [this](const QString& text) { statusBar()->showMessage(text); });
    if (!ok) {
        QCoreApplication::exit(1);
        return;
    }
    // The title is cut at its first en dash and trailing spaces are trimmed before " – name" is
    // added, so switching from "Mérleg – A" to B gives "Mérleg – B" rather than a growing chain.
    QString caption = windowTitle();
    const int dash = caption.indexOf(QChar(0x2013));
    if (dash >= 0)
        caption = caption.left(dash);
    while (caption.endsWith(QLatin1Char(' ')))
        caption.chop(1);
    setWindowTitle(caption + QStringLiteral(" \u2013 ") + name);
}

void Tfmerlegmain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        // closed_ is set before anything else, so the destructor does not record the stop again;
        // the close itself is always accepted.
        closed_ = true;
        data_.RecordRunStop();
        data_.mkSQL().close();
        data_.dbmerleg().close();
    }
    event->accept();
}

} // namespace merleg
