// Building the columns of a printed weighing list.
#include "reports/list_columns_builder.h"

#include "base/text_utils.h"
#include "reports/report_project.h"
#include "weighing/list_columns.h"

#include <QRegularExpression>

namespace merleg {
namespace {

// Turns a list's stored "|"-separated column value into PrintedListColumn records and lays them
// out as heading, row and total cells on the bands of the list layout. ReadPrintedListColumns
// checks every entry and keeps either all columns or none. ApplyListLabels then fills the labels
// from the weighing list's columns. ListColumnLefts places the columns, and BuildListColumns finds
// the page and its three bands, attaches a new data view to the data band and creates the cells at
// those places. Widths stay in millimetres and become inches, divided by kMmPerInch, only where a
// component's geometry is set.
constexpr double kMmPerInch = 25.4;
constexpr double kColumnGapMm = 0.2;
// A right-aligned number followed by a left-aligned text would touch it.
constexpr double kAfterRightAlignedMm = 0.5;

// The fields of a "|" separated value up to the first empty one.
QStringList Entries(const QString& value) {
    // Reading stops at the first empty field, so "a|b||c" gives a and b, and the trailing "|" of a
    // stored value ends the list.
    QStringList entries;
    for (const QString& entry : SplitFields(QLatin1Char('|'), value)) {
        if (entry.isEmpty())
            break;
        entries << entry;
    }
    return entries;
}

} // namespace

// R is tested before C, so flags "RC" give right alignment; no flag at all gives left.
int PrintedListColumn::justify() const {
    if (hasFlag(QLatin1Char('R')))
        return JustifyRight;
    if (hasFlag(QLatin1Char('C')))
        return JustifyCenter;
    return JustifyLeft;
}

// An entry without "=" becomes a key with an empty name, and an entry whose key trims to empty is
// dropped.
std::vector<PrintedListEntry> ReadPrintedListCatalogue(const QString& deflistak) {
    std::vector<PrintedListEntry> lists;
    for (const QString& entry : Entries(deflistak)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        PrintedListEntry e;
        e.key = (eq < 0 ? entry : entry.left(eq)).trimmed();
        e.name = eq < 0 ? QString() : entry.mid(eq + 1).trimmed();
        if (!e.key.isEmpty())
            lists.push_back(e);
    }
    return lists;
}

ListColumnsParse ReadPrintedListColumns(const QString& value) {
    // A width is one to four digits, optionally followed by "." or "," and more digits: "20",
    // "12,5" and "35." match, while "-5" and "12345" do not. Flags may only be letters, and may be
    // empty.
    static const QRegularExpression width(QStringLiteral("^\\d{1,4}([.,]\\d*)?$"));
    static const QRegularExpression flags(QStringLiteral("^[A-Za-z]*$"));
    ListColumnsParse result;
    const QStringList entries = Entries(value);
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries.at(i);
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString rest = eq < 0 ? QString() : entry.mid(eq + 1);
        PrintedListColumn c;
        // Without "=" the field stays empty, and the check below then rejects the entry.
        c.field = eq < 0 ? QString() : entry.left(eq).trimmed();
        const QString widthText = FieldN(1, QLatin1Char(';'), rest).trimmed();
        c.flags = FieldN(2, QLatin1Char(';'), rest).trimmed();
        // Any bad entry discards the columns read so far, so a caller gets either every column or
        // none. badEntry counts from 1 for the message.
        if (c.field.isEmpty() || !width.match(widthText).hasMatch() || !flags.match(c.flags).hasMatch()) {
            result.columns.clear();
            result.badEntry = i + 1;
            result.badText = entry;
            return result;
        }
        c.widthMm = StrToFloatLoose(widthText);
        c.totalParam = TotalParameterFor(c.field);
        result.columns.push_back(c);
    }
    return result;
}

// The comparison ignores case: "Netto" gives "sumnetto", and any other field gives an empty string
// and so no total cell.
QString TotalParameterFor(const QString& field) {
    const QString f = field.toLower();
    for (const char* summed : {"netto", "tiszta", "nettopm", "tisztapm", "dbmegys"})
        if (f == QLatin1String(summed))
            return QStringLiteral("sum") + f;
    return {};
}

// Every "|" field counts, empty ones included; only the part before "=" is compared with
// "portrait".
bool IsPortraitListPar(const QString& parValue) {
    for (const QString& entry : SplitFields(QLatin1Char('|'), parValue))
        if (FieldN(1, QLatin1Char('='), entry).trimmed().compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The gap is added after every column, the last one included: two 20 mm columns give 40.4 mm.
double ListWidthMm(const std::vector<PrintedListColumn>& columns) {
    double total = 0;
    for (const PrintedListColumn& c : columns)
        total += c.widthMm + kColumnGapMm;
    return total;
}

int ListWidthLimitMm(bool portrait) {
    return portrait ? 187 : 272;
}

// The label is cleared first, so a field the weighing list lacks ends with an empty label. The
// first field matching without regard to case wins.
void ApplyListLabels(std::vector<PrintedListColumn>& columns, const std::vector<ListColumn>& listColumns) {
    for (PrintedListColumn& c : columns) {
        c.label.clear();
        for (const ListColumn& l : listColumns)
            if (l.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                c.label = l.title;
                break;
            }
    }
}

// The first column always starts at 0. A 20 mm right-aligned column followed by a left-aligned one
// puts the second at (20 + 0.2 + 0.5) / 25.4 ≈ 0.815 in.
std::vector<double> ListColumnLefts(const std::vector<PrintedListColumn>& columns) {
    std::vector<double> lefts;
    lefts.reserve(columns.size());
    double left = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            const PrintedListColumn& previous = columns[i - 1];
            left += (previous.widthMm + kColumnGapMm) / kMmPerInch;
            if (previous.hasFlag(QLatin1Char('R')) && !columns[i].hasFlag(QLatin1Char('R')))
                left += kAfterRightAlignedMm / kMmPerInch;
        }
        lefts.push_back(left);
    }
    return lefts;
}

ListBuild BuildListColumns(TRvProject& project, const std::vector<PrintedListColumn>& columns,
                           ReportDataConnection* weighingList) {
    // The four lookups run in order and the first missing element is reported. Nothing is created
    // before all four are found.
    auto* page = dynamic_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("lista.MainPage")));
    if (!page)
        return ListBuild::NoPage;
    TRaveComponent* head = TRvProject::FindOnPage(page, QStringLiteral("merlegdatBand"));
    if (!head || !head->isBand())
        return ListBuild::NoHeaderBand;
    auto* rows = dynamic_cast<TRaveDataBand*>(TRvProject::FindOnPage(page, QStringLiteral("merlegdatDataBand")));
    if (!rows)
        return ListBuild::NoDataBand;
    TRaveComponent* foot = TRvProject::FindOnPage(page, QStringLiteral("merlegdatfoot"));
    if (!foot || !foot->isBand())
        return ListBuild::NoFooterBand;

    // A null connection is replaced by the one registered under kWeighingListConnection.
    if (!weighingList)
        weighingList = project.FindDataConnection(QLatin1String(kWeighingListConnection));
    // A new view is created on every call, and the data band and every row cell read from it.
    TRaveDataView* view = project.CreateDataView(QStringLiteral("merlegdat"), weighingList);
    rows->DataView = view;

    const std::vector<double> lefts = ListColumnLefts(columns);
    for (size_t i = 0; i < columns.size(); ++i) {
        const PrintedListColumn& c = columns[i];
        // The heading is named "c_" plus the field, cut to 27 characters.
        auto* header = project.Create<TRaveText>((QStringLiteral("c_") + c.field).left(27), head);
        header->Top = 0;
        header->Left = lefts[i];
        header->Text = c.label;
        header->Width = c.widthMm / kMmPerInch;
        // Headings are always Arial 9; only the B flag changes their weight.
        header->Font = ReportFont{QStringLiteral("Arial"), 9, c.hasFlag(QLatin1Char('B')) ? FontBold : 0};
        header->FontJustify = c.justify();

        // The row cell and the total copy the heading's position, width, font and justification,
        // so each column lines up across all three bands.
        auto copyPlace = [header](TRaveTextBase* cell) {
            cell->Top = 0;
            cell->Left = header->Left;
            cell->Width = header->Width;
            cell->Font = header->Font;
            cell->FontJustify = header->FontJustify;
        };
        auto* cell = project.Create<TRaveDataText>(c.field, rows);
        cell->DataView = view;
        // A field the list no longer has prints an empty cell, whatever characters its stored name holds.
        cell->DataField = view && view->fieldIndex(c.field) >= 0 ? c.field : QString();
        copyPlace(cell);

        if (!c.totalParam.isEmpty()) {
            // Only summed fields get a total cell in the footer band, and it shows the report
            // parameter, for example "Param.sumnetto".
            auto* total = project.Create<TRaveDataText>(QStringLiteral("f_") + c.field, foot);
            total->DataField = QStringLiteral("Param.") + c.totalParam;
            copyPlace(total);
        }
    }
    return ListBuild::Built;
}

} // namespace merleg
