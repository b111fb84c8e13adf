// Tfmerlegmain: the program's only top-level window: the home, list and options pages, the right-hand panel
// with the live weight, the status bar, the keyboard shortcuts and the list's refresh timer.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace merleg {

class BrowseSources;
class ExportActions;
class ArticleDryingSource;
class Clock;
class HomePage;
class QualityRequestHandler;
class QualityServer;
class ScaleSimulatorPort;
class ListPage;
class OptionsPage;
class QuestionAsker;
class TData;
class Timer;
class Tserial;
class WeighingActions;
class TicketPrinting;
class ListPrinting;
class UserAccounts;
class WeightLabel;
struct TicketWindowContext;
struct TicketViewContext;

class Tfmerlegmain : public QMainWindow {
    Q_OBJECT
public:
    // The side bar's widths; below kNarrowWindow the narrow one.
    static constexpr int kWideSideBar = 210;
    static constexpr int kNarrowSideBar = 176;
    static constexpr int kNarrowWindow = 1200;

    // Without a data module the window is only built (its look and its texts); every operation that needs
    // the databases then does nothing.
    Tfmerlegmain(TData* data, Tserial* scale, Clock& clock, QWidget* parent = nullptr);
    ~Tfmerlegmain() override;

    // The creation steps that need the databases: login, list filter, scale, version checks, menus. False
    // when the program must terminate.
    // On a small screen the window opens within the free area instead of running past its edges; once, so
    // that a size the operator chooses later stays.
    void placeOnScreen();
    bool Prepare();
    void SwitchDatabase(const QString& name);

    // Pages: "mlogin", "mview", "mopt".
    QString currentPage() const;
    void showPage(const QString& name);
    QString PrevPage;
    QString pageHelpKeyword() const;

    // The list and the refresh timer.
    void Requery(int merlegid = 0);
    void TetlensegIndit();
    void TetlensegFelfuggeszt();
    void NemTetlen();
    void TetlensegTimer();
    bool Idle() const { return idle_; }
    bool refreshTimerActive() const;
    int refreshInterval() const;

    // Language buttons: the interface language by code ("hu", "en", "ro"), then SetMyLanguage.
    void btlangClick(const QString& code);
    void SetMyLanguage();

    // Operations of later parts of the program: a status-bar text says they are not available yet.
    void notAvailable(const QString& what);
    // The ticket window (ticket_actions.cpp): a ticket by id, or 0 for a new one; true when the ticket
    // was closed afterwards. The window's saved id is kept in lastTicketId().
    bool MerlegjegyEdit(int merlegid);
    // The read-only view of a ticket with its snapshots (ticket_actions.cpp).
    void MerlegjegyView(int merlegid);
    TicketViewContext ticketViewContext();
    void btnmainnewClick();
    // After the ticket window: the list refreshed on the ticket.
    void afterTicketWindow(int merlegid);
    int lastTicketId() const { return lastTicketId_; }
    // What the ticket window works with: the databases, look-ups, scale, questions and status bar.
    TicketWindowContext ticketWindowContext();
    void btnmainviewClick();
    void btnoptionsClick();
    void connectScale();
    void sorompoHndl();
    void btnTavozhatClick();
    // "auto mód": the automatic and remote-controlled weighing window (auto_actions.cpp).
    void btnAutoClick();
    void runBtnClick();
    void exitAtOnce();

    void setStatusText(const QString& text);
    // Where messages of other programs ("SM|") go while a window with a message memo is open; an empty
    // function detaches it and they go to the status bar again.
    void SetMessageMemo(std::function<void(const QString&)> sink);
    // Shows a message of another program and, while the list waits idle, refreshes it.
    void ShowNetMessage(const QString& text);
    // The quality-data server while it listens, and the weight's second port.
    QualityServer* qualityServer() const { return qualityServer_.get(); }
    ScaleSimulatorPort* comSim() const { return comSim_.get(); }
    QString statusText() const;
    // Questions of the list operations (tests put a scripted answerer here; null: the question dialog).
    void setAsker(QuestionAsker* asker) { asker_ = asker; }
    QuestionAsker& asker();

    TData* data() const { return data_; }
    Tserial* scale() const { return scale_; }
    Clock& clock() const { return clock_; }
    BrowseSources* browseSources() const { return browse_.get(); }
    // The weighing operations on the selected ticket (quick weighing, closing, clones, printing).
    WeighingActions& weighing() { return *weighing_; }
    TicketPrinting& printing() { return *printing_; }
    // The list printouts: traffic, drying and user-defined lists.
    ListPrinting& listPrinting() { return *listPrinting_; }
    // Exports, script imports and the group moisture/impurity setting.
    ExportActions& exports() { return *exports_; }

    // Components.
    QStackedWidget* Notebook = nullptr;
    QWidget* pnlmain = nullptr;
    QStackedWidget* jobbnote = nullptr;
    QLabel* Status = nullptr;
    QLabel* lmerleg = nullptr;
    QLabel* lpozicio = nullptr;
    QLabel* lpozicioNincs = nullptr;
    QToolButton* btnTavozhat = nullptr;
    QPushButton* btnmainnew = nullptr;
    QPushButton* btnmainview = nullptr;
    QPushButton* runBtn = nullptr;
    QGroupBox* rgtipus = nullptr;
    QButtonGroup* rgtipusButtons = nullptr;
    QPushButton* btnvprint = nullptr;
    QPushButton* btnvprint2 = nullptr;
    QPushButton* btnelsz = nullptr;
    QPushButton* btnstat = nullptr;
    QPushButton* btnvprintmas = nullptr;
    QPushButton* btnAuto = nullptr;
    QMenu* MenuPrint = nullptr;
    QMenu* MenuSrv = nullptr;
    QAction* mnuseriallog = nullptr;
    QToolButton* btnhome = nullptr;
    QToolButton* btnoptions = nullptr;
    QToolButton* btnexit = nullptr;
    QToolButton* btlanghu = nullptr;
    QToolButton* btlangro = nullptr;
    QToolButton* btlangen = nullptr;
    QAction* acviewjav = nullptr;
    QAction* acnew = nullptr;
    QAction* acdel = nullptr;
    QAction* acmjprint = nullptr;
    QAction* acmjfilter = nullptr;
    QAction* acmjbtto = nullptr;
    QAction* acmjtara = nullptr;
    QAction* avizszemet = nullptr;
    HomePage* home = nullptr;
    ListPage* list = nullptr;
    OptionsPage* options = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRightPanel();
    void buildActions();
    void buildServiceMenu();
    void buildDatabaseMenu();
    void buildPrintMenu();
    void pageChanged();
    void markPageButtons();
    void fitSideBar();
    void translateRightPanel();
    void activated(bool active);
    void startDetached(const QString& program, const QStringList& arguments);
    void openHelp();
    void openManual();
    void startBackup();
    void startEkaer();
    void shutdownDatabase();
    // The quality-data server ([net]) and the weight's second port ([merlsim]) (net_services.cpp).
    void startNetServices();

    TData* data_;
    Tserial* scale_;
    Clock& clock_;
    std::unique_ptr<Timer> Tetlenseg;
    std::unique_ptr<WeightLabel> weightLabel_;
    std::unique_ptr<BrowseSources> browse_;
    std::unique_ptr<WeighingActions> weighing_;
    std::unique_ptr<TicketPrinting> printing_;
    std::unique_ptr<ListPrinting> listPrinting_;
    ExportActions* exports_ = nullptr;   // a child of the window
    std::unique_ptr<QObject> menuItems_; // items of the data-driven menus, kept out of the translation walk
    std::unique_ptr<QuestionAsker> dialogAsker_;
    std::unique_ptr<UserAccounts> accounts_; // the users of the system database
    QuestionAsker* asker_ = nullptr;
    QMenu* mnuDbSel_ = nullptr;
    QString statusText_;
    QString company_; // the database chosen from the menu
    bool idle_ = false;
    bool closed_ = false;
    int lastTicketId_ = 0;
    bool skipClosingCommand_ = false;
    std::function<void(const QString&)> messageMemo_;
    std::unique_ptr<ArticleDryingSource> articleDrying_;
    std::unique_ptr<QualityRequestHandler> requestHandler_;
    std::unique_ptr<QualityServer> qualityServer_;
    std::unique_ptr<ScaleSimulatorPort> comSim_;
};

} // namespace merleg
