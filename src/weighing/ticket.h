// Tmerlegjegy, the in-memory weighing ticket, and its load, save, numbering and state changes.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace merleg {

class Clock;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// One TMERLEG row with the names it refers to. Texts are cut to their capacities when loaded or filled.
struct Tmerlegjegy {
    int MERLEGID = 0;
    QString PRE; // up to 10
    int MEV = 0;
    int MSRSZ = 0;
    QString mjegyid; // up to 30, derived
    QString FLAG;    // "", "C" or "D"
    QString FRSZ;    // up to 30
    int CIKK = 0;
    int MNEM = 0;
    int PARTNER = 0;
    int FUVAR = 0;
    QString CIKKNEV;    // up to 50
    QString MNEMNEV;    // up to 50
    QString PARTNERNEV; // up to 50
    QString FUVARNEV;   // up to 50
    QString MNEMTIPUS;  // up to 1
    int LEVOK = 0;
    int SZARITALG = 0;
    double VIZ = 0;
    double SZEMET = 0;
    int DB = 0;
    int BTTO = 0;
    int TARA = 0;
    int LEVONAS = 0;
    int NETTO = 0;
    int ELOROSTA = 0;
    int ROSTA = 0;
    int VIZELVONAS = 0;
    int TISZTA = 0;
    QDateTime CRIDO; // null = not set
    QDateTime BTTOIDO;
    QDateTime TARAIDO;
    QDateTime PRINTIDO;
    QString MEGJ; // up to 80
    bool KEZIBTTO = false;
    bool KEZITARA = false;
    QString BIMG;
    QString TIMG;
    QString DEF;
    QString SZALLMINTA; // up to 20
    QString SZALLIDC;   // up to 20
    QDateTime SZALLIDO;
    int EKAERID = 0; // linked road-freight declaration; not a TMERLEG column
    QString SummaryCaptions;
    QString SummaryValues;
};

// Text capacities of the record.
namespace TicketCapacity {
constexpr int PRE = 10, mjegyid = 30, FLAG = 1, FRSZ = 30, Name = 50, MNEMTIPUS = 1, MEGJ = 80, SZALLMINTA = 20,
              SZALLIDC = 20;
}

// Every field empty or zero; PRE takes the workstation's prefix (vkp.ini [prg] pre).
void ClearTicket(Tmerlegjegy& t, const QString& prefix);

// Reads ticket id through the weighing list's base query on statement (mkSQL). False when there is no
// such ticket; the other fields then stay as they were.
bool LoadTicket(fb::Statement& statement, Tmerlegjegy& t, int id);

// Inserts (MERLEGID 0, which then takes the new id) or updates the ticket and marks the linked road-freight
// declaration, both in one transaction. An update leaves the number and state alone (they change only
// through closing, voiding and restoring) and clears the ids that are no longer set. A failure of either
// step (a ticket or declaration deleted meanwhile included) throws fb::Error and saves neither; MERLEGID
// then stays as it was.
void SaveTicket(fb::Statement& statement, Tmerlegjegy& t);

struct TicketNumber {
    int year = 0;
    int serial = 0;
    bool closedNow = false; // false: the ticket was already numbered (or does not exist) and was left alone
    int retries = 0;        // attempts lost to another workstation's closing before this one succeeded
};

struct CloseTicketOptions {
    int maxAttempts = 50;
    // The longest pause before another attempt after losing one to another workstation (the pause grows
    // with the attempts up to this, its length random).
    int longestPauseMs = 100;
    // Called after the year's highest serial was read and before the ticket is written (tests use it to
    // let another workstation close a ticket in between).
    std::function<void()> afterSerialRead;
};

// Numbers and closes an open ticket: MEV = the clock's year, MSRSZ = the year's highest serial + 1 (across
// all prefixes, voided tickets included), FLAG "C", PRINTIDO = the server's now. One transaction; when
// another workstation takes the same serial first, the unique number index refuses it and the closing
// starts again with the next serial. A ticket that already has a number keeps it.
TicketNumber CloseTicket(fb::Connection& weighing, int id, const Clock& clock, const CloseTicketOptions& options = {});

// State changes of the list, each one statement committed at once. Void and restore touch only numbered
// tickets, delete only open ones; each returns whether the ticket changed.
bool VoidTicket(fb::Statement& statement, int id);
bool RestoreTicket(fb::Statement& statement, int id);
bool DeleteOpenTicket(fb::Statement& statement, int id);

// "A-24/0012", "24/0012"; with serial 0 the prefix part and the message flag_lezaratlan.
QString TicketDisplayId(const QString& pre, int mev, int msrsz);

// "yyyy-mm-dd  hh:mm" and "yyyy-mm-dd hh:mm:ss"; empty for a time that is not set.
QString FormatListTime(const QDateTime& d);
QString FormatTicketTime(const QDateTime& d);

} // namespace merleg
