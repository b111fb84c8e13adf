// The ticket that automatic weighing makes for a measured vehicle, and the template documents of automatic
// and remote-controlled weighing.
#pragma once

#include <QDateTime>
#include <QString>

namespace merleg {

class ArticleDryingSource;
struct Tmerlegjegy;

namespace fb {
class Statement;
}

// The documents another program reads: the template ticket as tab-separated text, and "1" while remote
// control runs, "0" otherwise.
inline const QString kRemoteTemplateDocument = QStringLiteral("sys.remotecontroll.sablon");
inline const QString kRemoteRunningDocument = QStringLiteral("sys.remotecontroll.futasban");

// The template saved as a new open ticket with gross = the measured weight at the given time (to the
// second); net, deduction and drying are computed as the ticket window computes them, with weightPerPiece
// as its field holds it. Returns the saved ticket (with its new id); throws when the database refuses, and
// nothing is saved then.
Tmerlegjegy SaveMeasuredTicket(fb::Statement& mkSQL, const Tmerlegjegy& templ, const QString& weightPerPiece, int gross,
                               const QDateTime& when, ArticleDryingSource& articles, double preScreeningPercent);

// A TFILE document written and committed at once.
void WriteDocument(fb::Statement& mkSQL, const QString& name, const QString& text);

} // namespace merleg
