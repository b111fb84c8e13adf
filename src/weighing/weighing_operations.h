// The operations on the ticket selected in the weighing list: quick weighing of gross or tare, the closing
// flow with its questions, the gross/tare swap, cloning and the delivery-note number.
#pragma once

#include "weighing/ticket.h"

#include <QString>
#include <functional>

namespace merleg {

class ArticleDryingSource;
class Clock;
class QuestionAsker;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// What the operations need from the program around them. The scale, the snapshots, the status bar, the
// list and the printout sit above this floor, so they come in as callbacks; an empty callback does nothing.
struct WeighingEnvironment {
    WeighingEnvironment(fb::Statement& mkSQL, fb::Connection& weighing, const Clock& clock, QuestionAsker& asker,
                        ArticleDryingSource& articles)
        : mkSQL(mkSQL), weighing(weighing), clock(clock), asker(asker), articles(articles) {}

    fb::Statement& mkSQL;
    fb::Connection& weighing;
    const Clock& clock;
    QuestionAsker& asker;
    ArticleDryingSource& articles;
    double preScreeningPercent = 0;
    // MeasureWeight with the text that begins its dialog: kilograms, 0 (or less) when no weight was taken.
    std::function<int(const QString& label)> measure;
    // Snapshot collection: switched on, still busy with the previous weighing, names of the last one.
    bool snapshotsEnabled = false;
    std::function<bool()> snapshotsBusy;
    std::function<QString()> snapshotNames;
    std::function<void(const QString& text)> status;
    // Re-read the list and put the cursor on the ticket (0: no ticket chosen).
    std::function<void(int merlegid)> refresh;
    // The ticket printout: kind "prt.merlegjegy" (ticket) or "prt.szallito" (delivery note).
    std::function<void(int merlegid, const QString& kind)> print;
    // The per-ticket export file of a ticket whose state changed (the hook decides whether one is due).
    std::function<void(int merlegid)> exportTicket;
};

enum class QuickWeighingOutcome {
    Busy,     // snapshots of the previous weighing are still being collected
    NotOpen,  // the ticket is gone or was closed in the meantime
    Kept,     // the column already held a weight and the operator kept it
    NoWeight, // the measurement gave no weight
    Weighed,
};

struct QuickWeighingResult {
    QuickWeighingOutcome outcome = QuickWeighingOutcome::NotOpen;
    int weight = 0;
    bool closed = false; // the weighing completed the ticket and the closing flow closed it
};

// Merlegjegymeres: weighs column ("BTTO" or "TARA") of an open ticket, asking with questionKey first when the
// column already holds a weight (labelKey begins the measurement's dialog), stores the weight with net and
// drying results, and starts the silent closing when this weighing supplied a missing one.
QuickWeighingResult Merlegjegymeres(WeighingEnvironment& env, int merlegid, const QString& column,
                                    const QString& questionKey, const QString& labelKey);

// MerlegjegyLezarIndit: the closing flow of a ticket. Reports missing data (not when silent), offers the
// gross/tare swap for a negative net (not when silent), then asks close-and-print / close / leave open.
// True when the ticket was closed.
bool MerlegjegyLezarIndit(WeighingEnvironment& env, int merlegid, bool silent);

// Merlegjegylezar: numbers and closes the ticket, then hands it to the export hook.
TicketNumber Merlegjegylezar(WeighingEnvironment& env, int merlegid);

// MerlegjegyBttoTaraCsere: gross and tare trade places with their times and hand-typed marks; net and drying
// results follow. False when the ticket does not exist.
bool MerlegjegyBttoTaraCsere(WeighingEnvironment& env, int merlegid);

// MakeKlon: a new open ticket from ticket merlegid; full copies the weighings and results too, a partial
// clone takes the stored tare of a known vehicle instead. The new id, 0 when the source does not exist.
int MakeKlon(WeighingEnvironment& env, int merlegid, bool full);

// The right-button offer on the new-ticket button: asks, and on yes makes a full clone. The new id or 0.
int OfferFullClone(WeighingEnvironment& env, int merlegid);

// PutSzallLevSrsz: asks first unless silent, then gives the ticket the next delivery-note number of its
// movement type's pattern. The number given, empty when nothing was written.
QString PutSzallLevSrsz(WeighingEnvironment& env, int merlegid, bool silent);

// The delivery-note print command: numbers the ticket first when it has no number yet (asking), then prints
// the delivery note. False when nothing was printed.
bool PrintDeliveryNote(WeighingEnvironment& env, int merlegid);

// The short text of a ticket in the closing, delivery-note and clone questions (message mjegydat).
QString TicketShortText(const Tmerlegjegy& t);

// A delivery-note pattern taken apart: the first "#" marks where the number goes, every "#" counts as a digit.
struct DeliveryNotePattern {
    QString mask; // for LIKE: the number's place as "%"
    QString prefix;
    QString suffix;
    int width = 0;
    static DeliveryNotePattern Parse(const QString& pattern);
    // The number held by an existing delivery-note number of this pattern (0 when it holds none).
    qint64 NumberOf(const QString& text) const;
    QString Format(qint64 number) const;
};

// The next delivery-note number of pattern: one more than the highest number of the pattern in TMERLEG,
// compared as numbers, so numbers that outgrew the pattern's width still count.
QString NextDeliveryNoteNumber(fb::Statement& statement, const QString& pattern);

} // namespace merleg
