// The ticket window's arithmetic and the drying recalculation over the weighing list.
#include "weighing/ticket_calculation.h"

#include "base/text_utils.h"
#include "data/sql_helpers.h"
#include "weighing/audit_trail.h"
#include "weighing/ticket.h"
#include "weighing/ticket_list_model.h"

#include <algorithm>
#include <limits>

namespace merleg {
namespace {

int clampToInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The product is taken in double before rounding, so 12 pieces at 2.5 kg give 30 and a fractional
// weight per piece is not cut to whole kilograms first.
int PieceDeduction(int pieces, double weightPerPiece) {
    return RoundHalfEven(static_cast<double>(pieces) * weightPerPiece);
}

TicketCalcView Mjegykalkulacio(Tmerlegjegy& t, const TicketEntry& entry, ArticleDryingSource& articles,
                               double preScreeningPercent) {
    TicketCalcView view;
    t.BTTO = StrToIntDigits(entry.btto);
    t.TARA = StrToIntDigits(entry.tara);
    t.DB = StrToIntDigits(entry.db);
    // LEVOK comes from ApplyMoveType: 1 is a typed deduction, 2 is pieces times weight per piece,
    // 0 is none. Case 2 uses the DB read just above, so the piece count must be parsed before this
    // switch.
    switch (t.LEVOK) {
    case 1:
        t.LEVONAS = StrToIntDigits(entry.levonas);
        view.levonas = entry.levonas;
        view.weightPerPiece = QStringLiteral("0");
        break;
    case 2:
        t.LEVONAS = PieceDeduction(t.DB, StrToFloatLoose(entry.weightPerPiece));
        view.levonas = QString::number(t.LEVONAS);
        view.weightPerPiece = entry.weightPerPiece;
        view.levonasReadOnly = true;
        break;
    default:
        t.LEVONAS = 0;
        view.levonas = QStringLiteral("0");
        view.weightPerPiece = QStringLiteral("0");
        break;
    }
    // The subtraction runs in 64 bits and is then saturated. Gross 25000, tare 10000 and deduction
    // 300 give 14700. A tare above the gross gives a negative net, which flags the view and skips
    // the drying below.
    t.NETTO = clampToInt(static_cast<qint64>(t.BTTO) - t.TARA - t.LEVONAS);
    view.netNegative = t.NETTO < 0;

    t.VIZ = StrToFloatLoose(entry.viz);
    t.SZEMET = StrToFloatLoose(entry.szemet);
    if ((t.VIZ > 0 || t.SZEMET > 0) && t.NETTO > 0) {
        // r starts from the ticket's stored results, and all four are copied back after the call.
        DryingResult r{t.ELOROSTA, t.ROSTA, t.VIZELVONAS, t.TISZTA};
        Szaritaskalkulacio(t.NETTO, t.CIKK, t.SZARITALG, t.SZEMET, t.VIZ, r, articles, preScreeningPercent);
        t.ELOROSTA = r.elorosta;
        t.ROSTA = r.rosta;
        t.VIZELVONAS = r.vizelvonas;
        t.TISZTA = r.tiszta;
        // Net 14700 and clean 13900 give a loss of 800. In the other branch loss and clean stay
        // empty, so their labels are blank.
        view.loss = clampToInt(static_cast<qint64>(t.NETTO) - t.TISZTA);
        view.clean = t.TISZTA;
    } else {
        t.ELOROSTA = 0;
        t.ROSTA = 0;
        t.VIZELVONAS = 0;
        t.TISZTA = t.NETTO;
    }
    return view;
}

std::vector<DryingRow> DryingRowsOf(TicketListModel& list) {
    list.fetchAll();
    std::vector<DryingRow> rows;
    rows.reserve(static_cast<size_t>(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        auto i = [&](const char* field) { return list.value(r, QLatin1String(field)).toInt(); };
        auto d = [&](const char* field) { return list.value(r, QLatin1String(field)).toDouble(); };
        rows.push_back({i("MERLEGID"), i("NETTO"), i("CIKK"), i("SZARITALG"), d("SZEMET"), d("VIZ"),
                        DryingResult{i("ELOROSTA"), i("ROSTA"), i("VIZELVONAS"), i("TISZTA")}});
    }
    return rows;
}

int RecalculateDrying(const std::vector<DryingRow>& rows, fb::Statement& statement, ArticleDryingSource& articles,
                      double preScreeningPercent, const RecalculationProgress& progress) {
    CachedArticleDrying cached(articles);
    int written = 0;
    const int total = static_cast<int>(rows.size());
    int done = 0;
    for (const DryingRow& row : rows) {
        // Progress is asked before each row with the number of rows finished so far; a false
        // answer stops before that row is touched.
        if (progress && !progress(done, total))
            break;
        ++done;
        // Rows without an algorithm count as done but are never recomputed or written.
        if (row.szaritalg == 0)
            continue;
        DryingResult r = row.stored;
        Szaritaskalkulacio(row.netto, row.cikk, row.szaritalg, row.szemet, row.viz, r, cached, preScreeningPercent);
        // Only results that differ from the stored four are written, so running again over
        // unchanged data writes nothing.
        if (r == row.stored)
            continue;
        RowBuilder b;
        b.AddValue(QStringLiteral("ELOROSTA"), r.elorosta);
        b.AddValue(QStringLiteral("ROSTA"), r.rosta);
        b.AddValue(QStringLiteral("VIZELVONAS"), r.vizelvonas);
        b.AddValue(QStringLiteral("TISZTA"), r.tiszta);
        ExecAuditedTicketChange(
            statement,
            b.BuildStatement(RowBuilder::Kind::Update, QStringLiteral("TMERLEG"),
                             QStringLiteral("WHERE MERLEGID=") + QuoteText(QString::number(row.merlegid))),
            AuditOperation::Recalculated, b.columns());
        ++written;
    }
    // The closing total-of-total report comes only when no stop was asked.
    if (progress && done == total)
        progress(done, total);
    return written;
}

} // namespace merleg
