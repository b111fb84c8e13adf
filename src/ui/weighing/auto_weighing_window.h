// TFAuto, the automatic and remote-controlled weighing window: the template ticket, starting and stopping
// either mode, the live weight, and a log of what was weighed and what other programs said.
#pragma once

#include "ui/weighing/ticket_window.h"
#include "weighing/ticket.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace merleg {

class DatabaseArticleDrying;
class WeightLabel;

struct AutoWeighingContext {
    // The template window works with it; its scale is the one that weighs.
    TicketWindowContext ticket;
    bool remoteOffered = false; // prg.tavvezerles
    // A ticket was saved: the main window's list shows it.
    std::function<void(int merlegid)> ticketSaved;
    // The main window's message memo (an empty function detaches it).
    std::function<void(std::function<void(const QString&)>)> setMessageMemo;
    // False hides the main window's position labels, true shows its position state again.
    std::function<void(bool)> showPositionState;
};

class TFAuto : public QDialog {
    Q_OBJECT
public:
    explicit TFAuto(AutoWeighingContext context, QWidget* parent = nullptr);
    ~TFAuto() override;

    // A line at the end of the log, as plain text.
    void AppendMessage(const QString& text);

    // The window's actions, also driven by tests.
    void btnstartstopClick();
    void btnRemoteControllClick();
    void btnSablonClick();
    void btnVisszaClick();
    // The step handler of automatic weighing (OnAutoStep).
    void OnAutoStep(Tserial& scale, int code, QString& answer);

    bool running() const { return running_; }
    bool automaticRunning() const { return running_ && automatic_; }
    const Tmerlegjegy& templateTicket() const { return templ_; }
    Tfmjegy* templateWindow() const { return sablon_.get(); }

    // Components.
    QWidget* pnlwork = nullptr;
    QPushButton* btnstartstop = nullptr;
    QPushButton* btnRemoteControll = nullptr;
    QPushButton* btnSablon = nullptr;
    QPushButton* btnVissza = nullptr;
    QLabel* lMerlegelStatus = nullptr;
    QLabel* lmerleg = nullptr;
    QPlainTextEdit* MLog = nullptr;
    QLabel* lbmjnev = nullptr;
    QLabel* lbmjdat = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closing, also by the title bar, ends what runs.
    void done(int result) override;

private:
    void build();
    void showSummary();
    // The template check before a start; false when the operator does not want to start.
    bool confirmTemplate(const QString& captionKey);
    void applyRunning();
    void stopAutomatic();
    void stopRunning();
    void writeRemoteRunning(bool on);
    void loadTemplateIntoWindow();
    void measured(Tserial& scale, QString& answer);

    AutoWeighingContext ctx_;
    std::unique_ptr<Tfmjegy> sablon_;
    std::unique_ptr<WeightLabel> weightLabel_;
    std::unique_ptr<DatabaseArticleDrying> articles_;
    Tmerlegjegy templ_;
    QString weightPerPiece_;
    bool running_ = false;
    bool automatic_ = false;
    bool activatedOnce_ = false;
    bool scaleStarted_ = false;
};

// Opens the window modally; returns when it is closed.
void OpenAutoWeighingWindow(QWidget* owner, AutoWeighingContext context);

} // namespace merleg
