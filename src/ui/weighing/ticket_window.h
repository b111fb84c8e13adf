// Tfmjegy, the weighing ticket window: one ticket created or edited with look-ups of the master data,
// gross and tare from the scale or typed by hand, the quality values, extra fields and a remark.
#pragma once

#include "data/extra_fields.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket.h"
#include "weighing/ticket_form.h"

#include <QDialog>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace merleg {

class BrowseDataset;
class BrowseSources;
class Clock;
class QuestionAsker;
class RemarkBox;
class Tserial;
class WeightLabel;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// What the window works with; the main window fills it from the data module, the scale module and its
// status bar.
struct TicketWindowContext {
    fb::Connection* weighing = nullptr;
    fb::Statement* mkSQL = nullptr;
    BrowseSources* browse = nullptr;
    std::vector<Tmezodef> fields;
    Tserial* scale = nullptr; // null: no scale at all
    QuestionAsker* asker = nullptr;
    const Clock* clock = nullptr;
    QString prefix; // vkp.ini [prg] pre
    DryingSettings drying;
    bool ekaer = false; // prg.ekaer above "0"
    QString ekaerSql;   // the road-freight declarations still to weigh
    // The main window's status bar.
    std::function<void(const QString&)> status;
    // Snapshot collection: still busy with the previous weighing; the names collected by the last one
    // (null: snapshots are not collected).
    std::function<bool()> snapshotsBusy;
    std::function<QString()> snapshotNames;
    // A look-up read longer ago than this is read again when a window opens, even if its table looks the same
    // (a renamed partner leaves the count and the highest identifier as they were).
    std::chrono::milliseconds lookupMaxAge{std::chrono::seconds(60)};
};

class Tfmjegy : public QDialog {
    Q_OBJECT
public:
    enum Mode { Normal = 0, NoWeighing = 1, ViewOnly = 3 };

    Tfmjegy(TicketWindowContext context, QWidget* parent = nullptr);
    ~Tfmjegy() override;

    void setMode(int mode);
    int mode() const { return mode_; }
    // A ticket by id (0: a new empty ticket), or a ticket template (tab-separated text).
    void SetMjegy(int merlegid = 0);
    void SetMjegyFromText(const QString& templateText);
    // The template caller keeps the ticket in memory: F2 then only closes.
    void setDoNotSave(bool on) { doNotSave_ = on; }

    bool saveRequested() const { return saveRequested_; }
    int savedId() const { return savedId_; }
    const Tmerlegjegy& ticket() const { return t_; }

    // The window's actions, also driven by tests.
    void Mjegykalkulacio();
    void btnbttoClick();
    void btntaraClick();
    // F2: checks the typed weights, saves, and closes; a refused save keeps the window open with what
    // was typed. False when the window stays.
    bool btnmjsaveClick();
    void btnEkaerClick();
    void merlegchkman(QCheckBox* box);
    void sorompoHndl();
    // The row of the current look-up's grid taken into the field, as a click does.
    void takeGridRow(int row);

    // Components.
    QLabel* lblmerlegid = nullptr;
    QLabel* lmerleg = nullptr;
    QLabel* lpozicio = nullptr;
    QLabel* lpozicioNincs = nullptr;
    QToolButton* btnTavozhat = nullptr;
    QLineEdit* emjcikk = nullptr;
    QLineEdit* emjfrsz = nullptr;
    QLineEdit* emjmnem = nullptr;
    QLineEdit* emjpartner = nullptr;
    QLineEdit* emjfuvar = nullptr;
    QLabel* lmjxcikk = nullptr;
    QLabel* lmjxfrsz = nullptr;
    QLabel* lmjxmnem = nullptr;
    QLabel* lmjxpartner = nullptr;
    QLabel* lmjxfuvar = nullptr;
    QLabel* lmjcikk = nullptr;
    QLabel* lmjdb = nullptr;
    QLineEdit* emjdb = nullptr;
    QLabel* lmegys = nullptr;
    QLineEdit* emjbtto = nullptr;
    QLineEdit* emjtara = nullptr;
    QLabel* lmjbttoido = nullptr;
    QLabel* lmjtaraido = nullptr;
    QLabel* lmjlevonas = nullptr;
    QLineEdit* emjlevonas = nullptr;
    QLabel* lmjkalo = nullptr;
    QLineEdit* emjkalo = nullptr;
    QLabel* lmjnettoertek = nullptr;
    QLabel* lmjszemet = nullptr;
    QLineEdit* emjszemet = nullptr;
    QLabel* lmjviz = nullptr;
    QLineEdit* emjviz = nullptr;
    QLabel* lmjveszteseg = nullptr;
    QLabel* lmjvesztesegertek = nullptr;
    QLabel* lmjtiszta = nullptr;
    QLabel* lmjtisztaertek = nullptr;
    QLabel* lmintaszam = nullptr;
    RemarkBox* emjmegj = nullptr;
    QCheckBox* chkmanbtto = nullptr;
    QCheckBox* chkmantara = nullptr;
    QPushButton* btnbtto = nullptr;
    QPushButton* btntara = nullptr;
    QPushButton* btnmjsave = nullptr;
    QPushButton* btnmjexit = nullptr;
    QPushButton* btnEkaer = nullptr;
    QWidget* pnldata = nullptr;
    QScrollArea* sbdata = nullptr; // scrolls the data panel on a screen too small for it
    QStackedWidget* mjnotebook = nullptr;
    QWidget* pgmeres = nullptr;
    QWidget* pgtable = nullptr;
    QTableView* grgr = nullptr;
    QLabel* grlnev = nullptr;
    QPushButton* btngruj = nullptr;
    QPushButton* btngrjavit = nullptr;
    QPushButton* btngraktiv = nullptr;
    QToolButton* btngratvesz = nullptr;

    // One user-defined field: its caption, its control (QLineEdit or QComboBox) and a code's name label.
    struct ExtraControl {
        Tmezodef def;
        QLabel* caption = nullptr;
        QWidget* control = nullptr;
        QLabel* side = nullptr;
        bool shown = true;
    };
    const std::vector<ExtraControl>& extraControls() const { return extras_; }
    QString extraValue(const ExtraControl& c) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A look-up field: the dataset it searches, the columns it takes and where the id goes.
    struct Lookup {
        enum Kind { Article, Vehicle, MoveType, Partner, Carrier, Code } kind;
        QLineEdit* edit = nullptr;
        QLabel* caption = nullptr;
        QLabel* side = nullptr;
        QString titleKey;
        QString nameColumn;
        QString keyColumn;
        QString editTitleKey;
        int id = 0;
        int extraIndex = -1; // Code: the extra field
    };

    void build();
    void buildExtraFields(QGridLayout* grid, int& row);
    // The data panel as tall as its fields, unless the screen is smaller: then it scrolls.
    void fitDataPanel();
    void applyMode();
    void showTicket();
    void applyMoveType();
    void applyManualState();
    void setNumberLabel();
    void fillExtraValues();
    void readFieldsIntoTicket();
    bool checkWeights();
    void Merlegelesgomb(QLineEdit* field, QLabel* timeLabel, QCheckBox* manual, bool gross);
    void showMeasuringPage();

    BrowseDataset& datasetOf(Lookup& l);
    Lookup* lookupOf(QObject* edit);
    void lookupEntered(Lookup& l);
    void lookupEdited(Lookup& l, const QString& text);
    void lookupLeft(Lookup& l);
    void takeRow(Lookup& l, int row, bool moveOn);
    void vehicleChosen(int gkid);
    void articleChosen();
    void setId(Lookup& l, int id);
    void newOrEditRow(bool edit);
    void toggleAllRows(bool all);
    void moistureLeft();
    void impurityLeft();
    void refreshGridTitle(Lookup& l);

    TicketWindowContext ctx_;
    Tmerlegjegy t_;
    int mode_ = Normal;
    QDateTime bttoTime_;
    QDateTime taraTime_;
    ArticleDrying article_;
    MoveTypeView view_;
    std::vector<Lookup> lookups_;
    std::vector<ExtraControl> extras_;
    Lookup* current_ = nullptr; // the look-up whose grid is shown
    BrowseDataset* codes_ = nullptr;
    QString codesField_;
    std::unique_ptr<WeightLabel> weightLabel_;
    std::unique_ptr<BrowseDataset> ekaerData_;
    std::unique_ptr<DatabaseArticleDrying> articles_;
    bool calculating_ = false;
    bool saveRequested_ = false;
    bool doNotSave_ = false;
    bool scaleStarted_ = false;
    bool activatedOnce_ = false;
    int savedId_ = 0;
};

// Opens the ticket window modally for a ticket (0 = new) in a mode; returns the saved ticket's id, or 0
// when nothing was saved.
int OpenTicketWindow(QWidget* owner, TicketWindowContext context, int merlegid, int mode);

} // namespace merleg
