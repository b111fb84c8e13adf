// The weighing list's filter: conditions, season start, sort order and the texts that describe it.
#include "weighing/list_filter.h"

#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/sql_helpers.h"

#include <QLocale>
#include <QStringList>

namespace merleg {
namespace {

// " AND" + the text match, or nothing for an empty text.
QString textPart(const QString& column, const QString& text, const QString& joiner = QStringLiteral(" AND")) {
    // For example, the text "AB" becomes the pattern "AB%", a prefix match.
    if (text.isEmpty())
        return {};
    return joiner + LikeFilter(column, text + QLatin1Char('%'));
}

// An identifier chosen through a look-up, or else the typed name as a prefix.
QString lookupPart(const QString& idColumn, int id, const QString& nameColumn, const QString& typed) {
    // A look-up identifier above 0 wins over the typed text; otherwise the typed name, trimmed, is
    // matched as a prefix.
    if (id > 0)
        return QStringLiteral(" AND (") + idColumn + QLatin1Char('=') + QuoteInt(id) + QLatin1Char(')');
    return textPart(nameColumn, typed.trimmed());
}

// Gives "AND(col>='from')AND(col op 'to')" with no leading blank, appended straight after the ")"
// of the FLAG part; op is "<=" for the list range and "<" for the earlier one.
QString datePart(const QString& column, const QString& from, const QString& op, const QString& to) {
    return QStringLiteral("AND(") + column + QStringLiteral(">=") + QuoteText(from) + QStringLiteral(")AND(") + column +
           op + QuoteText(to) + QLatin1Char(')');
}

} // namespace

// Seconds are dropped, so conditions work to the minute.
QString ConditionDate(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

ListConditions FilterStr(const ListFilterState& s) {
    ListConditions out;
    static const char* const states[] = {"", "C", "D"};
    // An index outside 0..2 is read as the open list, which also selects FLAG '' and CRIDO.
    const int state = s.state >= OpenList && s.state <= DeletedList ? s.state : OpenList;
    out.dateColumn = state == OpenList ? QStringLiteral("CRIDO") : QStringLiteral("PRINTIDO");

    out.end = s.end;
    // Only the hour and minute are checked: an end at 00:00 becomes 23:59 of the same day, so the
    // whole day is listed.
    if (out.end.time().hour() == 0 && out.end.time().minute() == 0)
        out.end = QDateTime(out.end.date(), QTime(23, 59));
    out.plate = s.plate.trimmed();

    const QString head = QStringLiteral("(FLAG=") + QuoteText(QString::fromLatin1(states[state])) + QLatin1Char(')');
    const QString start = ConditionDate(s.start);
    const QString range = datePart(out.dateColumn, start, QStringLiteral("<="), ConditionDate(out.end));
    // The earlier period runs from CumulationStart up to, but not including, the list's start.
    const QString before = datePart(out.dateColumn, ConditionDate(s.CumulationStart), QStringLiteral("<"), start);

    // Everything after the date range is the same in both conditions.
    QString tail = textPart(QStringLiteral("FRSZ"), out.plate);
    // Index 0 (all movements) adds nothing; the null entry is never read because of the range
    // check.
    static const char* const kinds[] = {nullptr, "<>'X'", "='B'", "='K'", "='X'"};
    if (s.movementKind >= 1 && s.movementKind <= 4)
        tail += QStringLiteral(" AND (MNEMTIPUS") + QLatin1String(kinds[s.movementKind]) + QLatin1Char(')');
    tail += lookupPart(QStringLiteral("CIKK"), s.SelArticle, QStringLiteral("c.CIKKNEV"), s.article);
    tail += lookupPart(QStringLiteral("PARTNER"), s.SelPartner, QStringLiteral("p.PARTNERNEV"), s.partner);
    tail += lookupPart(QStringLiteral("FUVAR"), s.SelCarrier, QStringLiteral("f.PARTNERNEV"), s.carrier);
    tail += lookupPart(QStringLiteral("MNEM"), s.SelMoveType, QStringLiteral("m.ROVIDNEV"), s.moveType);
    tail += textPart(QStringLiteral("a.MEGJ"), s.remark, QStringLiteral(" AND "));
    // The delivery note is matched anywhere in SZALLIDC, not only as a prefix.
    if (!s.DeliveryNoteFilter.isEmpty())
        tail += QStringLiteral(" AND ") +
                LikeFilter(QStringLiteral("a.SZALLIDC"), QLatin1Char('%') + s.DeliveryNoteFilter + QLatin1Char('%'));
    // Each filled extra box matches "name=value" anywhere in DEF; a box named szin with the value
    // red gives the pattern "%szin=red%".
    for (const ExtraFilterValue& e : s.extras)
        if (!e.value.isEmpty())
            tail += QStringLiteral(" AND") +
                    LikeFilter(QStringLiteral("a.DEF"),
                               QLatin1Char('%') + e.name + QLatin1Char('=') + e.value + QLatin1Char('%'));

    // Besides the weights typed by hand, a closed trail entry (LEZART=1) for the ticket lets it
    // through.
    if (s.handOrChanged)
        tail += QStringLiteral(" AND (a.KEZIBTTO=1 OR a.KEZITARA=1 OR EXISTS (SELECT 1 FROM TNAPLO n "
                               "WHERE n.MERLEGID=a.MERLEGID AND n.LEZART=1))");

    // The two conditions share the head and the tail and differ only in their date part.
    out.list = head + range + tail;
    out.earlier = head + before + tail;
    return out;
}

QDateTime SeasonStart(const QString& szezon, const QDate& today) {
    const QStringList parts = szezon.split(QLatin1Char('.'));
    auto number = [](const QString& part, bool* ok) { return part.trimmed().toInt(ok); };
    QDate date;
    // Two dotted parts are month.day and three are year.month.day; any other text is read as a
    // number of months.
    if (parts.size() == 2 || parts.size() == 3) {
        bool ok1 = false, ok2 = false, ok3 = true;
        if (parts.size() == 2) {
            const int month = number(parts.at(0), &ok1);
            const int day = number(parts.at(1), &ok2);
            if (ok1 && ok2 && QDate::isValid(today.year(), month, day)) {
                date = QDate(today.year(), month, day);
                // With "7.1" and today before that day of the year, the start is 1 July of the
                // previous year; "2.29" in a year where that day does not exist has no date and
                // falls back to three months back.
                if (today < date)
                    date = QDate::isValid(today.year() - 1, month, day) ? QDate(today.year() - 1, month, day) : QDate();
            }
        } else {
            const int year = number(parts.at(0), &ok1);
            const int month = number(parts.at(1), &ok2);
            const int day = number(parts.at(2), &ok3);
            if (ok1 && ok2 && ok3 && QDate::isValid(year, month, day))
                date = QDate(year, month, day);
        }
        if (!date.isValid())
            date = today.addMonths(-3);
    } else {
        // Digits are gathered from the whole text: "6 months" gives 6, and a text without digits,
        // or a number too large for int, gives the default 3.
        QString digits;
        for (const QChar c : szezon)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        bool ok = false;
        int months = digits.toInt(&ok);
        if (!ok || months <= 0)
            months = 3;
        date = today.addMonths(-months);
        // A number of months beyond the calendar gives no date: the default period instead.
        if (!date.isValid())
            date = today.addMonths(-3);
    }
    return QDateTime(date, QTime(0, 0));
}

QString PrtTolIgString(const QDateTime& start, const QDateTime& end, bool hoursAndMinutes) {
    // Both formats end with a dot after the date or time.
    const QString format = hoursAndMinutes ? QStringLiteral("yyyy.MM.dd HH:mm.") : QStringLiteral("yyyy.MM.dd.");
    return start.toString(format) + QStringLiteral(" - ") + end.toString(format);
}

QString PrtSzukitesiFeltetelek(const FilterDescriptionInput& in) {
    QStringList parts;
    // An item "Intake" with the move type "X" gives "Intake (X)"; the move type alone stands
    // without brackets.
    QString movement = in.movementItem;
    if (!in.moveType.isEmpty())
        movement = movement.isEmpty() ? in.moveType : movement + QStringLiteral(" (") + in.moveType + QLatin1Char(')');
    if (!movement.isEmpty())
        parts << Message(QStringLiteral("fmain.lmnem")) + QLatin1Char(' ') + movement;
    const std::pair<const char*, const QString*> boxes[] = {{"fmain.lmfrsz", &in.plate},
                                                            {"fmain.lmcikk", &in.article},
                                                            {"fmain.lmpartner", &in.partner},
                                                            {"fmain.lmfuvar", &in.carrier}};
    // Each filled box adds its label message, a blank and the text, in plate, article, partner,
    // carrier order.
    for (const auto& [key, text] : boxes)
        if (!text->isEmpty())
            parts << Message(QString::fromLatin1(key)) + QLatin1Char(' ') + *text;
    if (!in.remark.isEmpty())
        parts << Message(QStringLiteral("fmain.lbmj")) + QLatin1Char(' ') + in.remark;
    if (!in.DeliveryNoteFilter.isEmpty())
        parts << Message(QStringLiteral("ffilter.lSzallIdc")) + QLatin1Char(' ') + in.DeliveryNoteFilter;
    // Extra filters show the name they carry and their value, with no message looked up.
    for (const ExtraFilterValue& e : in.extras)
        if (!e.value.isEmpty())
            parts << e.name + QLatin1Char(' ') + e.value;
    if (in.handOrChanged)
        parts << Message(QStringLiteral("fmain.chkkezimod"));
    return parts.join(QStringLiteral(", "));
}

QString FilterDescriptionForPrint(const QString& description) {
    if (description.isEmpty())
        return {};
    return Message(QStringLiteral("ll.szuro")) + QLatin1Char(' ') + description;
}

// "1,5" becomes "1.5", which is 1.5 × 60 × 1000 = 90000 ms.
int RefreshIntervalMs(const QString& minutes) {
    QString text = minutes.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The negated comparison also turns a NaN into 0.
    if (!ok || !(value > 0))
        return 0;
    return RoundHalfEven(value * 60.0 * 1000.0);
}

bool SortByColumn(ListOrder& order, const QString& field, bool storedColumn) {
    if (!storedColumn)
        return false;
    // A new field keeps the current direction; only a second click on the same field flips it.
    if (field == order.field)
        order.ascending = !order.ascending;
    order.field = field;
    return true;
}

QString SummaText(const QString& key, qint64 value) {
    const QString blanks(3, QLatin1Char(' '));
    // The message is formatted with value as its only argument.
    return blanks + FormatText(Message(key), {value}) + blanks;
}

} // namespace merleg
