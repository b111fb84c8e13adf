// Printing the weighing list.
#include "reports/list_printout.h"

#include "base/program_logs.h"
#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/sql_helpers.h"
#include "reports/list_columns_builder.h"
#include "reports/page_painter.h"
#include "reports/print_project.h"
#include "reports/report_data.h"
#include "reports/report_project.h"
#include "weighing/list_columns.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <array>

namespace merleg {
namespace {

const char* const kLabelParams[] = {"mjegyid",  "printido", "frsz", "cikknev",    "partnernev", "fuvarnev",
                                    "mnemnev",  "btto",     "tara", "netto",      "megj",       "szemet",
                                    "elorosta", "rosta",    "viz",  "vizelvonas", "tiszta"};

// The traffic list of a site that has neither its own nor the delivered default column set.
constexpr const char* kDefaultTrafficColumns =
    "mjegyid=22|crido=28|frsz=20|partnernev=50|cikknev=35|mnemnev=30|btto=20;R|tara=20;R|netto=20;R|dbmegys=20;R|";

QString LabelOf(const std::vector<ListColumn>& columns, const QString& field) {
    for (const ListColumn& c : columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.title;
    return {};
}

QString Thousands(qint64 value) {
    return FormatText(QStringLiteral("%.0n"), {static_cast<double>(value)});
}

// A text cut with "…" to the width of its cell, so a long name does not run into the next column.
class CellFit {
public:
    explicit CellFit(const TRaveTextBase& cell)
        : metrics_(MakeQFont(cell.Font), &Device()), width_(cell.Width * kFitDpi), widest_(metrics_.maxWidth()) {
        for (int c = 0; c < 256; ++c)
            advance_[static_cast<size_t>(c)] = metrics_.horizontalAdvance(QChar(c));
    }
    QString fit(const QString& text) const {
        // Most cells fit by the sum of their letters' advances, which needs no shaping; names repeat, so a
        // text that has to be measured is measured once.
        if (width_ <= 0 || roughWidth(text) <= width_)
            return text;
        auto known = cut_.constFind(text);
        if (known != cut_.constEnd())
            return *known;
        const QString shown =
            metrics_.horizontalAdvance(text) <= width_ ? text : metrics_.elidedText(text, Qt::ElideRight, width_);
        cut_.insert(text, shown);
        return shown;
    }

private:
    static constexpr double kFitDpi = 300;
    static const QImage& Device() {
        static const QImage device = [] {
            QImage d(4, 4, QImage::Format_RGB32);
            d.setDotsPerMeterX(static_cast<int>(kFitDpi / 0.0254));
            d.setDotsPerMeterY(static_cast<int>(kFitDpi / 0.0254));
            return d;
        }();
        return device;
    }
    // At least as wide as the shaped text: letters beyond Latin-1 count as the widest letter.
    double roughWidth(const QString& text) const {
        double w = 0;
        for (const QChar c : text)
            w += c.unicode() < 256 ? advance_[c.unicode()] : widest_;
        return w;
    }
    QFontMetricsF metrics_;
    double width_;
    double widest_;
    std::array<double, 256> advance_{};
    mutable QHash<QString, QString> cut_;
};

// Font metrics need the GUI side of Qt; without it texts print as they are.
bool CanMeasureText() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The shown rows as the report's "merleglista" connection, for the length of one print. The cells show
// what the grid shows (thousands separators, dates in the list's format), cut to the width of their cell.
class ListRowsLent : public ReportDataSource {
public:
    ListRowsLent(TRvProject& project, TicketListModel& list) : project_(project), list_(list) {
        list.fetchAll();
        for (const ListColumn& c : list.columns()) {
            names_ << c.field;
            percent_.push_back(c.format == ListColumn::Format::TwoDecimals);
        }
        fits_.resize(percent_.size());
        project_.RegisterDataConnection(QLatin1String(kWeighingListConnection), this);
    }
    ~ListRowsLent() override { project_.RegisterDataConnection(QLatin1String(kWeighingListConnection), nullptr); }
    ListRowsLent(const ListRowsLent&) = delete;
    ListRowsLent& operator=(const ListRowsLent&) = delete;

    // Takes the widths of the data texts of the layout's detail band, and cuts the headings built there.
    void fitTo(TRvProject& project) {
        if (!CanMeasureText() || !project.ActiveReport)
            return;
        if (TRaveComponent* rows = project.ActiveReport->findElement(QStringLiteral("merlegdatDataBand")))
            for (const auto& child : rows->children()) {
                if (child->kind() != ElementKind::DataText)
                    continue;
                const auto* cell = static_cast<const TRaveDataText*>(child.get());
                const int index = FieldIndex(names_, cell->DataField);
                if (index >= 0)
                    fits_[static_cast<size_t>(index)] = std::make_unique<CellFit>(*cell);
            }
        if (TRaveComponent* head = project.ActiveReport->findElement(QStringLiteral("merlegdatBand")))
            for (const auto& child : head->children())
                if (child->kind() == ElementKind::Text) {
                    auto* heading = static_cast<TRaveText*>(child.get());
                    heading->Text = CellFit(*heading).fit(heading->Text);
                }
    }

    QStringList fieldNames() const override { return names_; }
    void first() override { row_ = -1; }
    bool next() override { return ++row_ < list_.rowCount(); }
    QVariant value(int field) const override {
        if (field < 0 || static_cast<size_t>(field) >= percent_.size() || row_ < 0 || row_ >= list_.rowCount())
            return {};
        const size_t f = static_cast<size_t>(field);
        // Moisture and impurity always with two decimals on paper, so the column's decimal commas align.
        if (percent_[f]) {
            const QVariant raw = list_.value(row_, names_.at(field));
            return raw.isNull() ? QString() : UiLocale().toString(raw.toDouble(), 'f', 2);
        }
        const QString text = list_.displayText(row_, field);
        return fits_[f] ? fits_[f]->fit(text) : text;
    }

private:
    static int FieldIndex(const QStringList& names, const QString& name) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    TRvProject& project_;
    const TicketListModel& list_;
    QStringList names_;
    std::vector<bool> percent_;
    std::vector<std::unique_ptr<CellFit>> fits_;
    int row_ = -1;
};

// Installs the list's own adjustments in the print environment for one print and gives the previous ones
// back afterwards.
class ListHandlers {
public:
    ListHandlers(PrintEnvironment& env, bool portrait, std::vector<PrintedListColumn> columns, ListRowsLent& rows)
        : env_(env), portrait_(env.isPortraitList), adjust_(env.RaveProjectBeallitasok) {
        env_.isPortraitList = [portrait](const QString&) { return portrait; };
        env_.RaveProjectBeallitasok = [columns = std::move(columns), previous = adjust_,
                                       &rows](TRvProject& project, int mode, const QString& key) {
            if (mode == 2) {
                const ListBuild built = BuildListColumns(project, columns, nullptr);
                if (built != ListBuild::Built)
                    WritePrintLog(QStringLiteral("list %1: the layout %2 lacks a named element (%3), no columns built")
                                      .arg(key, project.ProjectFile)
                                      .arg(static_cast<int>(built)));
            } else if (previous) {
                previous(project, mode, key);
            }
            rows.fitTo(project);
        };
    }
    ~ListHandlers() {
        env_.isPortraitList = portrait_;
        env_.RaveProjectBeallitasok = adjust_;
    }
    ListHandlers(const ListHandlers&) = delete;
    ListHandlers& operator=(const ListHandlers&) = delete;

private:
    PrintEnvironment& env_;
    std::function<bool(const QString&)> portrait_;
    std::function<void(TRvProject&, int, const QString&)> adjust_;
};

QString TitleWithType(const char* key, const QString& listType) {
    return FormatText(Message(QLatin1String(key)), {QString(listType).remove(QLatin1Char('&'))});
}

} // namespace

void SetPrintParams(TRvProject& project, const ListPrintInput& input, const std::vector<ListColumn>& listColumns) {
    project.SetParam(QStringLiteral("listacim"), input.title);
    project.SetParam(QStringLiteral("listadatum"), input.period);
    project.SetParam(QStringLiteral("listaszures"), input.conditions);
    project.SetParam(QStringLiteral("osszesen"), Message(QStringLiteral("l.osszesen")));
    project.SetParam(QStringLiteral("szarkiad"), Message(QStringLiteral("l.szarkiad")));
    for (const char* name : kLabelParams)
        project.SetParam(QLatin1String(name), LabelOf(listColumns, QLatin1String(name)));
    const ListTotals& t = input.totals;
    project.SetParam(QStringLiteral("sumnetto"), Thousands(t.net));
    project.SetParam(QStringLiteral("sumnettopm"), Thousands(t.net));
    project.SetParam(QStringLiteral("sumtiszta"), Thousands(t.clean));
    project.SetParam(QStringLiteral("sumtisztapm"), Thousands(t.clean));
    // No total under the pieces column when the units differ, or when no listed ticket counts pieces.
    const bool pieces = !t.mixedUnits() && !t.unit.trimmed().isEmpty();
    project.SetParam(QStringLiteral("sumdbmegys"),
                     pieces ? FormatText(QStringLiteral("%.0n %s"), {static_cast<double>(t.quantity), t.unit})
                            : QString());
}

DryingTotals SumDrying(const TicketListModel& list, qint64 signedNet) {
    DryingTotals d;
    for (int r = 0; r < list.rowCount(); ++r) {
        const int sign = list.value(r, QStringLiteral("MNEMTIPUS")).toString() == QLatin1String("K") ? -1 : 1;
        d.preScreening += sign * list.value(r, QStringLiteral("ELOROSTA")).toLongLong();
        d.screening += sign * list.value(r, QStringLiteral("ROSTA")).toLongLong();
        d.waterRemoval += sign * list.value(r, QStringLiteral("VIZELVONAS")).toLongLong();
    }
    d.givenToDrying = signedNet - d.preScreening - d.screening;
    return d;
}

ListPrintResult PrintDefinedList(ListPrintContext& c, const QString& key, const QString& name) {
    if (c.list.rowCount() == 0)
        return {ListPrintOutcome::NoRows, {}};
    InactivityPause pause(c.suspendInactivity, c.resumeInactivity);

    // The built-in list prints its default columns until the site saves its own; any other key without a
    // stored column value prints the layout's own content.
    std::optional<QString> stored = ReadFileText(c.mkSQL, key);
    if (!stored)
        stored = ReadFileText(c.mkSQL, QStringLiteral("def_") + key);
    if (!stored && key == QLatin1String(kTrafficListKey))
        stored = QLatin1String(kDefaultTrafficColumns);
    const ListColumnsParse parsed = ReadPrintedListColumns(stored.value_or(QString()));
    if (!parsed.ok()) {
        WritePrintLog(
            QStringLiteral("list %1: entry %2 \"%3\" does not read").arg(key).arg(parsed.badEntry).arg(parsed.badText));
        return {ListPrintOutcome::DamagedDefinition, {name, parsed.badEntry, parsed.badText}};
    }
    const bool portrait = IsPortraitListPar(ReadFileText(c.mkSQL, key + QStringLiteral("_par")).value_or(QString()));

    // Nothing is shrunk to fit: the operator decides whether a list wider than the page prints as it is.
    const double width = ListWidthMm(parsed.columns);
    const int limit = ListWidthLimitMm(portrait);
    if (width > limit + 1e-9 && c.asker.Ask(Message(QStringLiteral("ll.szeles")),
                                            FormatText(Message(QStringLiteral("ll.szelesq")), {name, width, limit}), 2,
                                            2, Message(QStringLiteral("ll.szelesa"))) != 1)
        return {ListPrintOutcome::Cancelled, {}};

    std::vector<PrintedListColumn> columns = parsed.columns;
    ApplyListLabels(columns, c.list.columns());
    ListRowsLent rows(c.print.project, c.list);
    SetPrintParams(c.print.project, c.input, c.list.columns());
    ListHandlers handlers(c.print, portrait, std::move(columns), rows);
    PrintProject(c.print, 2, key, c.input.title, QString());
    return {};
}

ListPrintResult PrintDryingList(ListPrintContext& c) {
    if (c.list.rowCount() == 0)
        return {ListPrintOutcome::NoRows, {}};
    InactivityPause pause(c.suspendInactivity, c.resumeInactivity);
    ListRowsLent rows(c.print.project, c.list);
    TRvProject& project = c.print.project;
    SetPrintParams(project, c.input, c.list.columns());
    const DryingTotals d = SumDrying(c.list, c.input.totals.net);
    project.SetParam(QStringLiteral("sumelorosta"), Thousands(d.preScreening));
    project.SetParam(QStringLiteral("sumrosta"), Thousands(d.screening));
    project.SetParam(QStringLiteral("sumvizelvonas"), Thousands(d.waterRemoval));
    project.SetParam(QStringLiteral("sumszarkiad"), Thousands(d.givenToDrying));
    ListHandlers handlers(c.print, false, {}, rows);
    PrintProject(c.print, 1, QLatin1String(kDryingListParam), c.input.title, QLatin1String(kDryingListDefault));
    return {};
}

QString TrafficListTitle(const QString& listType) {
    return TitleWithType("ll.cim", listType);
}

QString DryingListTitle(const QString& listType) {
    return TitleWithType("lsz.cim", listType);
}

QString UserListTitle(const QString& caption, const QString& listType) {
    return QString(caption).remove(QLatin1Char('&')) + QStringLiteral(" - ") +
           QString(listType).remove(QLatin1Char('&')) + QStringLiteral(" mérlegjegyek");
}

} // namespace merleg
