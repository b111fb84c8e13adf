// The weighing operations on the selected ticket.
#include "weighing/weighing_operations.h"

#include "base/clock.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/audit_trail.h"
#include "weighing/drying_calculation.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace merleg {
namespace {

const QString kGross = QStringLiteral("BTTO");
const QString kTare = QStringLiteral("TARA");

QString whereTicket(int id) {
    // The id goes through QuoteText, so MERLEGID is compared with a quoted literal.
    return QStringLiteral("WHERE MERLEGID=") + QuoteText(QString::number(id));
}

void showStatus(WeighingEnvironment& env, const QString& text) {
    // Each environment callback is optional and is skipped when unset.
    if (env.status)
        env.status(text);
}

void refreshList(WeighingEnvironment& env, int id) {
    if (env.refresh)
        env.refresh(id);
}

// Net and drying results of a ticket whose weights changed. A net that is not positive (a weighing still
// missing) has nothing to dry: the losses are cleared and the net counts as clean, as in the ticket window.
void computeResults(WeighingEnvironment& env, Tmerlegjegy& t) {
    constexpr qint64 low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // The difference is formed in 64 bits and clamped to int's range, so extreme weights cannot
    // wrap around: a result above the int maximum is stored as that maximum.
    t.NETTO = static_cast<int>(std::clamp(qint64(t.BTTO) - t.TARA - t.LEVONAS, low, high));
    // r starts with the ticket's current losses and clean weight; after the calculation or the
    // reset below, all four fields are copied back from it.
    DryingResult r{t.ELOROSTA, t.ROSTA, t.VIZELVONAS, t.TISZTA};
    if (t.NETTO > 0)
        Szaritaskalkulacio(t.NETTO, t.CIKK, t.SZARITALG, t.SZEMET, t.VIZ, r, env.articles, env.preScreeningPercent);
    else
        r = DryingResult{0, 0, 0, t.NETTO};
    t.ELOROSTA = r.elorosta;
    t.ROSTA = r.rosta;
    t.VIZELVONAS = r.vizelvonas;
    t.TISZTA = r.tiszta;
}

void addResults(RowBuilder& b, const Tmerlegjegy& t) {
    b.AddValue(QStringLiteral("NETTO"), t.NETTO);
    b.AddValue(QStringLiteral("ELOROSTA"), t.ELOROSTA);
    b.AddValue(QStringLiteral("ROSTA"), t.ROSTA);
    b.AddValue(QStringLiteral("VIZELVONAS"), t.VIZELVONAS);
    b.AddValue(QStringLiteral("TISZTA"), t.TISZTA);
}

// A time column as the ticket text form, or NULL when the time is not set (the row builder quotes every
// value, and an empty text is no time).
QString withTime(QString sql, const QString& column, const QDateTime& time) {
    const QString value = time.isValid() ? QuoteText(FormatTicketTime(time)) : QStringLiteral("NULL");
    const QString head = QStringLiteral("UPDATE TMERLEG SET");
    // The assignment is inserted right after "UPDATE TMERLEG SET", so it relies on the built
    // statement starting with exactly that text; each call makes its column the first assignment.
    sql.insert(head.size(), QLatin1Char(' ') + column + QLatin1Char('=') + value + QLatin1Char(','));
    return sql;
}

// Reads the ticket in a read-only transaction of its own: its commit writes nothing, which with forced
// writes saves a disk flush on every operation.
bool readTicket(WeighingEnvironment& env, Tmerlegjegy& t, int id) {
    fb::Transaction reading(env.weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    fb::Statement statement(env.weighing, &reading);
    const bool found = LoadTicket(statement, t, id);
    // Committed whether or not the ticket was found.
    reading.commit();
    return found;
}

bool isOpen(const Tmerlegjegy& t) {
    // A ticket counts as open while neither MEV nor MSRSZ is positive.
    return t.MEV <= 0 && t.MSRSZ <= 0;
}

} // namespace

QString TicketShortText(const Tmerlegjegy& t) {
    return FormatText(Message(QStringLiteral("mjegydat")),
                      {t.MNEMNEV, t.FRSZ, t.CIKKNEV, t.PARTNERNEV, t.BTTO, t.TARA, t.NETTO});
}

QuickWeighingResult Merlegjegymeres(WeighingEnvironment& env, int merlegid, const QString& column,
                                    const QString& questionKey, const QString& labelKey) {
    QuickWeighingResult result;
    // While snapshots are being taken nothing is read; the caller gets Busy and a status message.
    if (env.snapshotsBusy && env.snapshotsBusy()) {
        showStatus(env, Message(QStringLiteral("meres.folyamatban")));
        result.outcome = QuickWeighingOutcome::Busy;
        return result;
    }
    const bool gross = column.compare(kGross, Qt::CaseInsensitive) == 0;
    Tmerlegjegy t;
    // A missing or closed ticket returns the result as default-constructed.
    if (!readTicket(env, t, merlegid) || !isOpen(t))
        return result;
    // Taken before the new weight is stored, so closing is offered only when this weighing
    // supplies the missing one of the two weights.
    const bool wasIncomplete = t.BTTO == 0 || t.TARA == 0;
    if (env.snapshotsEnabled)
        showStatus(env, QString());
    const int current = gross ? t.BTTO : t.TARA;
    // Replacing an existing weight needs confirmation; any answer other than 1 keeps it.
    if (current > 0 && env.asker.Ask(Message(QStringLiteral("merlegeles")), Message(questionKey), 2, 2,
                                     Message(QStringLiteral("ujmeresvagynem"))) != 1) {
        result.outcome = QuickWeighingOutcome::Kept;
        return result;
    }
    // Without a measure callback the weight counts as 0, which ends as NoWeight.
    const int weight = env.measure ? env.measure(Message(labelKey)) : 0;
    if (weight <= 0) {
        result.outcome = QuickWeighingOutcome::NoWeight;
        return result;
    }
    (gross ? t.BTTO : t.TARA) = weight;
    computeResults(env, t);

    RowBuilder b;
    b.AddValue(gross ? kGross : kTare, weight);
    // "NOW" is written as text, which Firebird turns into the server's current timestamp.
    b.AddValue(gross ? QStringLiteral("BTTOIDO") : QStringLiteral("TARAIDO"), QStringLiteral("NOW"));
    b.AddValue(gross ? QStringLiteral("KEZIBTTO") : QStringLiteral("KEZITARA"), QStringLiteral("0"));
    addResults(b, t);
    QString names;
    if (env.snapshotsEnabled) {
        names = env.snapshotNames ? env.snapshotNames() : QString();
        b.AddValue(gross ? QStringLiteral("BIMG") : QStringLiteral("TIMG"), names);
    }
    // Only an open ticket is weighed: another workstation may have closed it since the list was read.
    const qint64 written =
        ExecAuditedTicketChange(env.mkSQL,
                                b.BuildStatement(RowBuilder::Kind::Update, QStringLiteral("TMERLEG"),
                                                 whereTicket(merlegid) + QStringLiteral(" AND MSRSZ=0")),
                                gross ? AuditOperation::WeighedGross : AuditOperation::WeighedTare, b.columns());
    // No row written means the ticket was closed or removed meanwhile; the outcome stays at its
    // default and the list is not refreshed.
    if (written == 0)
        return result;
    if (env.snapshotsEnabled)
        showStatus(env, Message(QStringLiteral("olvasottfotok")) + names);
    result.outcome = QuickWeighingOutcome::Weighed;
    result.weight = weight;
    if (wasIncomplete)
        result.closed = MerlegjegyLezarIndit(env, merlegid, true);
    if (!result.closed)
        refreshList(env, merlegid);
    return result;
}

bool MerlegjegyLezarIndit(WeighingEnvironment& env, int merlegid, bool silent) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid) || !isOpen(t))
        return false;
    const QString caption = Message(QStringLiteral("mjegyzarasa"));
    QString problems;
    // Each missing item appends its message, so the prompt lists every problem at once.
    auto problem = [&](bool missing, const char* key) {
        if (missing)
            problems += Message(QString::fromLatin1(key));
    };
    // A weighing counts as done when it has a time or was entered by hand.
    problem(!t.BTTOIDO.isValid() && !t.KEZIBTTO, "mjegyhibabtto");
    problem(!t.TARAIDO.isValid() && !t.KEZITARA, "mjegyhibatara");
    // No plate is required when the tare was entered by hand.
    problem(t.FRSZ.isEmpty() && !t.KEZITARA, "mjegyhibafrsz");
    problem(t.MNEMNEV.isEmpty(), "mjegyhibamnem");
    problem(t.PARTNERNEV.isEmpty(), "mjegyhibaugyfel");
    problem(t.CIKKNEV.isEmpty(), "mjegyhibacikk");
    if (!problems.isEmpty()) {
        if (!silent)
            env.asker.Ask(caption, Message(QStringLiteral("mjegyhiba")) + problems, 1, 1, QStringLiteral("OK"));
        return false;
    }
    // A negative net cannot be closed: silent calls give up, others offer the swap and then
    // re-read the ticket, because the swap rewrote its weights and results.
    if (t.NETTO < 0) {
        if (silent)
            return false;
        if (env.asker.Ask(caption, Message(QStringLiteral("mjegyhiba")) + Message(QStringLiteral("mjegyhibanetto")), 2,
                          2, Message(QStringLiteral("mjegyhibanettomo"))) != 1)
            return false;
        MerlegjegyBttoTaraCsere(env, merlegid);
        refreshList(env, merlegid);
        if (!readTicket(env, t, merlegid) || !isOpen(t))
            return false;
    }
    const int answer = env.asker.Ask(caption, TicketShortText(t), 0, 1, Message(QStringLiteral("mjegyzarsel")));
    bool closed = false;
    // Answers 1 and 2 both close; only answer 1 also prints the ticket, and only if this call
    // closed it.
    if (answer == 1 || answer == 2) {
        closed = Merlegjegylezar(env, merlegid).closedNow;
        if (closed && answer == 1 && env.print)
            env.print(merlegid, QStringLiteral("prt.merlegjegy"));
    }
    // Refreshed with 0 whether or not the ticket was closed.
    refreshList(env, 0);
    return closed;
}

TicketNumber Merlegjegylezar(WeighingEnvironment& env, int merlegid) {
    const TicketNumber number = CloseTicket(env.weighing, merlegid, env.clock);
    // The export runs only when this call did the closing.
    if (number.closedNow && env.exportTicket)
        env.exportTicket(merlegid);
    return number;
}

bool MerlegjegyBttoTaraCsere(WeighingEnvironment& env, int merlegid) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid))
        return false;
    // Weights, by-hand flags and times are swapped together, so each stays with its weight.
    std::swap(t.BTTO, t.TARA);
    std::swap(t.KEZIBTTO, t.KEZITARA);
    std::swap(t.BTTOIDO, t.TARAIDO);
    computeResults(env, t);
    RowBuilder b;
    b.AddValue(kGross, t.BTTO);
    b.AddValue(kTare, t.TARA);
    b.AddValue(QStringLiteral("KEZIBTTO"), t.KEZIBTTO ? 1 : 0);
    b.AddValue(QStringLiteral("KEZITARA"), t.KEZITARA ? 1 : 0);
    addResults(b, t);
    QString sql = b.BuildStatement(RowBuilder::Kind::Update, QStringLiteral("TMERLEG"), whereTicket(merlegid));
    // The times are added outside the builder so an unset one is written as NULL; each becomes the
    // first assignment, so TARAIDO ends up before BTTOIDO.
    sql = withTime(sql, QStringLiteral("BTTOIDO"), t.BTTOIDO);
    sql = withTime(sql, QStringLiteral("TARAIDO"), t.TARAIDO);
    ExecAuditedTicketChange(env.mkSQL, sql, AuditOperation::Swapped,
                            b.columns() + QStringList{QStringLiteral("BTTOIDO"), QStringLiteral("TARAIDO")});
    return true;
}

int MakeKlon(WeighingEnvironment& env, int merlegid, bool full) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid))
        return 0;
    RowBuilder b;
    b.AddValue(QStringLiteral("PRE"), t.PRE);
    // The clone starts open (MEV and MSRSZ 0) with an empty FLAG and a new creation time.
    b.AddValue(QStringLiteral("MEV"), QStringLiteral("0"));
    b.AddValue(QStringLiteral("MSRSZ"), QStringLiteral("0"));
    b.AddValue(QStringLiteral("FLAG"), QString());
    b.AddValue(QStringLiteral("FRSZ"), t.FRSZ);
    for (const auto& [column, id] : {std::pair{"CIKK", t.CIKK}, std::pair{"MNEM", t.MNEM},
                                     std::pair{"PARTNER", t.PARTNER}, std::pair{"FUVAR", t.FUVAR}})
        if (id > 0)
            b.AddValue(QString::fromLatin1(column), id);
    b.AddValue(QStringLiteral("MNEMTIPUS"), t.MNEMTIPUS);
    b.AddValue(QStringLiteral("SZEMET"), FloatLiteral(t.SZEMET));
    b.AddValue(QStringLiteral("VIZ"), FloatLiteral(t.VIZ));
    b.AddValue(QStringLiteral("MEGJ"), t.MEGJ);
    b.AddValue(QStringLiteral("DEF"), t.DEF);
    b.AddValue(QStringLiteral("CRIDO"), QStringLiteral("NOW"));
    // The deduction kind and the drying algorithm belong to the movement type the clone keeps; without them
    // a partial clone's moisture and impurity would never be deducted.
    b.AddValue(QStringLiteral("LEVOK"), t.LEVOK);
    b.AddValue(QStringLiteral("SZARITALG"), t.SZARITALG);
    // A full clone also copies the count, the deduction, both weights with their flags and times,
    // and the results.
    if (full) {
        b.AddValue(QStringLiteral("DB"), t.DB);
        b.AddValue(QStringLiteral("LEVONAS"), t.LEVONAS);
        b.AddValue(kGross, t.BTTO);
        b.AddValue(kTare, t.TARA);
        b.AddValue(QStringLiteral("KEZIBTTO"), t.KEZIBTTO ? 1 : 0);
        b.AddValue(QStringLiteral("KEZITARA"), t.KEZITARA ? 1 : 0);
        if (t.BTTOIDO.isValid())
            b.AddValue(QStringLiteral("BTTOIDO"), FormatTicketTime(t.BTTOIDO));
        if (t.TARAIDO.isValid())
            b.AddValue(QStringLiteral("TARAIDO"), FormatTicketTime(t.TARAIDO));
        addResults(b, t);
    } else if (!t.FRSZ.isEmpty()) {
        fb::Transaction reading(env.weighing, fb::Transaction::Isolation::ReadCommitted,
                                fb::Transaction::Access::ReadOnly);
        fb::Statement vehicle(env.weighing, &reading);
        vehicle.prepare(QStringLiteral("SELECT FIRST 1 DTARA, DTARAIDO FROM TGK WHERE FRSZ=:frsz ORDER BY GKID"));
        vehicle.bind(QStringLiteral("frsz"), t.FRSZ);
        vehicle.execute();
        if (vehicle.next()) {
            // A null DTARA is written as tare 0, and a null DTARAIDO leaves TARAIDO out.
            b.AddValue(kTare, vehicle.isNull(0) ? 0 : vehicle.integer(0));
            if (!vehicle.isNull(1))
                b.AddValue(QStringLiteral("TARAIDO"), FormatTicketTime(vehicle.value(1).toDateTime()));
        }
        vehicle.close();
        reading.commit();
    }
    // Returns ExecAuditedTicketChange's result as an int; 0 when the source ticket cannot be read.
    return static_cast<int>(ExecAuditedTicketChange(
        env.mkSQL, b.BuildStatement(RowBuilder::Kind::Insert, QStringLiteral("TMERLEG"), QString()),
        AuditOperation::Cloned));
}

int OfferFullClone(WeighingEnvironment& env, int merlegid) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid))
        return 0;
    const QString text = TicketShortText(t) + QLatin1Char('|') + Message(QStringLiteral("klonozasq"));
    // Any answer other than 1 cancels, and nothing is written.
    if (env.asker.Ask(Message(QStringLiteral("klonozas")), text, 2, 1, Message(QStringLiteral("igennem"))) != 1)
        return 0;
    return MakeKlon(env, merlegid, true);
}

DeliveryNotePattern DeliveryNotePattern::Parse(const QString& pattern) {
    DeliveryNotePattern p;
    const int first = pattern.indexOf(QLatin1Char('#'));
    // Example: "SZ-###/A" gives width 3, prefix "SZ-", suffix "/A" and mask "SZ-%/A"; with
    // scattered marks, "A#B#" gives prefix "A", suffix "B" (its '#' removed) and width 2.
    p.width = static_cast<int>(pattern.count(QLatin1Char('#')));
    if (first < 0) {
        // A pattern without a place for the number gets it at its end.
        p.prefix = pattern;
    } else {
        p.prefix = pattern.left(first);
        p.suffix = pattern.mid(first + 1);
        p.suffix.remove(QLatin1Char('#'));
    }
    p.mask = p.prefix + QLatin1Char('%') + p.suffix;
    return p;
}

qint64 DeliveryNotePattern::NumberOf(const QString& text) const {
    QString rest = text;
    // The prefix is cut from the start and the suffix from the end, case-insensitively, before any
    // further occurrences of either are removed.
    if (!prefix.isEmpty() && rest.startsWith(prefix, Qt::CaseInsensitive))
        rest.remove(0, prefix.size());
    if (!suffix.isEmpty() && rest.endsWith(suffix, Qt::CaseInsensitive))
        rest.chop(suffix.size());
    if (!prefix.isEmpty())
        rest.remove(prefix, Qt::CaseInsensitive);
    if (!suffix.isEmpty())
        rest.remove(suffix, Qt::CaseInsensitive);
    bool negative = false;
    bool any = false;
    qint64 n = 0;
    // Saturates one below the largest value, so that the next number can still be counted.
    constexpr qint64 top = std::numeric_limits<qint64>::max() - 1;
    // Digits are gathered from anywhere in the rest: "SZ-012/A" with prefix "SZ-" and suffix "/A"
    // gives 12.
    for (const QChar c : rest) {
        if (c == QLatin1Char('-')) {
            // A '-' before the first digit makes the number negative, a '-' after a digit clears
            // that again: "-5" gives -5, "5-3" gives 53.
            negative = !any;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            any = true;
            const int digit = c.unicode() - '0';
            // If n * 10 + digit would pass top, n becomes top instead.
            n = n > (top - digit) / 10 ? top : n * 10 + digit;
        }
    }
    return negative ? -n : n;
}

QString DeliveryNotePattern::Format(qint64 number) const {
    // The number is zero-padded by ZeroPad to the pattern's width: 13 with "SZ-###/A" gives
    // "SZ-013/A".
    return prefix + ZeroPad(number, width) + suffix;
}

QString NextDeliveryNoteNumber(fb::Statement& statement, const QString& pattern) {
    const DeliveryNotePattern p = DeliveryNotePattern::Parse(pattern);
    // Text order finds the highest number only while every number has the pattern's width: the numbers
    // themselves are compared.
    qint64 highest = 0;
    // The shared statement is closed and its transaction started before the query; on an error the
    // statement is closed and the error rethrown.
    statement.close();
    statement.transaction().start();
    try {
        statement.prepare(QStringLiteral("SELECT SZALLIDC FROM TMERLEG WHERE (SZALLIDC LIKE :mask)"));
        statement.bind(QStringLiteral("mask"), p.mask);
        statement.execute();
        // All matching rows are scanned because the mask's '%' matches numbers of any width; no
        // match leaves highest 0, so the first number is 1.
        while (statement.next())
            highest = qMax(highest, p.NumberOf(statement.text(0)));
    } catch (...) {
        statement.close();
        throw;
    }
    statement.close();
    // commitRetaining ends the read but keeps the transaction context for the statement's later
    // users.
    statement.transaction().commitRetaining();
    return p.Format(highest + 1);
}

QString PutSzallLevSrsz(WeighingEnvironment& env, int merlegid, bool silent) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid))
        return {};
    // A movement type without a pattern has no delivery-note numbers to count: every ticket would get "1".
    if (t.SZALLMINTA.trimmed().isEmpty())
        return {};
    if (!silent && env.asker.Ask(Message(QStringLiteral("szallevnyomtat")),
                                 Message(QStringLiteral("szallevgeneral")) + QStringLiteral("||") + TicketShortText(t),
                                 0, 1, Message(QStringLiteral("igennem"))) != 1)
        return {};
    // The number is chosen here and written by a separate audited update.
    const QString number = NextDeliveryNoteNumber(env.mkSQL, t.SZALLMINTA);
    RowBuilder b;
    b.AddValue(QStringLiteral("SZALLIDC"), number);
    b.AddValue(QStringLiteral("SZALLIDO"), QStringLiteral("NOW"));
    ExecAuditedTicketChange(
        env.mkSQL, b.BuildStatement(RowBuilder::Kind::Update, QStringLiteral("TMERLEG"), whereTicket(merlegid)),
        AuditOperation::DeliveryNote, b.columns());
    refreshList(env, merlegid);
    return number;
}

bool PrintDeliveryNote(WeighingEnvironment& env, int merlegid) {
    Tmerlegjegy t;
    if (!readTicket(env, t, merlegid))
        return false;
    // A number is generated only when the ticket has none, and interactively, so declining the
    // prompt also cancels the printing.
    if (t.SZALLIDC.trimmed().isEmpty() && PutSzallLevSrsz(env, merlegid, false).isEmpty())
        return false;
    if (env.print)
        env.print(merlegid, QStringLiteral("prt.szallito"));
    return true;
}

} // namespace merleg
