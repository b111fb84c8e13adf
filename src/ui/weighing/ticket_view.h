// TMerlegView, the read-only view of one weighing ticket: its summary in two columns, the trail of its changes
// and the buttons that open the snapshots of its gross and tare weighing.
#pragma once

#include "data/extra_fields.h"
#include "weighing/ticket.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace merleg {

namespace fb {
class Statement;
}

// What the view works with; the main window fills it from the data module and the workstation settings.
struct TicketViewContext {
    fb::Statement* mkSQL = nullptr;
    std::vector<Tmezodef> fields;
    QString prefix;     // vkp.ini [prg] pre
    QString imageStore; // the picture store folder of the snapshots
    // Opens a gallery (folder, list, title); the real one by default, tests record what was asked.
    std::function<void(QWidget*, const QString&, const QString&, const QString&)> showGallery;
    // Prints the trail of a ticket (owner, ticket id); without it the print button stays hidden.
    std::function<void(QWidget*, int)> printTrail;
};

class TMerlegView : public QDialog {
    Q_OBJECT
public:
    explicit TMerlegView(TicketViewContext context, QWidget* parent = nullptr);

    // Loads the ticket and fills the window; false (the window unchanged) when there is no such ticket.
    // Database failures reach the caller.
    bool SetTicket(int merlegid);
    const Tmerlegjegy& Ticket() const { return t_; }

    void btnbttoClick();
    void btntaraClick();
    void btnnaploClick();

    QWidget* pninfo = nullptr;
    QLabel* lbmjnev = nullptr;
    QLabel* lbmjdat = nullptr;
    QWidget* pnkieg = nullptr;
    QLabel* lbmjkiegnev = nullptr;
    QLabel* lbmjkiegdat = nullptr;
    QWidget* pnbottom = nullptr;
    QToolButton* btnbtto = nullptr;
    QToolButton* btntara = nullptr;
    QPushButton* btnok = nullptr;
    // The trail of the ticket's changes: one line per changed column, shown when there is a trail.
    QLabel* lnaplo = nullptr;
    QTreeWidget* grnaplo = nullptr;
    QToolButton* btnnaplo = nullptr;

private:
    void openGallery(const QString& list, const char* titleKey);
    // Fills the trail; its height (0 when the ticket has none).
    int fillTrail();

    QScrollArea* scroll_ = nullptr;
    TicketViewContext ctx_;
    Tmerlegjegy t_;
};

// Opens the view of ticket merlegid modally (nothing for an id of 0 or a ticket that is gone); true when it was
// shown.
bool ShowTicketView(QWidget* owner, TicketViewContext context, int merlegid);

} // namespace merleg
