// WeighingActions: the main window's weighing operations on the selected ticket (quick weighing, closing,
// printing, clones, the delivery note and the drying recalculation), wired to the scale, the status bar, the
// list and the printout.
#pragma once

#include <QString>
#include <functional>

namespace merleg {

class Tfmerlegmain;
struct WeighingEnvironment;

class WeighingActions {
public:
    explicit WeighingActions(Tfmerlegmain& main);

    // Ctrl+B / Ctrl+T, the list's B and T keys and the buttons: quick weighing of the selected open ticket.
    void btnbttoClick();
    void btntaraClick();
    // "Lezárás": the closing flow of the selected ticket.
    void btnlezarClick();
    // "Nyomtat", F7: closes an open ticket, prints a closed one.
    void btnprintClick();
    // "klón": a partial clone of the selected ticket.
    void btnmklonClick();
    // The right button on the new-ticket button: a full clone after a question.
    void fullCloneOffer();
    // Void and re-issue: a full copy of the voided ticket as a new open ticket; its identifier, 0 when none.
    int reissue(int merlegid);
    // The delivery-note entry of the print menu.
    void printDeliveryNote();
    // The service menu's drying recalculation over the listed tickets.
    void acrecalcExecute();
    // The closing flow of one ticket (after the ticket window: silent). True when the ticket was closed.
    bool MerlegjegyLezarIndit(int merlegid, bool silent);

    // The measurement (default: the scale module's MeasureWeight; 0 without a scale) and the printout
    // (default: a status-bar note until the ticket printout is there). Tests put their own here.
    std::function<int(const QString& label)> measure;
    std::function<void(int merlegid, const QString& kind)> print;

private:
    bool onOpenList() const;
    bool hasRows() const;
    // Runs op on the selected ticket with the timer suspended; a write the database refuses is told to the
    // operator with its own message.
    void run(const std::function<void(WeighingEnvironment& env, int merlegid)>& op);
    void weigh(const QString& column, const QString& questionKey, const QString& labelKey);

    Tfmerlegmain& main_;
};

} // namespace merleg
