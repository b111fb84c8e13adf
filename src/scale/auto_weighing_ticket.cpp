// The ticket that automatic weighing makes for a measured vehicle, and the template documents of automatic
// and remote-controlled weighing.
#include "scale/auto_weighing_ticket.h"

#include "data/sql_helpers.h"
#include "weighing/ticket.h"
#include "weighing/ticket_calculation.h"

namespace merleg {

Tmerlegjegy SaveMeasuredTicket(fb::Statement& mkSQL, const Tmerlegjegy& templ, const QString& weightPerPiece, int gross,
                               const QDateTime& when, ArticleDryingSource& articles, double preScreeningPercent) {
    Tmerlegjegy t = templ;
    // Every vehicle makes a ticket of its own, never linked to a declaration another ticket took.
    t.MERLEGID = 0;
    t.EKAERID = 0;
    t.MEV = 0;
    t.MSRSZ = 0;
    t.FLAG.clear();
    t.CRIDO = QDateTime();
    t.PRINTIDO = QDateTime();
    t.KEZIBTTO = false;
    t.BTTOIDO = when.addMSecs(-when.time().msec());
    const TicketEntry entry{QString::number(gross),
                            QString::number(t.TARA),
                            QString::number(t.DB),
                            weightPerPiece,
                            QString::number(t.LEVONAS),
                            QString::number(t.VIZ, 'f', 6),
                            QString::number(t.SZEMET, 'f', 6)};
    Mjegykalkulacio(t, entry, articles, preScreeningPercent);
    SaveTicket(mkSQL, t);
    return t;
}

void WriteDocument(fb::Statement& mkSQL, const QString& name, const QString& text) {
    UpsertKeyValue(mkSQL, QStringLiteral("TFILE"), name, text, true);
}

} // namespace merleg
