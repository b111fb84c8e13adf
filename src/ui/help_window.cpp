// The program's help window: the HTML help of the current language, opened at a help keyword.
#include "ui/help_window.h"

#include "config/delphi_format.h"
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/help/user_manual.h"
#include "ui/window_translation.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// A QPointer, so it turns null when the help window deletes itself on close.
QPointer<THelpWindow> g_help;

// The icon comes from the parent's style; auto-raise shows the button flat until the mouse is over
// it.
QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// A separate top-level window with a parent, deleted when it is closed.
THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("fhelp"));
    setWindowTitle(QStringLiteral("Súgó"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnback = toolButton(this, "btnback", QStyle::SP_ArrowBack, QStringLiteral("Vissza"));
    btnforward = toolButton(this, "btnforward", QStyle::SP_ArrowForward, QStringLiteral("Előre"));
    btncontents = toolButton(this, "btncontents", QStyle::SP_DirHomeIcon, QStringLiteral("Tartalom"));
    btnmanual = toolButton(this, "btnmanual", QStyle::SP_FileDialogDetailedView, QStringLiteral("Kézikönyv (PDF)"));
    for (QToolButton* b : {btnback, btnforward, btncontents, btnmanual})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // Links to outside addresses go to the desktop instead of being loaded into the help browser.
    browser->setOpenExternalLinks(true);
    layout->addWidget(browser, 1);
    btnclose = new QPushButton(QStringLiteral("Bezár"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    layout->addWidget(btnclose, 0, Qt::AlignRight);

    // Back and forward start disabled and then follow the browser's history, which has nothing to
    // go to at first.
    btnback->setEnabled(false);
    btnforward->setEnabled(false);
    connect(btnback, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(btnforward, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, btnback, &QToolButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, btnforward, &QToolButton::setEnabled);
    // Reopens the last help file given to openTopic, without a keyword.
    connect(btncontents, &QToolButton::clicked, this, [this] { openTopic(helpFile_, QString()); });
    // OpenUserManual tells the operator about problems itself, so its result is not used here.
    connect(btnmanual, &QToolButton::clicked, this,
            [this] { OpenUserManual(this, UserManualPath(HelpProgramFolder(), Messages().language())); });
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);
    resize(720, 560);
    TranslateWindow(this, QStringLiteral("fhelp"));
    FitToScreen(this);
}

// The file is kept so the contents button can return to it.
void THelpWindow::openTopic(const QString& helpFile, const QString& keyword) {
    helpFile_ = helpFile;
    browser->setSource(HelpTopicUrl(helpFile, keyword));
}

THelpWindow* CurrentHelpWindow() {
    return g_help.data();
}

// An empty or missing help file returns the message naming it, and no window is opened; otherwise
// an empty text means the help is shown.
QString ShowHelpFile(QWidget* parent, const QString& helpFile, const QString& keyword) {
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
        return FormatText(Message(QStringLiteral("sugo.nincs")), {helpFile});
    QWidget* owner = parent ? parent->window() : nullptr;
    // As with the PDF viewer, a help window over another owner is closed and made again over this
    // one.
    if (g_help && g_help->parentWidget() != owner) {
        g_help->close(); // deletes itself; a window under another modal dialog could not be used
        g_help = nullptr;
    }
    if (!g_help)
        g_help = new THelpWindow(owner);
    g_help->openTopic(helpFile, keyword);
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
    return {};
}

// A null widget shows nothing and reports no problem.
QString ShowHelp(QWidget* widget) {
    if (!widget)
        return {};
    return ShowHelpFile(widget, HelpFile(widget), EffectiveHelpKeyword(widget));
}

// F1 works anywhere in the window; the focused widget gives the keyword only when it lies in this
// window, otherwise the window does.
void InstallHelpKey(QWidget* window, std::function<void(const QString&)> status) {
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, [window, status] {
        QWidget* focus = QApplication::focusWidget();
        const QString problem = ShowHelp(focus && focus->window() == window ? focus : window);
        // A problem goes to status only when a status function was given; otherwise it is dropped.
        if (!problem.isEmpty() && status)
            status(problem);
    });
}

} // namespace merleg
