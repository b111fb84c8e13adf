// Tfmerlegmain: the program's only top-level window.
#include "ui/main/main_window.h"
#include "ui/dialogs/screen_fit.h"

#include "app/data_module.h"
#include "base/child_process.h"
#include "base/clock.h"
#include "base/program_logs.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/delphi_format.h"
#include "config/help_keywords.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_rules.h"
#include "masterdata/browse_sources.h"
#include "masterdata/user_accounts.h"
#include "reports/list_columns_builder.h"
#include "scale/quality_request.h"
#include "scale/quality_server.h"
#include "scale/scale_module.h"
#include "scale/scale_simulator_port.h"
#include "ui/app/merleg_application.h"
#include "ui/dialogs/custom_message.h"
#include "ui/dialogs/timed_message.h"
#include "ui/dialogs/write_failure.h"
#include "ui/help/user_manual.h"
#include "ui/help_window.h"
#include "ui/main/export_actions.h"
#include "ui/main/filter_grid.h"
#include "ui/main/home_page.h"
#include "ui/main/icons.h"
#include "ui/main/list_page.h"
#include "ui/main/list_printing.h"
#include "ui/main/main_colours.h"
#include "ui/main/options_page.h"
#include "ui/main/settlement_action.h"
#include "ui/main/statistics_printing.h"
#include "ui/main/ticket_printing.h"
#include "ui/main/users_tab.h"
#include "ui/main/weighing_actions.h"
#include "ui/masterdata/change_password_window.h"
#include "ui/masterdata/login_window.h"
#include "ui/masterdata/master_editor_setup.h"
#include "ui/scale/weight_hand_back.h"
#include "ui/scale/weight_label.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"
#include "weighing/audit_trail.h"
#include "weighing/data_queries.h"
#include "weighing/drying_calculation.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {
namespace {

// The program's question dialog as the answerer of the list operations.
class DialogAsker : public QuestionAsker {
public:
    // Holds the window only as the parent of the dialogs it opens; it is never deleted through
    // this pointer.
    explicit DialogAsker(QWidget* owner) : owner_(owner) {}
    // Passes the caption, text, escape result, default button and button list to the program's Ask
    // dialog unchanged and returns its answer, so list operations get the operator's choice
    // without knowing a dialog exists.
    int Ask(const QString& caption, const QString& text, int escapeResult, int defaultButton,
            const QString& buttons) override {
        return merleg::Ask(owner_, caption, text, true, escapeResult, defaultButton, buttons);
    }

private:
    QWidget* owner_;
};

} // namespace

// Builds the window's pages, actions, side bar and status bar. The steps that need the logged-in
// user, the scale settings and the parameter store are left to Prepare, which must run before the
// window is used. The window ends up on the home page, with the parameter controls hidden and the
// texts in the current language.
Tfmerlegmain::Tfmerlegmain(TData* data, Tserial* scale, Clock& clock, QWidget* parent)
    : QMainWindow(parent), data_(data), scale_(scale), clock_(clock), menuItems_(std::make_unique<QObject>()) {
    setObjectName(QStringLiteral("fmerlegmain"));
    setWindowTitle(QStringLiteral("Mérleg"));
    setStyleSheet(MainWindowStyleSheet());
    dialogAsker_ = std::make_unique<DialogAsker>(this);
    weighing_ = std::make_unique<WeighingActions>(*this);
    printing_ = std::make_unique<TicketPrinting>(*this);
    listPrinting_ = std::make_unique<ListPrinting>(*this);
    exports_ = new ExportActions(*this);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Notebook = new QStackedWidget(central);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    home = new HomePage(Notebook);
    // The list and options pages start with the window as parent; addWidget below moves them into
    // Notebook. currentPage compares object names, so these pages must be named "mview" and "mopt"
    // and the home page "mlogin" for the page checks throughout this file to work.
    list = new ListPage(this);
    options = new OptionsPage(this);
    Notebook->addWidget(home);
    Notebook->addWidget(list);
    Notebook->addWidget(options);
    layout->addWidget(Notebook, 1);
    // buildRightPanel creates pnlmain, which is added to the layout next, and lmerleg, which the
    // WeightLabel below wraps, so it must come before both.
    buildActions();
    buildRightPanel();
    layout->addWidget(pnlmain);
    setCentralWidget(central);

    // The status text is no component of its own: it is never translated.
    Status = new QLabel(statusBar());
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Texts from the network and from files land here: never rich text.
    Status->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(Status, 1);
    statusBar()->setSizeGripEnabled(false);

    // The label only shows readings; it is tied to the scale later, in connectScale.
    weightLabel_ = std::make_unique<WeightLabel>(lmerleg);
    // A dialog that took the focus hid the weight; it comes back when the dialog closes, even when the window
    // manager leaves this window inactive.
    new WeightHandBack(this, [this] { activated(true); });
    // Tetlenseg is the list's auto-refresh timer. It comes from the injected Clock, so its timing
    // follows that clock, and only TetlensegIndit starts it from stopped.
    Tetlenseg = clock_.createTimer();
    Tetlenseg->onTimeout([this] { TetlensegTimer(); });

    connect(home->wallpaper, &ClickableLabel::clicked, this, &Tfmerlegmain::btnmainviewClick);
    connect(home->btnhlp, &QToolButton::clicked, this, &Tfmerlegmain::openHelp);
    connect(home->btnhlppdf, &QToolButton::clicked, this, &Tfmerlegmain::openManual);
    connect(home->btnsave, &QToolButton::clicked, this, &Tfmerlegmain::startBackup);
    connect(home->btnEkaer, &QToolButton::clicked, this, &Tfmerlegmain::startEkaer);
    // The export button passes a parameter key to the data module's external-program runner;
    // without a data module the click does nothing.
    connect(home->btnexport, &QToolButton::clicked, this, [this] {
        if (data_)
            data_->RunExternalProgram(QStringLiteral("export.kulsoprogram.parametermenu"));
    });
    // Both stay hidden until Prepare decides: btnEkaer by the prg.ekaer parameter, btnexport by
    // the data module's external timer setting.
    home->btnEkaer->hide();
    home->btnexport->hide();
    mnuDbSel_ = home->MnuDbSel;

    // Creation steps 1 and 2: the home page, the parameter grid hidden, the texts.
    setMinimumSize(821, 541);
    resize(1180, 760);
    // Auto-refresh counts as off until TetlensegIndit is called.
    idle_ = false;
    Notebook->setCurrentWidget(home);
    // No page switch is connected to a signal. Every switch calls pageChanged directly, as here.
    // It needs Status, jobbnote, btnhome and btnoptions, all made above, and it stores home as
    // PrevPage, so the first switch saves no options.
    pageChanged();
    options->ShowParameterControls(false);
    SetMyLanguage();
    InstallHelpKey(this, [this](const QString& text) { setStatusText(text); });
    // An error no action caught still reaches the operator, in the status bar.
    SetUnexpectedErrorNotice([this](const QString& message) {
        setStatusText(FormatText(Message(QStringLiteral("varatlanhiba")), {message}));
    });
}

// The unexpected-error notice and the scale's callbacks capture this, so they are cleared first,
// and the timer is stopped so no refresh fires during teardown. RecordRunStop runs here only when
// closeEvent did not record it. That happens after exitAtOnce, whose close skips closeEvent's
// block.
Tfmerlegmain::~Tfmerlegmain() {
    SetUnexpectedErrorNotice({});
    TetlensegFelfuggeszt();
    if (scale_) {
        scale_->StopScale();
        scale_->OnBarrier = nullptr;
        scale_->OnPacket = nullptr;
    }
    // The weight label is dropped only after StopScale and after the scale's callbacks are
    // cleared.
    weightLabel_.reset();
    // The stop time is recorded while the weighing database is still connected.
    if (data_ && !closed_)
        data_->RecordRunStop();
}

// Builds the dark side bar from top to bottom: the weight box with the position labels and leave
// toggle, the new-ticket button, then a two-page stack. Page 0 holds overview and command for the
// home and options pages; page 1 holds the list type filter and print buttons for the list page.
// Last come the navigation and language grid and the hidden service menu.
void Tfmerlegmain::buildRightPanel() {
    pnlmain = new QWidget(this);
    pnlmain->setObjectName(QStringLiteral("pnlmain"));
    pnlmain->setAttribute(Qt::WA_StyledBackground, true);
    pnlmain->setFixedWidth(kWideSideBar);
    auto* v = new QVBoxLayout(pnlmain);
    v->setContentsMargins(8, 10, 8, 8);
    v->setSpacing(8);

    auto* weight = new QWidget(pnlmain);
    weight->setObjectName(QStringLiteral("pnlweight"));
    weight->setAttribute(Qt::WA_StyledBackground, true);
    auto* w = new QVBoxLayout(weight);
    w->setContentsMargins(6, 10, 6, 10);
    lmerleg = new QLabel(QStringLiteral("-"), weight);
    lmerleg->setObjectName(QStringLiteral("lmerleg"));
    lmerleg->setAlignment(Qt::AlignCenter);
    QFont big = lmerleg->font();
    big.setBold(true);
    lmerleg->setFont(big);
    // fitSideBar runs once here, before any resize event, so lmerleg has its size and minimum
    // height from the start; pnlmain, which it also sets, already exists.
    fitSideBar();
    // The scale module colours the reading; on the dark panel it needs a light background of its own.
    lmerleg->setAutoFillBackground(true);
    QPalette p = lmerleg->palette();
    p.setColor(QPalette::Window, MainWindowColours().weightBackground);
    lmerleg->setPalette(p);
    w->addWidget(lmerleg);
    lpozicio = new QLabel(QStringLiteral("mérési pozícióban"), weight);
    lpozicio->setObjectName(QStringLiteral("lpozicio"));
    lpozicio->setAlignment(Qt::AlignCenter);
    lpozicioNincs = new QLabel(QStringLiteral("nincs mérési pozícióban"), weight);
    lpozicioNincs->setObjectName(QStringLiteral("lpozicioNincs"));
    lpozicioNincs->setAlignment(Qt::AlignCenter);
    lpozicioNincs->setWordWrap(true);
    lpozicio->setWordWrap(true);
    btnTavozhat = new QToolButton(weight);
    btnTavozhat->setObjectName(QStringLiteral("btnTavozhat"));
    btnTavozhat->setToolTip(QStringLiteral("A gépjármű távozhat"));
    btnTavozhat->setIcon(MainIcon(QStringLiteral("leave")));
    btnTavozhat->setIconSize(QSize(32, 32));
    btnTavozhat->setCheckable(true);
    w->addWidget(lpozicio);
    w->addWidget(lpozicioNincs);
    w->addWidget(btnTavozhat, 0, Qt::AlignHCenter);
    // The position labels and the leave toggle appear only through sorompoHndl, which runs only
    // for a scale with a position function.
    lpozicio->hide();
    lpozicioNincs->hide();
    btnTavozhat->hide();
    connect(btnTavozhat, &QToolButton::clicked, this, &Tfmerlegmain::btnTavozhatClick);
    v->addWidget(weight);

    btnmainnew = new QPushButton(QStringLiteral("&Új mérlegjegy"), pnlmain);
    btnmainnew->setObjectName(QStringLiteral("btnmainnew"));
    // The filter lets a right click on this button offer a full clone in eventFilter instead of
    // acting as a plain click.
    btnmainnew->installEventFilter(this);
    connect(btnmainnew, &QPushButton::clicked, this, &Tfmerlegmain::btnmainnewClick);
    v->addWidget(btnmainnew);

    jobbnote = new QStackedWidget(pnlmain);
    jobbnote->setObjectName(QStringLiteral("jobbnote"));
    auto* pageLogin = new QWidget(jobbnote);
    pageLogin->setObjectName(QStringLiteral("jobbmlogin"));
    auto* l = new QVBoxLayout(pageLogin);
    l->setContentsMargins(0, 0, 0, 0);
    btnmainview = new QPushButton(QStringLiteral("&Áttekintés"), pageLogin);
    btnmainview->setObjectName(QStringLiteral("btnmainview"));
    connect(btnmainview, &QPushButton::clicked, this, &Tfmerlegmain::btnmainviewClick);
    runBtn = new QPushButton(QStringLiteral("Parancs futtatása"), pageLogin);
    runBtn->setObjectName(QStringLiteral("runBtn"));
    runBtn->hide();
    connect(runBtn, &QPushButton::clicked, this, &Tfmerlegmain::runBtnClick);
    l->addWidget(btnmainview);
    l->addWidget(runBtn);
    l->addStretch(1);
    jobbnote->addWidget(pageLogin);

    auto* pageView = new QWidget(jobbnote);
    pageView->setObjectName(QStringLiteral("jobbmview"));
    auto* lv = new QVBoxLayout(pageView);
    lv->setContentsMargins(0, 0, 0, 0);
    rgtipus = new QGroupBox(QStringLiteral("Típus"), pageView);
    rgtipus->setObjectName(QStringLiteral("rgtipus"));
    auto* types = new QVBoxLayout(rgtipus);
    rgtipusButtons = new QButtonGroup(rgtipus);
    const char* items[] = {"lezáratlan", "befejezett", "törölt"};
    // Button ids 0, 1 and 2 are the open, closed and deleted list states. SetMyLanguage retitles
    // them in the same order from the mainlistaszuro message.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(items[i]), rgtipus);
        rgtipusButtons->addButton(r, i);
        types->addWidget(r);
    }
    // Exactly one type is always checked, starting with the open tickets.
    rgtipusButtons->button(0)->setChecked(true);
    TabStopOnCheckedButton(rgtipusButtons);
    // Any click on a type, even on the one already checked, reruns the list filter.
    connect(rgtipusButtons, &QButtonGroup::idClicked, this, [this] { list->btnfilterClick(); });
    lv->addWidget(rgtipus);
    // Each button made by this helper gets notAvailable as a placeholder handler. Buttons that
    // have a real action drop that connection before the real one is made, or both would run on
    // each click.
    auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), pageView);
        b->setObjectName(QString::fromLatin1(name));
        lv->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { notAvailable(b->text()); });
    };
    button(btnvprint, "btnvprint", "forgalom");
    button(btnvprint2, "btnvprint2", "szárítás");
    for (QPushButton* b : {btnvprint, btnvprint2})
        disconnect(b, &QPushButton::clicked, this, nullptr);
    connect(btnvprint, &QPushButton::clicked, this, [this] { listPrinting_->btnvprintClick(); });
    connect(btnvprint2, &QPushButton::clicked, this, [this] { listPrinting_->btnvprint2Click(); });
    button(btnelsz, "btnelsz", "elszámolás");
    // Removes every connection from btnelsz to the window, the placeholder included, before
    // SettlementSheetAction is created with the window.
    btnelsz->disconnect(this);
    new SettlementSheetAction(*this);
    button(btnstat, "btnstat", "statisztika");
    disconnect(btnstat, &QPushButton::clicked, this, nullptr);
    connect(btnstat, &QPushButton::clicked, this, [this] { OpenStatistics(*this); });
    btnvprintmas = new QPushButton(QStringLiteral("egyéb"), pageView);
    btnvprintmas->setObjectName(QStringLiteral("btnvprintmas"));
    lv->addWidget(btnvprintmas);
    MenuPrint = new QMenu(btnvprintmas);
    MenuPrint->setObjectName(QStringLiteral("MenuPrint"));
    // Opening the print menu counts as activity and pushes the next auto-refresh back by a full
    // interval.
    connect(btnvprintmas, &QPushButton::clicked, this, [this] {
        NemTetlen();
        MenuPrint->popup(btnvprintmas->mapToGlobal(QPoint(0, btnvprintmas->height())));
    });
    button(btnAuto, "btnAuto", "auto mód");
    disconnect(btnAuto, &QPushButton::clicked, this, nullptr);
    connect(btnAuto, &QPushButton::clicked, this, &Tfmerlegmain::btnAutoClick);
    lv->addStretch(1);
    jobbnote->addWidget(pageView);
    v->addWidget(jobbnote, 1);

    auto* pnllang = new QWidget(pnlmain);
    pnllang->setObjectName(QStringLiteral("pnllang"));
    auto* lang = new QGridLayout(pnllang);
    lang->setContentsMargins(0, 0, 0, 0);
    // Icons are tinted light grey for the dark panel. The language flags are given a wider 34×24
    // size afterwards.
    auto tool = [&](QToolButton*& b, const char* name, const char* icon, const char* hint, int row, int column) {
        b = new QToolButton(pnllang);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MainIcon(QString::fromLatin1(icon), QColor(0xcf, 0xd8, 0xdc)));
        b->setIconSize(QSize(30, 30));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        lang->addWidget(b, row, column, Qt::AlignCenter);
    };
    tool(btnhome, "btnhome", "home", "Kezdőlap", 0, 0);
    tool(btnoptions, "btnoptions", "options", "Beállítások", 0, 1);
    tool(btnexit, "btnexit", "exit", "kilépés a programból", 0, 2);
    tool(btlanghu, "btlanghu", "flag-hu", "Magyar", 1, 0);
    tool(btlangro, "btlangro", "flag-ro", "Română", 1, 1);
    tool(btlangen, "btlangen", "flag-en", "English", 1, 2);
    for (QToolButton* b : {btlanghu, btlangro, btlangen})
        b->setIconSize(QSize(34, 24));
    v->addWidget(pnllang);
    // The page buttons stay pressed while their page is shown.
    btnhome->setCheckable(true);
    btnoptions->setCheckable(true);
    connect(btnhome, &QToolButton::clicked, this, [this] {
        showPage(QStringLiteral("mlogin"));
        markPageButtons();
    });
    connect(btnoptions, &QToolButton::clicked, this, [this] {
        btnoptionsClick();
        markPageButtons();
    });
    connect(btnexit, &QToolButton::clicked, this, &QWidget::close);
    // The language is the last two letters of the button's name.
    for (QToolButton* b : {btlanghu, btlangro, btlangen})
        connect(b, &QToolButton::clicked, this, [this, b] { btlangClick(b->objectName().right(2)); });
    // Shift plus right click on these two buttons is caught in eventFilter for the quick exit and
    // the service menu.
    btnexit->installEventFilter(this);
    btnoptions->installEventFilter(this);
    buildServiceMenu();
}

// Every action belongs to the window with WindowShortcut context, so its key works from any page
// while the window is active, even when the matching button is hidden.
void Tfmerlegmain::buildActions() {
    auto action = [&](QAction*& a, const char* name, const char* caption, const QKeySequence& key) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    };
    action(acviewjav, "acviewjav", "Javítás", QKeySequence(Qt::Key_F4));
    action(acnew, "acnew", "Új mérlegjegy", QKeySequence(Qt::Key_Insert));
    action(acdel, "acdel", "Törlés", QKeySequence(Qt::Key_Delete));
    action(acmjprint, "acmjprint", "Nyomtatás", QKeySequence(Qt::Key_F7));
    action(acmjfilter, "acmjfilter", "Keresés", QKeySequence(Qt::Key_F3));
    action(acmjbtto, "acmjbtto", "Bruttó mérlegelés", QKeySequence(Qt::CTRL | Qt::Key_B));
    action(acmjtara, "acmjtara", "Tára mérlegelés", QKeySequence(Qt::CTRL | Qt::Key_T));
    // levonás% has no key; Prepare disables it.
    action(avizszemet, "avizszemet", "levonás%", QKeySequence());
    connect(acviewjav, &QAction::triggered, this, [this] { list->btnmeditClick(); });
    connect(acnew, &QAction::triggered, this, &Tfmerlegmain::btnmainnewClick);
    connect(acdel, &QAction::triggered, this, [this] { list->btnmdelClick(); });
    connect(acmjfilter, &QAction::triggered, this, [this] { list->btnfilterClick(); });
    connect(acmjprint, &QAction::triggered, this, [this] { weighing_->btnprintClick(); });
    // Gross and tare weighing of the selected open ticket; they also work while the buttons are hidden.
    connect(acmjbtto, &QAction::triggered, this, [this] { weighing_->btnbttoClick(); });
    connect(acmjtara, &QAction::triggered, this, [this] { weighing_->btntaraClick(); });
    connect(avizszemet, &QAction::triggered, this, [this] { exports_->avizszemetExecute(); });
}

void Tfmerlegmain::buildServiceMenu() {
    MenuSrv = new QMenu(this);
    MenuSrv->setObjectName(QStringLiteral("MenuSrv"));
    // The text gets its on/off suffix from SetMyLanguage, and again each time the service menu is
    // opened.
    mnuseriallog = MenuSrv->addAction(QStringLiteral("Soros  log"));
    mnuseriallog->setObjectName(QStringLiteral("mnuseriallog"));
    connect(mnuseriallog, &QAction::triggered, this, [this] {
        if (!scale_)
            return;
        // After the request, Logging() is read back, so the status-bar hook follows the scale's
        // resulting state rather than the request.
        scale_->SetLogging(2);
        // While the serial log runs, every received packet shows in the status bar.
        if (scale_->Logging())
            scale_->OnPacket = [this](Tserial&, const QString& packet) { setStatusText(packet); };
        else
            scale_->OnPacket = nullptr;
    });
    // The three entries are told apart by object name: recalculation goes to the weighing actions,
    // the two imports to the export actions.
    for (const auto& [name, caption] :
         {std::pair{"mnuacrecalc", "Terményszárítás újrakalkulálása"}, std::pair{"mnuacimport", "Adatimport"},
          std::pair{"mnuacvkimport", "VK Import"}}) {
        QAction* a = MenuSrv->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (a->objectName() == QLatin1String("mnuacrecalc"))
            connect(a, &QAction::triggered, this, [this] { weighing_->acrecalcExecute(); });
        else if (a->objectName() == QLatin1String("mnuacimport"))
            connect(a, &QAction::triggered, this, [this] { exports_->acimportExecute(); });
        else
            connect(a, &QAction::triggered, this, [this] { exports_->acvkimportExecute(); });
    }
}

// When asker_ is set, it answers every question instead of the dialog. Code that stores the result
// of asker() keeps whichever one was active at that call.
QuestionAsker& Tfmerlegmain::asker() {
    return asker_ ? *asker_ : *dialogAsker_;
}

void Tfmerlegmain::placeOnScreen() {
    FitToScreenOnce(this);
}

// Runs the start-up steps that need the data module, in a fixed order. It returns false, after
// which the window is not usable, when there is no data module, when the login is abandoned, or
// when the database or program version check fails. Otherwise it ends by starting the network
// services.
bool Tfmerlegmain::Prepare() {
    if (!data_)
        return false;
    // Step 3: the extra filter controls.
    list->CreateExtraFilterControls(data_->queries().extraFields());

    // Step 4: the login; closing its window without a successful login ends the program.
    accounts_ = std::make_unique<UserAccounts>(data_->dbvk());
    if (!Login(this, data_->user, data_->LoginSwitch(), *accounts_, clock_))
        return false;
    // Every ticket change of the run is recorded under this user.
    SetCurrentAuditActor(ActorOfRun(data_->user, WorkstationName()));
    // Step 5: the users tab by the rights of the user.
    TData* data = data_;
    // The setter captures the data pointer rather than the window, so the users tab writes the
    // login switch straight to the data module.
    options->usersTab->Attach({data_->user, accounts_.get(), data_->user.LoginRequired,
                               [data](bool on) { data->SetLoginSwitch(on); }, [] { return Messages().language(); }});
    // Example: prg.ekaer "1" shows the button; "0" or an empty value hides it.
    home->btnEkaer->setVisible(GetParam(QStringLiteral("prg.ekaer"), QStringLiteral("0")) != QLatin1String("0") &&
                               !GetParam(QStringLiteral("prg.ekaer"), QStringLiteral("0")).isEmpty());

    // Steps 6, 7, 9 and 20: the list, its filter and the stock remarks.
    browse_ = std::make_unique<BrowseSources>(data_->dbmerleg());
    // RegisterMasterEditors receives asker() as it stands now.
    RegisterMasterEditors(*data_, *browse_, scale_, asker());
    list->Prepare();
    // Step 8.
    browse_->articles().setColumnVisible(QStringLiteral("TARVESZT"),
                                         GetParam(QStringLiteral("elsz.tarolasiveszteseg")) == QLatin1String("1"));

    // Step 10: the scale.
    if (scale_) {
        scale_->LoadSettings(data_->settings(), QStringLiteral("merleg"));
        // With no indicator, the gross and tare buttons are hidden and the scale is never started;
        // the Ctrl+B and Ctrl+T actions remain.
        const bool none = scale_->IndicatorType() == kNoScale;
        list->btnbtto->setVisible(!none);
        list->btntara->setVisible(!none);
        if (!none)
            connectScale();
    }

    // Step 14: scaling and the command button.
    ScaleWindow(this);
    runBtn->setVisible(!GetParam(QStringLiteral("export.ikp-parancs")).isEmpty());
    // isVisibleTo reads the button's own flag, which is right before the window is shown.
    if (runBtn->isVisibleTo(this))
        runBtn->setText(GetParam(QStringLiteral("export.ikp-gombnev")));

    // Step 15: the version checks.
    switch (data_->CheckVersions()) {
    case TData::VersionCheck::DatabaseVersionMismatch:
        QMessageBox::critical(this, windowTitle(), BarsToLines(Message(QStringLiteral("errregdbase"))));
        return false;
    case TData::VersionCheck::ProgramTooOld:
        QMessageBox::critical(this, windowTitle(), BarsToLines(Message(QStringLiteral("errregprg"))));
        return false;
    case TData::VersionCheck::Ok:
        break;
    }

    // Steps 16 to 18: grain drying, export, statistics and automatic weighing.
    const QString drying = GetParam(QStringLiteral("prg.termenyszaritas"), QStringLiteral("1"));
    // The value is read as a number. Example: "1" shows the drying total, the drying print and the
    // settlement; "2" shows the first two only; "0" hides all three.
    const bool dryingOn = StrToFloatLoose(drying) > 0;
    list->lsumtiszta->setVisible(dryingOn);
    btnvprint2->setVisible(dryingOn);
    // The drying print, settlement, levonás% and statistics all start disabled here.
    btnvprint2->setEnabled(false);
    btnelsz->setVisible(StrToFloatLoose(drying) == 1);
    btnelsz->setEnabled(false);
    avizszemet->setEnabled(false);
    list->btnvizszemet->hide();
    home->btnexport->setVisible(data_->externalTimerEnabled());
    btnstat->setEnabled(false);
    bool remote = false;
    // A prg.tavvezerles value that cannot be read as a boolean counts as off.
    try {
        remote = GetParamBool(QStringLiteral("prg.tavvezerles"), QStringLiteral("0"));
    } catch (const ConversionError&) {
        remote = false;
    }
    // Example: an automerlegel.kuszob of "3000", which is also the default, shows auto mode. "0"
    // shows it only when remote control is on.
    btnAuto->setVisible(
        StrToIntDigits(data_->settings().value(QStringLiteral("merleg"), QStringLiteral("automerlegel.kuszob"),
                                               QStringLiteral("3000"))) > 0 ||
        remote);

    // Step 19: the ticket logo and signatory of the options page.
    options->LoadOptionValues();

    // Steps 21 and 22: the print menu and the database menu.
    buildPrintMenu();
    buildDatabaseMenu();

    // The supplier and the picture of the home page. A damaged vk.lgo leaves the program's own banner and is
    // told in the status bar; without a vk.lgo there is simply no picture.
    QString unreadable;
    home->setSupplier(data_->SupplierText());
    const QString picturesPath = QDir(data_->ProgramFolder).filePath(QStringLiteral("vk.lgo"));
    if (QFileInfo::exists(picturesPath)) {
        try {
            TDataFile pictures(picturesPath);
            // Only the first key of the "pic" section is used. A key with no bytes, or bytes that
            // are not an image, leaves the banner unchanged without a message.
            const QStringList keys = pictures.listKeys(QStringLiteral("pic"));
            if (!keys.isEmpty())
                if (const auto bytes = pictures.readBytes(QStringLiteral("pic"), keys.first())) {
                    QPixmap picture;
                    if (picture.loadFromData(*bytes))
                        home->setPicture(picture);
                }
        } catch (const DataFileError& e) {
            unreadable =
                FormatText(Message(QStringLiteral("fajlolvasashiba")), {picturesPath, QString::fromUtf8(e.what())});
            WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("DataFileError"), QStringLiteral("Tfmerlegmain"));
        }
    }
    // Runs again now that the Prepare-time widgets and menus exist, so they get translated texts.
    // It comes before the unreadable-picture message because SetMyLanguage overwrites the status
    // bar.
    SetMyLanguage();
    if (!unreadable.isEmpty())
        setStatusText(unreadable);
    // Last, so that the status bar keeps a server that did not start.
    startNetServices();
    return true;
}

// Can be run more than once. The database button is shown only when there is at least one company
// name.
void Tfmerlegmain::buildDatabaseMenu() {
    const QStringList names = data_ ? data_->DatabaseNames() : QStringList();
    home->btnDbSel->setVisible(!names.isEmpty());
    mnuDbSel_->clear();
    // QMenu::clear deletes only actions the menu owns. These are owned by menuItems_, so they are
    // found by their mnudbsel prefix and deleted here.
    for (QAction* old : menuItems_->findChildren<QAction*>(QRegularExpression(QStringLiteral("^mnudbsel"))))
        delete old;
    for (int i = 0; i < names.size(); ++i) {
        // The company names are shown as they are, never translated.
        auto* item = new QAction(names.at(i), menuItems_.get());
        item->setObjectName(QStringLiteral("mnudbsel%1").arg(i));
        mnuDbSel_->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, item] { SwitchDatabase(item->text().remove(QLatin1Char('&'))); });
    }
}

// Rebuilds the "other" print menu: the delivery note first when prt.szallev is set, then the
// stored lists from the deflistak file, then the two CSV exports.
void Tfmerlegmain::buildPrintMenu() {
    MenuPrint->clear();
    std::vector<PrintedListEntry> items;
    if (data_)
        items = ReadPrintedListCatalogue(ReadFileText(data_->mkSQL(), QStringLiteral("deflistak")).value_or(QString()));
    if (!GetParam(QStringLiteral("prt.szallev")).trimmed().isEmpty())
        items.insert(items.begin(),
                     {QStringLiteral("_szallitolevelnyomtat_"), Message(QStringLiteral("szallevnyomtat"))});
    QString lastKey;
    for (const auto& [key, name] : items) {
        // The "forgalom" list is left out here; the side bar has its own forgalom button.
        if (key == QLatin1String("forgalom"))
            continue;
        // A list saved without a name is still offered, under its key.
        auto* a = new QAction(name.isEmpty() ? key : name, menuItems_.get());
        // The object name "mnuol" plus the key carries the list's key to btnvprintmylistClick.
        a->setObjectName(QStringLiteral("mnuol") + key);
        if (key == QLatin1String("_szallitolevelnyomtat_"))
            connect(a, &QAction::triggered, this, [this] { weighing_->printDeliveryNote(); });
        else
            connect(a, &QAction::triggered, this,
                    [this, a] { listPrinting_->btnvprintmylistClick(a->objectName(), a->text()); });
        MenuPrint->addAction(a);
        if (key == QLatin1String("_szallitolevelnyomtat_"))
            MenuPrint->addSeparator();
        lastKey = key;
    }
    // Separators: one after the delivery note, and one before the CSV entries unless the last
    // entry was the delivery note. Example: only the delivery note gives a single separator; no
    // entries give none.
    if (!lastKey.isEmpty() && lastKey != QLatin1String("_szallitolevelnyomtat_"))
        MenuPrint->addSeparator();
    for (const auto& [name, caption] :
         {std::pair{"mnulisttocsv", "Lista CSV-be"}, std::pair{"mnualltocsv", "Minden tétel CSV-be"}}) {
        // These are owned by MenuPrint, so the clear() at the next rebuild deletes them.
        auto* a = new QAction(QString::fromUtf8(caption), MenuPrint);
        a->setObjectName(QString::fromLatin1(name));
        if (a->objectName() == QLatin1String("mnulisttocsv"))
            connect(a, &QAction::triggered, this, [this] { exports_->aclisttocsvExecute(); });
        else
            connect(a, &QAction::triggered, this, [this] { exports_->acalltocsvExecute(); });
        MenuPrint->addAction(a);
    }
}

// Switches to another company's weighing database. Refresh is stopped and the list closed before
// the switch. A failed switch ends the application with exit code 1.
void Tfmerlegmain::SwitchDatabase(const QString& name) {
    if (!data_)
        return;
    TetlensegFelfuggeszt();
    data_->queries().list().close();
    const bool ok = data_->SwitchDatabase(name, [this](const QString& text) { setStatusText(text); });
    if (!ok) {
        QCoreApplication::exit(1);
        return;
    }
    QString caption = windowTitle();
    // Example: "Mérleg – A" switched to B is cut at the dash, trailing spaces are dropped, and it
    // becomes "Mérleg – B". company_ keeps B for SetMyLanguage.
    const int dash = caption.indexOf(QChar(0x2013));
    if (dash >= 0)
        caption = caption.left(dash);
    while (caption.endsWith(QLatin1Char(' ')))
        caption.chop(1);
    setWindowTitle(caption + QStringLiteral(" \u2013 ") + name);
    company_ = name;
    // The other company's extra fields give the list its columns. When they cannot be read, the list goes on
    // without extra columns (never with the previous company's) and the operator is told why.
    try {
        data_->queries().Build(data_->mkSQL(), data_->params(), data_->messages());
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("cegmezohiba"), {name, e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
    }
    // The filter is reapplied for the new queries. Only the list page is requeried now.
    list->SetFilter();
    if (currentPage() == QLatin1String("mview"))
        Requery(0);
}

QString Tfmerlegmain::currentPage() const {
    QWidget* page = Notebook->currentWidget();
    return page ? page->objectName() : QString();
}

// Any name other than "mview" or "mopt" shows the home page. A request for the page already shown
// returns early, so pageChanged, and with it the options save, never runs twice.
void Tfmerlegmain::showPage(const QString& name) {
    QWidget* page = name == QLatin1String("mview")  ? static_cast<QWidget*>(list)
                    : name == QLatin1String("mopt") ? static_cast<QWidget*>(options)
                                                    : static_cast<QWidget*>(home);
    if (Notebook->currentWidget() == page)
        return;
    Notebook->setCurrentWidget(page);
    pageChanged();
}

void Tfmerlegmain::pageChanged() {
    const QString page = currentPage();
    // An administrator without the options right sees only the users tab: nothing of the others is written back.
    if (PrevPage == QLatin1String("mopt") && page != QLatin1String("mopt") && data_ && data_->user.OptionsRight)
        options->saveopciok();
    // Page 1 of the side-bar stack goes with the list page; the home and options pages both use
    // page 0.
    jobbnote->setCurrentIndex(page == QLatin1String("mview") ? 1 : 0);
    if (page == QLatin1String("mview"))
        setStatusText(QString());
    else
        setStatusText(Message(QStringLiteral("verzio")) + QLatin1Char(' ') + FullVersion());
    options->ShowParameterControls(page == QLatin1String("mopt"));
    markPageButtons();
    PrevPage = page;
    // The users table is open only while the options page is shown.
    options->usersTab->setTableOpen(page == QLatin1String("mopt"));
    SetHelpKeyword(Notebook, NotebookPageKeyword(NotebookHelpKeywords(), page));
}

void Tfmerlegmain::markPageButtons() {
    const QString page = currentPage();
    btnhome->setChecked(page == QLatin1String("mlogin"));
    btnoptions->setChecked(page == QLatin1String("mopt"));
}

// Example: with a 10 pt application font, the weight is 25 pt in the wide side bar and 20 pt in
// the narrow one; the label is always 12 px taller than a line.
void Tfmerlegmain::fitSideBar() {
    // A small screen gives the pages the room: the side bar and its weight narrow.
    const bool narrow = width() < kNarrowWindow;
    pnlmain->setFixedWidth(narrow ? kNarrowSideBar : kWideSideBar);
    QFont big = lmerleg->font();
    big.setPointSizeF(QApplication::font().pointSizeF() * (narrow ? 2.0 : 2.5));
    lmerleg->setFont(big);
    lmerleg->setMinimumHeight(lmerleg->fontMetrics().height() + 12);
}

void Tfmerlegmain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitSideBar();
}

QString Tfmerlegmain::pageHelpKeyword() const {
    return HelpKeyword(Notebook);
}

void Tfmerlegmain::btnmainviewClick() {
    showPage(QStringLiteral("mview"));
    Requery(0);
}

void Tfmerlegmain::btnoptionsClick() {
    // Without a data module, the options page opens with no rights check.
    if (!data_ || OptionsPageOpens(data_->user)) {
        showPage(QStringLiteral("mopt"));
        options->showFirstTab();
        // An administrator without the options right sees the users tab only.
        if (data_)
            ApplyOptionsRights(options->pcopt, options->pcoptfelh, data_->user);
        return;
    }
    // Without the right the button changes the own password instead; only a logged-in user name has one.
    if (accounts_ && !data_->user.UserName.isEmpty()) {
        TetlensegFelfuggeszt();
        ChangePassword(this, *accounts_, data_->user.UserName);
        TetlensegIndit();
    }
}

void Tfmerlegmain::Requery(int merlegid) {
    list->Requery(merlegid);
}

// idle_ becomes true on any page, but the timer runs only while the list page is shown. An
// interval of 0 or less stops the timer.
void Tfmerlegmain::TetlensegIndit() {
    idle_ = true;
    if (currentPage() != QLatin1String("mview"))
        return;
    const int ms = RefreshIntervalMs(GetParam(QStringLiteral("attekint.frissit"), QStringLiteral("0")));
    if (ms > 0)
        Tetlenseg->start(ms);
    else
        Tetlenseg->stop();
}

void Tfmerlegmain::TetlensegFelfuggeszt() {
    Tetlenseg->stop();
    idle_ = false;
}

// Activity restarts a running timer with the same interval. Example: with 30 s and activity at
// second 20, the next refresh comes at second 50. A stopped timer stays stopped.
void Tfmerlegmain::NemTetlen() {
    if (Tetlenseg->isActive()) {
        const int interval = Tetlenseg->interval();
        Tetlenseg->stop();
        Tetlenseg->start(interval);
    }
}

// Requeries with the current ticket, so the selection survives the refresh.
void Tfmerlegmain::TetlensegTimer() {
    if (currentPage() == QLatin1String("mview"))
        Requery(list->currentTicket());
}

bool Tfmerlegmain::refreshTimerActive() const {
    return Tetlenseg->isActive();
}

int Tfmerlegmain::refreshInterval() const {
    return Tetlenseg->interval();
}

// Loads the messages for the given code from the system and weighing databases that are open. If
// the load fails, the language in use is loaded again and the failure is reported; the window
// texts are then left as they were.
void Tfmerlegmain::btlangClick(const QString& code) {
    if (data_) {
        auto load = [this](const QString& language) {
            data_->messages().SetLanguage(language, data_->dbvk().isOpen() ? &data_->vksql() : nullptr,
                                          data_->dbmerleg().isOpen() ? &data_->mkSQL() : nullptr);
        };
        const QString previous = data_->messages().language();
        try {
            load(code);
        } catch (const fb::Error& e) {
            // A half-loaded table would show keys instead of texts: the language in use is read back.
            try {
                load(previous);
            } catch (const fb::Error&) {
            }
            ReportActionFailure(this, QStringLiteral("olvasashiba"), {e.message()}, e.message(),
                                QStringLiteral("fb::Error"), this);
            return;
        }
    } else {
        Messages().setLanguageCode(code);
    }
    SetMyLanguage();
}

// Reapplies the interface language to everything the window shows: locale, captions, list filter
// types, page texts, list columns, browse titles, status text, the service menu item, the command
// button and the help keyword.
void Tfmerlegmain::SetMyLanguage() {
    // Numbers, dates and the calendars of every window follow the interface language; windows made later
    // take the default, the ones already standing are told here.
    const QLocale locale = UiLocale();
    QLocale::setDefault(locale);
    setLocale(locale);
    TranslateWindow(this, QStringLiteral("fmain"));
    // The chosen company stays in the caption.
    if (!company_.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" \u2013 ") + company_);
    const QStringList types = Message(QStringLiteral("mainlistaszuro")).split(QLatin1Char('|'));
    for (int i = 0; i < 3 && i < types.size(); ++i)
        rgtipusButtons->button(i)->setText(types.at(i));
    list->retranslate();
    options->retranslate();
    if (data_) {
        DataQueries& q = data_->queries();
        // The current ticket is noted before the columns are rebuilt. The list is requeried only
        // if it was open and is on screen.
        const int current = list->currentTicket();
        const bool open = q.list().isOpen();
        q.list().setColumns(WeighingListColumns(q.extraFields(), !q.mintaszam().isEmpty(), Messages()));
        if (open && currentPage() == QLatin1String("mview"))
            Requery(current);
    }
    if (browse_)
        browse_->retitle();
    if (currentPage() == QLatin1String("mview"))
        setStatusText(QString());
    else
        setStatusText(Message(QStringLiteral("verzio")) + QLatin1Char(' ') + FullVersion());
    const bool logging = scale_ && scale_->Logging();
    mnuseriallog->setText(Message(QStringLiteral("fmain.mnuseriallog")) + OnOffText(!logging));
    if (data_ && !GetParam(QStringLiteral("export.ikp-parancs")).isEmpty())
        runBtn->setText(GetParam(QStringLiteral("export.ikp-gombnev")));
    SetHelpFile(this);
    SetHelpKeyword(Notebook, NotebookPageKeyword(NotebookHelpKeywords(), currentPage()));
}

// The text is kept even before Status exists, so statusText always returns the last text set.
void Tfmerlegmain::setStatusText(const QString& text) {
    statusText_ = text;
    if (Status)
        Status->setText(text);
}

QString Tfmerlegmain::statusText() const {
    return statusText_;
}

// Accelerator marks are removed from the button text before it is put into the "not available"
// message.
void Tfmerlegmain::notAvailable(const QString& what) {
    setStatusText(FormatText(Message(QStringLiteral("nemelerheto")), {WithoutAccelerators(what)}));
}

// The position labels stay hidden until the first barrier report. Barrier reports are hooked up
// only for scales with a position function. The simulator, when present, is retried after the
// scale starts.
void Tfmerlegmain::connectScale() {
    if (!scale_)
        return;
    lpozicio->hide();
    lpozicioNincs->hide();
    if (scale_->HasPositionFunction())
        scale_->OnBarrier = [this](Tserial&) { sorompoHndl(); };
    weightLabel_->AttachTo(*scale_);
    scale_->StartScale();
    if (comSim_)
        comSim_->Retry();
}

// Leaving the position also unchecks the leave toggle, so it starts released for the next vehicle.
void Tfmerlegmain::sorompoHndl() {
    if (!scale_)
        return;
    const bool in = scale_->InPosition();
    lpozicio->setVisible(in);
    lpozicioNincs->setVisible(!in);
    btnTavozhat->setVisible(in);
    if (!in)
        btnTavozhat->setChecked(false);
}

// A click on a checked toggle would uncheck it, so it is forced back on. It stays pressed until
// sorompoHndl sees the vehicle out of position. A failure to signal is shown in the status bar.
void Tfmerlegmain::btnTavozhatClick() {
    btnTavozhat->setChecked(true);
    if (!scale_)
        return;
    try {
        scale_->SetMayLeave(true);
    } catch (const std::exception& e) {
        setStatusText(QString::fromUtf8(e.what()));
    }
}

// While another window is active, the weight and position labels are hidden. On activation, the
// weight returns and, for scales with a position function, the position labels are rebuilt from
// the scale.
void Tfmerlegmain::activated(bool active) {
    if (!active) {
        lpozicio->hide();
        lpozicioNincs->hide();
        lmerleg->hide();
        return;
    }
    lmerleg->show();
    if (scale_ && scale_->HasPositionFunction())
        sorompoHndl();
}

void Tfmerlegmain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        activated(isActiveWindow());
    QMainWindow::changeEvent(event);
}

// Only mouse releases are handled. Shift plus right click on exit quits without the closing
// command. Shift plus right click on options opens the service menu. A right click on the
// new-ticket button, on the list page with at least one row, offers a full clone. A handled event
// returns true, so the button does not also see a click.
bool Tfmerlegmain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool shiftRight = mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ShiftModifier);
        if (watched == btnexit && shiftRight) {
            exitAtOnce();
            return true;
        }
        if (watched == btnoptions && shiftRight) {
            const bool logging = scale_ && scale_->Logging();
            mnuseriallog->setText(Message(QStringLiteral("fmain.mnuseriallog")) + OnOffText(!logging));
            MenuSrv->popup(mouse->globalPosition().toPoint());
            return true;
        }
        if (watched == btnmainnew && mouse->button() == Qt::RightButton && currentPage() == QLatin1String("mview") &&
            list->rowCount() > 0) {
            weighing_->fullCloneOffer();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The process is started detached with the program folder as its working directory, so it outlives
// the window.
void Tfmerlegmain::startDetached(const QString& program, const QStringList& arguments) {
    // A missing program fails silently.
    if (!QFileInfo::exists(program))
        return;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(data_ ? data_->ProgramFolder : QCoreApplication::applicationDirPath());
    PrepareChildProcess(process);
    process.startDetached();
}

void Tfmerlegmain::startEkaer() {
    QString program = GetParam(QStringLiteral("prg.ekaer-exe"));
    if (program.isEmpty())
        return;
    if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\')) && data_)
        program = QDir(data_->ProgramFolder).filePath(program);
    startDetached(program, {});
}

// Both databases are closed for the backup tool and reopened afterwards. Each is reopened from the
// name in use before, or from its settings alias when that was empty. If reopening fails, the
// application exits with code 1.
void Tfmerlegmain::startBackup() {
    const QString folder = data_ ? data_->ProgramFolder : QCoreApplication::applicationDirPath();
    const QString program = QDir(folder).filePath(QStringLiteral("merleg-backup"));
    if (!QFileInfo::exists(program)) {
        // The click must answer, also where the backup tool was left out of the program folder.
        QMessageBox::information(
            this, WithoutAccelerators(Message(QStringLiteral("fmain.btnsave.hint"))),
            BarsToLines(FormatText(Message(QStringLiteral("mentes.kulon")), {QDir::toNativeSeparators(program)})));
        return;
    }
    if (!data_)
        return;
    TetlensegFelfuggeszt();
    // The embedded engine lets one process at a time open a database file, and the backup reads both; the
    // weighing database is backed up as it is open now (a company chosen from the menu included).
    const QString weighing = data_->dbmerleg().databaseName();
    const QString system = data_->dbvk().databaseName();
    shutdownDatabase();
    data_->vksql().close();
    data_->dbvk().close();
    // Example: without prg.mentesmegtart the tool gets /KEEP:14. /MERLEG is added only when a
    // weighing database was open.
    QStringList arguments{QStringLiteral("/P:") + QFileInfo(data_->SettingsFolder).absoluteFilePath(),
                          QStringLiteral("/KEEP:%1").arg(GetParamInt(QStringLiteral("prg.mentesmegtart"), 14))};
    if (!weighing.isEmpty())
        arguments << QStringLiteral("/MERLEG:") + weighing;
    // The program and the built arguments are shell-quoted; the site's extra arguments are
    // appended without quoting.
    QString command = ShellQuoted(program);
    for (const QString& argument : arguments)
        command += QLatin1Char(' ') + ShellQuoted(argument);
    // Extra arguments of the site, as they stand.
    const QString extra = GetParam(QStringLiteral("prg.biztonsagimentes")).trimmed();
    if (!extra.isEmpty())
        command += QLatin1Char(' ') + extra;
    // 0 seconds: the window waits for OK, so the operator reads the sizes or the failure.
    RunTimedCommand(this, WithoutAccelerators(Message(QStringLiteral("fmain.btnsave.hint"))),
                    Message(QStringLiteral("mentes.fut")), 0, folder, command, clock_);
    data_->OpenDatabase(data_->dbvk(),
                        system.isEmpty()
                            ? data_->settings().value(QStringLiteral("prg"), QStringLiteral("vkalias"),
                                                      QDir(data_->DataFolder).filePath(QStringLiteral("vk.fdb")))
                            : system);
    data_->OpenDatabase(data_->dbmerleg(),
                        weighing.isEmpty()
                            ? data_->settings().value(QStringLiteral("prg"), QStringLiteral("merlegalias"),
                                                      QDir(data_->DataFolder).filePath(QStringLiteral("merleg.fdb")))
                            : weighing);
    if (data_->OpenFailed) {
        QCoreApplication::exit(1);
        return;
    }
    if (currentPage() == QLatin1String("mview"))
        Requery(0);
}

void Tfmerlegmain::openHelp() {
    // Any error text from the help viewer is shown in the status bar.
    const QString error = ShowHelpFile(this, HelpFile(this), QString());
    if (!error.isEmpty())
        setStatusText(error);
}

void Tfmerlegmain::openManual() {
    const QString folder = data_ ? data_->ProgramFolder : HelpProgramFolder();
    OpenUserManual(this, UserManualPath(folder, Messages().language()));
}

// The list is closed first, then the query object, then the connection. The caller reopens the
// connection.
void Tfmerlegmain::shutdownDatabase() {
    // Nothing of the list may outlive the connection it reads from.
    data_->queries().list().close();
    data_->mkSQL().close();
    data_->dbmerleg().close();
}

// The weighing database is closed while the command runs and is reopened from the merlegalias
// setting, not from the company chosen in the menu. If reopening fails, the application exits with
// code 1.
void Tfmerlegmain::runBtnClick() {
    if (!data_)
        return;
    TetlensegFelfuggeszt();
    shutdownDatabase();
    const QString command = GetParam(QStringLiteral("export.ikp-parancs"));
    if (!command.isEmpty())
        RunTimedCommand(this, GetParam(QStringLiteral("export.ikp-formcim")),
                        GetParam(QStringLiteral("export.ikp-uzenet")), GetParamInt(QStringLiteral("export.ikp-ido"), 0),
                        GetParam(QStringLiteral("export.ikp-dir")), command, clock_);
    data_->OpenDatabase(data_->dbmerleg(),
                        data_->settings().value(QStringLiteral("prg"), QStringLiteral("merlegalias"),
                                                QDir(data_->DataFolder).filePath(QStringLiteral("merleg.fdb"))));
    if (data_->OpenFailed) {
        QCoreApplication::exit(1);
        return;
    }
    if (currentPage() == QLatin1String("mview"))
        Requery(0);
}

// The flag makes closeEvent skip the stop record, the database shutdown and the closing command;
// the destructor then records the stop.
void Tfmerlegmain::exitAtOnce() {
    skipClosingCommand_ = true;
    close();
}

// closed_ makes the stop record, the database shutdown and the closing command run once, even if
// close is requested again. The closing command waits 10 seconds unless export.zkp-ido says
// otherwise. The close is always accepted.
void Tfmerlegmain::closeEvent(QCloseEvent* event) {
    TetlensegFelfuggeszt();
    if (!closed_ && !skipClosingCommand_ && data_) {
        closed_ = true;
        data_->RecordRunStop();
        shutdownDatabase();
        const QString command = GetParam(QStringLiteral("export.zkp-parancs"));
        if (!command.isEmpty())
            RunTimedCommand(this, GetParam(QStringLiteral("export.zkp-formcim")),
                            GetParam(QStringLiteral("export.zkp-uzenet")),
                            GetParamInt(QStringLiteral("export.zkp-ido"), 10),
                            GetParam(QStringLiteral("export.zkp-dir")), command, clock_);
    }
    event->accept();
}

} // namespace merleg
