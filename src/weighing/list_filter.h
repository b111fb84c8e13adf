// The weighing list's filter: its state, the SQL conditions made from it, the season start, the sort order
// and the texts that describe a filter to the operator and on printouts.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace merleg {

// Ticket states of the list ("rgtipus") and movement kinds ("rgmnem"), by their item index.
enum ListState { OpenList = 0, ClosedList = 1, DeletedList = 2 };

// A filled extra filter box: name = the box's component name without its three-letter prefix.
struct ExtraFilterValue {
    QString name;
    QString value;
};

struct ListFilterState {
    int state = OpenList; // index of rgtipus
    int movementKind = 0; // index of rgmnem: 0 all, 1 own, 2 intake, 3 dispatch, 4 foreign
    QDateTime start;
    QDateTime end;
    QString plate;    // emfrsz
    QString article;  // emcikk
    QString partner;  // empartner
    QString carrier;  // emfuvar
    QString moveType; // emmnem
    int SelArticle = 0;
    int SelPartner = 0;
    int SelCarrier = 0;
    int SelMoveType = 0;
    QString remark; // emj, used as typed
    QString DeliveryNoteFilter;
    std::vector<ExtraFilterValue> extras; // in creation order; empty values are skipped
    // Only tickets with a weight typed by hand or changed after their closing (the trail says so).
    bool handOrChanged = false;
    QDateTime CumulationStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
};

struct ListConditions {
    QString list;       // the list condition C
    QString earlier;    // the same over [CumulationStart, start)
    QString dateColumn; // CRIDO for the open list, PRINTIDO otherwise
    QDateTime end;      // the end actually used: an end at 00:00 covers its whole day up to 23:59
    QString plate;      // the plate text without blanks at both ends (written back into its box)
};

// FilterStr: both conditions of the list. Every value is written as a quoted SQL literal, so any text the
// operator types (an apostrophe included) is matched as typed; "%" and "_" keep their wildcard meaning.
ListConditions FilterStr(const ListFilterState& state);

// The date form of the conditions: "yyyy-MM-dd HH:mm".
QString ConditionDate(const QDateTime& when);

// The default start of the list: attekint.szezon "month.day" (this year, or last year while that day is
// still ahead), "year.month.day", or a number of months back from today (3 when it says nothing usable).
QDateTime SeasonStart(const QString& szezon, const QDate& today);

// PrtTolIgString: "yyyy.MM.dd." or, with hours and minutes (attekint.oraperc 1), "yyyy.MM.dd HH:mm.",
// start and end joined by " - ".
QString PrtTolIgString(const QDateTime& start, const QDateTime& end, bool hoursAndMinutes);

// What PrtSzukitesiFeltetelek describes.
struct FilterDescriptionInput {
    QString movementItem; // the item text of rgmnem when its index is above 0
    QString moveType;     // emmnem
    QString plate;
    QString article;
    QString partner;
    QString carrier;
    QString remark;
    QString DeliveryNoteFilter;
    std::vector<ExtraFilterValue> extras; // name = the field's caption here
    bool handOrChanged = false;
};
// The parts of the filter joined by ", " (for the status bar).
QString PrtSzukitesiFeltetelek(const FilterDescriptionInput& input);
// The description on printouts: the message ll.szuro, a blank and the text; empty when there is none.
QString FilterDescriptionForPrint(const QString& description);

// The list refresh period from attekint.frissit (minutes, decimal point or comma): 0 when the timer stays
// off (not a number, 0 or negative).
int RefreshIntervalMs(const QString& minutes);

// The list's order: a click on a stored column's title flips the direction when it is the order column
// already, and makes it the order column. Returns false (nothing changes) for a calculated column.
struct ListOrder {
    QString field = QStringLiteral("CRIDO");
    bool ascending = true;
};
bool SortByColumn(ListOrder& order, const QString& field, bool storedColumn);

// A totals label: three blanks, the message formatted with the number, three blanks.
QString SummaText(const QString& key, qint64 value);

} // namespace merleg
