// The ticket window's arithmetic (piece deduction, net weight, drying at every change) and the drying
// recalculation over the weighing list.
#pragma once

#include "weighing/drying_calculation.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace merleg {

struct Tmerlegjegy;
class TicketListModel;

namespace fb {
class Statement;
}

// The texts of the ticket window's fields that the calculation reads.
struct TicketEntry {
    QString btto;
    QString tara;
    QString db;
    QString weightPerPiece;
    QString levonas;
    QString viz;
    QString szemet;
};

// What the window shows after a calculation.
struct TicketCalcView {
    QString levonas;        // text of the deduction field
    QString weightPerPiece; // text of the weight-per-piece field
    bool levonasReadOnly = false;
    bool netNegative = false; // the net label turns red
    std::optional<int> loss;  // "Veszteség": NETTO - TISZTA; empty label when not computed
    std::optional<int> clean; // clean weight label
};

// pieces x weight per piece, to the nearest kg (halves to even), within the integer range.
int PieceDeduction(int pieces, double weightPerPiece);

// Mjegykalkulacio: deduction and NETTO from the fields, moisture and impurity into the ticket, and the
// drying results when there is something to compute. When nothing is computed the ticket's net counts as
// clean and the three losses are cleared, so the four results always add up to the net. The window keeps
// its own re-entry guard (writing the fields raises further change events).
TicketCalcView Mjegykalkulacio(Tmerlegjegy& t, const TicketEntry& entry, ArticleDryingSource& articles,
                               double preScreeningPercent);

// One row of the list as the recalculation needs it.
struct DryingRow {
    int merlegid = 0;
    int netto = 0;
    int cikk = 0;
    int szaritalg = 0;
    double szemet = 0;
    double viz = 0;
    DryingResult stored;
};

// The rows of the list, in list order (every row is fetched).
std::vector<DryingRow> DryingRowsOf(TicketListModel& list);

// Told how many rows of how many are done; returning false stops the run before the next row (every
// ticket written so far stays written: each is committed on its own).
using RecalculationProgress = std::function<bool(int done, int total)>;

// acrecalcExecute's work: recomputes every row with an algorithm, in order, and updates (one statement
// per ticket on statement, mkSQL) only the tickets whose results changed. Returns how many were written.
int RecalculateDrying(const std::vector<DryingRow>& rows, fb::Statement& statement, ArticleDryingSource& articles,
                      double preScreeningPercent, const RecalculationProgress& progress = {});

} // namespace merleg
