// The weighing list as a Qt item model over raw row buffers.
#include "weighing/ticket_list_model.h"

#include "weighing/ticket_form.h"

#include "base/program_logs.h"
#include "base/text_log.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ibase.h>
#include <limits>

namespace merleg {
namespace {

// "# ##0.": whole kilograms grouped by thousands as the interface language writes them, the same way the
// totals under the grid are written.
QString grouped(qint64 v, const QLocale& locale) {
    QString digits = QString::number(v < 0 ? -v : v);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, locale.groupSeparator());
    return v < 0 ? locale.negativeSign() + digits : digits;
}

// "#.##": at most two decimals, no leading zero, nothing at all for 0.
QString twoDecimals(double v, const QLocale& locale) {
    const double r = std::round(v * 100.0) / 100.0;
    if (r == 0)
        return {};
    QString text = QString::number(std::fabs(r), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return r < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

TicketListModel::TicketListModel(fb::Connection& weighing, QObject* parent)
    : QAbstractTableModel(parent), weighing_(weighing),
      transaction_(weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly) {}

TicketListModel::~TicketListModel() {
    restStatement_.reset();
    dropStatements();
    transaction_.abandon();
}

void TicketListModel::setColumns(std::vector<ListColumn> columns) {
    beginResetModel();
    baseColumns_ = std::move(columns);
    columns_ = baseColumns_;
    // A list opened lean keeps its statement, which may lack the new set's columns: it is read afresh at the
    // next opening.
    if (lean_) {
        resetRest();
        dropStatements();
        if (transaction_.isActive())
            transaction_.commit();
        resetRows();
        open_ = false;
        atEnd_ = true;
        defTexts_.clear();
        lean_ = false;
        paged_ = false;
    }
    if (statement_ && statement_->isPrepared())
        mapColumns();
    else
        resultIndex_.assign(columns_.size(), -1);
    restIndex_.assign(columns_.size(), -1);
    endResetModel();
}

int TicketListModel::columnOf(const QString& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TicketListModel::mapColumns() {
    const auto& result = statement_->columns();
    std::vector<bool> used(result.size(), false);
    if (!lean_)
        columns_ = baseColumns_;
    resultIndex_.assign(columns_.size(), -1);
    restIndex_.assign(columns_.size(), -1);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].isStored())
            continue;
        const int index = statement_->columnIndex(columns_[i].field);
        resultIndex_[i] = index;
        if (index >= 0)
            used[static_cast<size_t>(index)] = true;
        else if (lean_)
            restIndex_[i] = static_cast<int>(restFields_.indexOf(columns_[i].field));
    }
    // Columns a later schema adds to TMERLEG are listed too, hidden.
    for (size_t j = 0; j < result.size(); ++j) {
        if (used[j])
            continue;
        ListColumn c;
        c.field = result[j].alias;
        c.title = c.field;
        c.visible = false;
        columns_.push_back(c);
        resultIndex_.push_back(static_cast<int>(j));
        restIndex_.push_back(-1);
    }
    auto key = [&](const char* name) { return statement_->columnIndex(QLatin1String(name)); };
    keys_ = Keys{key("MERLEGID"), key("PRE"), key("MEV"),   key("MSRSZ"),     key("NETTO"),
                 key("TISZTA"),   key("DB"),  key("MEGYS"), key("MNEMTIPUS"), key("DEF")};
}

const QStringList& TicketListModel::ticketColumns() {
    // Read again after the database was closed and opened (it may be another one).
    if (!ticketColumns_.isEmpty() && ticketColumnsAttach_ == weighing_.attachCount())
        return ticketColumns_;
    ticketColumns_.clear();
    fb::Transaction tr(weighing_, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    fb::Statement st(weighing_, &tr);
    st.execute(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='TMERLEG'"
                              " ORDER BY RDB$FIELD_POSITION"));
    while (st.next())
        ticketColumns_ << st.text(0);
    st.close();
    tr.commit();
    ticketColumnsAttach_ = weighing_.attachCount();
    return ticketColumns_;
}

QStringList TicketListModel::fetchedFields() const {
    QStringList fields;
    if (statement_ && statement_->isPrepared())
        for (const fb::Column& c : statement_->columns())
            fields << c.alias;
    return fields;
}

void TicketListModel::resetRest() {
    restStatement_.reset();
    restColumns_.clear();
    restBuffer_.clear();
    restBuffer_.shrink_to_fit();
    restRowLength_ = 0;
    restRows_.clear();
    restBulkRead_ = false;
}

void TicketListModel::open(const QueryDef& def, Reading reading) {
    // Only the list statement is known column by column; any other base runs as it stands.
    if (def.base != WeighingListBaseSql()) {
        open(BuildQuery(def));
        return;
    }
    beginResetModel();
    QString sql;
    try {
        const QStringList& table = ticketColumns();
        auto exists = [&](const QString& field) {
            return IsJoinedListField(field) || table.contains(field, Qt::CaseInsensitive);
        };
        // The whole column set: the built-in columns and, hidden, whatever a later schema added to TMERLEG.
        std::vector<ListColumn> columns = baseColumns_;
        for (const QString& name : table) {
            const bool known = std::any_of(columns.begin(), columns.end(), [&](const ListColumn& c) {
                return c.isStored() && c.field.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (known)
                continue;
            ListColumn c;
            c.field = name;
            c.title = name;
            c.visible = false;
            columns.push_back(c);
        }
        // What every row needs: the keys of the list's actions, the inputs of the calculated columns and of
        // the totals, both date columns (the state of the list picks one), the sort column and every column
        // the grid shows. DEF only when extra fields are shown; its text is read for the cells asked.
        QStringList lean = {QStringLiteral("MERLEGID"), QStringLiteral("PRE"),     QStringLiteral("MEV"),
                            QStringLiteral("MSRSZ"),    QStringLiteral("FLAG"),    QStringLiteral("MNEMTIPUS"),
                            QStringLiteral("NETTO"),    QStringLiteral("TISZTA"),  QStringLiteral("DB"),
                            QStringLiteral("MEGYS"),    QStringLiteral("CIKK"),    QStringLiteral("PARTNER"),
                            QStringLiteral("MNEM"),     QStringLiteral("FUVAR"),   QStringLiteral("SZALLMINTA"),
                            QStringLiteral("CRIDO"),    QStringLiteral("PRINTIDO")};
        bool extraShown = false;
        for (const ListColumn& c : columns) {
            extraShown = extraShown || c.calc == ListColumn::Calc::ExtraField;
            if (c.isStored() && (c.visible || c.field.compare(def.orderBy, Qt::CaseInsensitive) == 0))
                lean << c.field;
        }
        if (extraShown)
            lean << QStringLiteral("DEF");
        QStringList fetched;
        for (const QString& f : lean)
            if (exists(f) && !fetched.contains(f, Qt::CaseInsensitive))
                fetched << f;
        restFields_.clear();
        for (const ListColumn& c : columns)
            if (c.isStored() && exists(c.field) && !fetched.contains(c.field, Qt::CaseInsensitive) &&
                !restFields_.contains(c.field, Qt::CaseInsensitive))
                restFields_ << c.field;
        columns_ = std::move(columns);
        lean_ = true;
        paged_ = true;
        def_ = def;
        // Pages are cut from the order, so ties in it are broken by the ticket's key: every page then holds
        // its own rows whatever the engine does with equal keys.
        // Many pages at once (every row for a printout) are read with the joins after the cut, where
        // the rows skipped are few; a single page is cut before the joins where the condition allows it.
        QString all = BuildQuery(QueryDef{WeighingListSelectSql(fetched), def.where, def.orderBy, def.ascending});
        all += def.orderBy.isEmpty() ? QStringLiteral(" ORDER BY a.MERLEGID") : QStringLiteral(", a.MERLEGID");
        all += QStringLiteral(" ROWS :first TO :last");
        sql = WeighingListPageSql(fetched, def.where, def.orderBy, def.ascending);
        if (sql.isEmpty()) {
            sql = all;
            all.clear();
        }
        manySql_ = all;
        positionSql_ = WeighingListPositionSql(def.where, def.orderBy, def.ascending);
        withJoins_ = ListConditionNeedsJoins(def.where);
        reading_ = reading;
    } catch (...) {
        dropAfterFailure();
        endResetModel();
        throw;
    }
    endResetModel();
    run(sql);
}

void TicketListModel::dropAfterFailure() {
    resetRest();
    dropStatements();
    transaction_.abandon();
    resetRows();
    open_ = false;
    atEnd_ = true;
}

void TicketListModel::dropStatements() {
    manyStatement_.reset();
    sumsStatement_.reset();
    positionStatement_.reset();
    statement_.reset();
}

void TicketListModel::resetRows() {
    pages_.clear();
    pages_.shrink_to_fit();
    fetched_ = shown_ = 0;
    counted_ = true;
    totalsKnown_ = false;
    totals_ = {};
}

void TicketListModel::open(const QString& sql) {
    lean_ = false;
    paged_ = false;
    restFields_.clear();
    run(sql);
}

void TicketListModel::run(QString sql) {
    beginResetModel();
    try {
        if (statement_)
            statement_->close();
        if (!paged_) {
            manySql_.clear();
            positionSql_.clear();
        }
        // The statements of the counting and of many pages stay prepared while their texts stay the same.
        if (manyStatement_ && manyStatement_->sql() != manySql_)
            manyStatement_.reset();
        resetRest();
        if (transaction_.isActive())
            transaction_.commit();
        // Pages read one by one must all see the database as it was at the opening.
        transaction_.setIsolation(paged_ ? fb::Transaction::Isolation::Snapshot
                                         : fb::Transaction::Isolation::ReadCommitted);
        transaction_.start();
        resetRows();
        defTexts_.clear();
        atEnd_ = false;
        if (!statement_)
            statement_ = std::make_unique<fb::Statement>(weighing_, &transaction_);
        if (const TextLog* log = SqlLog())
            log->write(QLatin1Char('\n') + sql);
        if (!statement_->isPrepared() || statement_->sql() != sql) {
            try {
                statement_->prepare(sql);
            } catch (const fb::Error&) {
                // A condition naming a joined column in a way not seen from its text: the page is cut
                // after the joins.
                if (!paged_ || manySql_.isEmpty() || weighing_.lost())
                    throw;
                sql = manySql_;
                manySql_.clear();
                positionSql_.clear();
                withJoins_ = true;
                statement_->prepare(sql);
            }
        }
        mapColumns();
        rowLength_ = statement_->rowLength();
        sql_ = sql;
        open_ = true;
        locale_ = UiLocale();
        locale_.setNumberOptions(QLocale::OmitGroupSeparator);
        if (!paged_) {
            statement_->execute();
            fetchRows(FirstFetch);
        } else if (reading_ == Reading::WithTotals) {
            countRows(false);
        } else {
            // The first page; the rows beyond it are counted when a view or a caller wants them.
            atEnd_ = true;
            counted_ = false;
            fetched_ = PageRows;
            pages_.resize(1);
            readPagedRows(*statement_, 1, PageRows, std::vector<bool>{false});
            const int got = static_cast<int>(pages_[0].size() / std::max(1u, rowLength_));
            if (got < PageRows) {
                fetched_ = got;
                counted_ = true;
                if (got == 0)
                    pages_.clear();
            }
        }
        shown_ = fetched_;
    } catch (...) {
        dropAfterFailure();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TicketListModel::close() {
    beginResetModel();
    // The prepared statement goes too: the database may be closed or switched before the next opening.
    resetRest();
    dropStatements();
    if (transaction_.isActive())
        transaction_.commit();
    resetRows();
    open_ = false;
    atEnd_ = true;
    defTexts_.clear();
    endResetModel();
}

int TicketListModel::fetchRows(int count) {
    int got = 0;
    while (got < count && !atEnd_) {
        if (!statement_->next()) {
            atEnd_ = true;
            break;
        }
        const auto page = static_cast<size_t>(fetched_ / PageRows);
        if (page >= pages_.size()) {
            pages_.emplace_back();
            pages_.back().reserve(static_cast<size_t>(PageRows) * rowLength_);
        }
        const unsigned char* data = statement_->rowBuffer();
        pages_[page].insert(pages_[page].end(), data, data + rowLength_);
        ++fetched_;
        ++got;
    }
    return got;
}

const unsigned char* TicketListModel::row(int r) const {
    const auto page = static_cast<size_t>(r / PageRows);
    if (paged_ && pages_[page].empty())
        loadPage(static_cast<int>(page));
    return pages_[page].data() + static_cast<size_t>(r % PageRows) * rowLength_;
}

void TicketListModel::loadPage(int page) const {
    std::vector<bool> skip(pages_.size(), true);
    skip[static_cast<size_t>(page)] = false;
    int first = page * PageRows + 1;
    // A short last page comes with the page before it: a grid showing the end of the list (where the
    // refresh puts the cursor) needs both, and one statement sorts once.
    const auto before = static_cast<size_t>(page - 1);
    if (page > 0 && page + 1 == static_cast<int>(pages_.size()) && fetched_ - page * PageRows < PageRows / 2 &&
        pages_[before].empty()) {
        skip[before] = false;
        first -= PageRows;
    }
    readPagedRows(*statement_, first, std::min(fetched_, (page + 1) * PageRows), skip);
}

void TicketListModel::countRows(bool announce) {
    qint64 count = 0;
    bool unitOfFirstRow = false;
    totals_ = sumInDatabase(count, unitOfFirstRow);
    totalsKnown_ = true;
    counted_ = true;
    // One snapshot: never fewer than the rows already read.
    const int rows = std::max(fetched_, static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max())));
    pages_.resize(static_cast<size_t>((rows + PageRows - 1) / PageRows));
    if (announce && rows > shown_) {
        beginInsertRows({}, shown_, rows - 1);
        fetched_ = shown_ = rows;
        endInsertRows();
    } else {
        fetched_ = rows;
    }
    // One unit written in more than one way: named as the first row that has one writes it. That row is
    // nearly always on the first page; beyond it every row is read at once rather than page by page.
    if (unitOfFirstRow) {
        for (int r = 0; r < fetched_ && totals_.unit.isEmpty(); ++r) {
            if (r == PageRows)
                fetchAll();
            totals_.unit = storedValue(r, keys_.megys).toString().trimmed();
        }
    }
}

fb::Statement& TicketListModel::manyStatement() const {
    if (manySql_.isEmpty())
        return *statement_;
    if (!manyStatement_) {
        auto st = std::make_unique<fb::Statement>(weighing_, &transaction_);
        st->prepare(manySql_);
        // Its rows go into the same buffers: the same columns, laid out alike.
        bool alike = st->rowLength() == statement_->rowLength() && st->columns().size() == statement_->columns().size();
        for (size_t i = 0; alike && i < st->columns().size(); ++i) {
            const fb::Column& a = st->columns()[i];
            const fb::Column& b = statement_->columns()[i];
            alike = a.type == b.type && a.offset == b.offset && a.nullOffset == b.nullOffset && a.length == b.length &&
                    a.scale == b.scale && a.subType == b.subType && a.charset == b.charset;
        }
        if (!alike) {
            manySql_.clear();
            return *statement_;
        }
        manyStatement_ = std::move(st);
    }
    return *manyStatement_;
}

void TicketListModel::readAllRows() {
    // Every row from the first, counted as it comes; the pages read before are read again with them.
    fb::Statement& st = manyStatement();
    std::vector<std::vector<unsigned char>> pages;
    int rows = 0;
    try {
        if (const TextLog* log = SqlLog())
            log->write(QStringLiteral("\nevery row: ") + st.sql());
        st.bind(QStringLiteral("first"), 1);
        st.bind(QStringLiteral("last"), std::numeric_limits<int>::max());
        st.execute();
        while (st.next()) {
            const auto page = static_cast<size_t>(rows / PageRows);
            if (page >= pages.size()) {
                pages.emplace_back();
                pages.back().reserve(static_cast<size_t>(PageRows) * rowLength_);
            }
            const unsigned char* data = st.rowBuffer();
            pages[page].insert(pages[page].end(), data, data + rowLength_);
            ++rows;
        }
        st.close();
    } catch (...) {
        try {
            st.close();
        } catch (...) {
        }
        throw;
    }
    pages_ = std::move(pages);
    counted_ = true;
    const int all = std::max(rows, shown_);
    pages_.resize(static_cast<size_t>((all + PageRows - 1) / PageRows));
    if (all > shown_) {
        beginInsertRows({}, shown_, all - 1);
        fetched_ = shown_ = all;
        endInsertRows();
    } else {
        fetched_ = all;
    }
    for (size_t p = 0; p < pages_.size(); ++p)
        padPage(static_cast<int>(p));
}

bool TicketListModel::allRowsRead() const {
    return counted_ && std::none_of(pages_.begin(), pages_.end(), [](const auto& page) { return page.empty(); });
}

void TicketListModel::readPagedRows(fb::Statement& statement, int first, int last,
                                    const std::vector<bool>& skip) const {
    const int firstPage = (first - 1) / PageRows;
    const int lastPage = (last - 1) / PageRows;
    try {
        if (const TextLog* log = SqlLog())
            log->write(QStringLiteral("\nrows %1 to %2: ").arg(first).arg(last) + statement.sql());
        statement.bind(QStringLiteral("first"), first);
        statement.bind(QStringLiteral("last"), last);
        statement.execute();
        for (int r = first - 1; r < last && statement.next(); ++r) {
            const auto page = static_cast<size_t>(r / PageRows);
            if (skip[page])
                continue;
            if (pages_[page].empty())
                pages_[page].reserve(static_cast<size_t>(std::min(PageRows, fetched_ - r)) * rowLength_);
            const unsigned char* data = statement.rowBuffer();
            pages_[page].insert(pages_[page].end(), data, data + rowLength_);
        }
        statement.close();
    } catch (...) {
        // A page is whole or not read at all.
        for (int p = firstPage; p <= lastPage; ++p)
            if (!skip[static_cast<size_t>(p)])
                pages_[static_cast<size_t>(p)].clear();
        try {
            statement.close();
        } catch (...) {
        }
        throw;
    }
    if (counted_)
        for (int p = firstPage; p <= lastPage; ++p)
            if (!skip[static_cast<size_t>(p)])
                padPage(p);
}

void TicketListModel::padPage(int page) const {
    // The count and the pages read one snapshot, so every row counted comes; should one not, it reads as
    // an empty row rather than as another row's bytes.
    auto& buffer = pages_[static_cast<size_t>(page)];
    const size_t rows = static_cast<size_t>(std::min(PageRows, fetched_ - page * PageRows));
    if (buffer.size() >= rows * rowLength_)
        return;
    std::vector<unsigned char> nullRow(rowLength_, 0);
    const short null = -1;
    for (const fb::Column& c : statement_->columns())
        std::memcpy(nullRow.data() + c.nullOffset, &null, sizeof null);
    while (buffer.size() < rows * rowLength_)
        buffer.insert(buffer.end(), nullRow.begin(), nullRow.end());
}

int TicketListModel::rowsRead() const {
    if (!paged_)
        return fetched_;
    int rows = 0;
    for (const auto& page : pages_)
        rows += static_cast<int>(page.size() / std::max(1u, rowLength_));
    return rows;
}

qint64 TicketListModel::bufferBytes() const {
    qint64 bytes = 0;
    for (const auto& page : pages_)
        bytes += static_cast<qint64>(page.capacity());
    return bytes;
}

int TicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int TicketListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool TicketListModel::canFetchMore(const QModelIndex& parent) const {
    if (paged_)
        return !parent.isValid() && open_ && !counted_;
    return !parent.isValid() && open_ && (!atEnd_ || fetched_ > shown_);
}

void TicketListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !open_)
        return;
    if (paged_) {
        // A view never gets an exception: the list then stays at the rows it has.
        try {
            countRows(true);
        } catch (const fb::Error& e) {
            WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("TicketListModel"));
        }
        return;
    }
    fetchRows(FetchStep);
    if (fetched_ > shown_) {
        beginInsertRows({}, shown_, fetched_ - 1);
        shown_ = fetched_;
        endInsertRows();
    }
}

void TicketListModel::fetchAll() {
    if (!open_)
        return;
    if (paged_) {
        if (!counted_) {
            readAllRows();
            return;
        }
        // The pages not read yet, in one statement.
        std::vector<bool> skip(pages_.size());
        int first = 0, last = 0;
        for (size_t p = 0; p < pages_.size(); ++p) {
            skip[p] = !pages_[p].empty();
            if (!skip[p]) {
                if (first == 0)
                    first = static_cast<int>(p) * PageRows + 1;
                last = std::min(fetched_, static_cast<int>(p + 1) * PageRows);
            }
        }
        if (first > 0)
            readPagedRows(last - first < PageRows ? *statement_ : manyStatement(), first, last, skip);
        return;
    }
    fetchRows(std::numeric_limits<int>::max());
    if (fetched_ > shown_) {
        beginInsertRows({}, shown_, fetched_ - 1);
        shown_ = fetched_;
        endInsertRows();
    }
}

QVariant TicketListModel::storedValue(int r, int resultIndex) const {
    if (resultIndex < 0)
        return {};
    return fb::Statement::decode(statement_->columns()[static_cast<size_t>(resultIndex)], row(r), weighing_,
                                 transaction_);
}

QVariant TicketListModel::columnValue(int r, size_t column) const {
    if (resultIndex_[column] >= 0 || restIndex_[column] < 0)
        return storedValue(r, resultIndex_[column]);
    return restValue(r, restIndex_[column]);
}

QVariant TicketListModel::restValue(int r, int restIndex) const {
    const int id = static_cast<int>(intAt(row(r), keys_.merlegid));
    auto it = restRows_.constFind(id);
    if (it == restRows_.constEnd()) {
        loadRest(id);
        it = restRows_.constFind(id);
    }
    if (it == restRows_.constEnd() || it.value() < 0)
        return {};
    return fb::Statement::decode(restColumns_[static_cast<size_t>(restIndex) + 1], restBuffer_.data() + it.value(),
                                 weighing_, transaction_);
}

void TicketListModel::readRestRows(fb::Statement& st) const {
    restColumns_ = st.columns();
    restRowLength_ = st.rowLength();
    while (st.next()) {
        const int id = static_cast<int>(st.integer(0));
        if (restRows_.contains(id))
            continue;
        restRows_.insert(id, static_cast<qsizetype>(restBuffer_.size()));
        const unsigned char* data = st.rowBuffer();
        restBuffer_.insert(restBuffer_.end(), data, data + restRowLength_);
    }
    st.close();
}

void TicketListModel::loadDefTexts(int first) const {
    // Through a server every blob read costs round trips of its own: the extra-field texts of the rows about
    // to be painted come in one statement as short texts; a longer one is left to its blob.
    constexpr int kBatch = 100;
    constexpr int kShortText = 8000;
    if (!open_ || keys_.def < 0 || keys_.merlegid < 0)
        return;
    QHash<int, int> rowOfId;
    QStringList ids;
    // Not beyond the page of the row asked for: the next page is read when one of its rows is painted.
    const int end = std::min({fetched_, first + kBatch, (first / PageRows + 1) * PageRows});
    for (int r = first; r < end; ++r) {
        if (defTexts_.contains(r))
            continue;
        const int id = static_cast<int>(intAt(row(r), keys_.merlegid));
        rowOfId.insert(id, r);
        ids << QString::number(id);
    }
    if (ids.isEmpty())
        return;
    try {
        fb::Statement st(weighing_, &transaction_);
        st.execute(QStringLiteral("SELECT MERLEGID, OCTET_LENGTH(DEF), IIF(OCTET_LENGTH(DEF) <= %1, "
                                  "CAST(DEF AS VARCHAR(%1)), NULL) FROM TMERLEG WHERE MERLEGID IN (%2)")
                       .arg(kShortText)
                       .arg(ids.join(QLatin1Char(','))));
        while (st.next()) {
            const int r = rowOfId.value(static_cast<int>(st.integer(0)), -1);
            if (r < 0)
                continue;
            if (st.isNull(1))
                defTexts_.insert(r, QString());
            else if (!st.isNull(2))
                defTexts_.insert(r, st.text(2));
        }
        st.close();
    } catch (const fb::Error& e) {
        // Each row then reads its own blob.
        WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("TicketListModel"));
    }
}

void TicketListModel::loadRest(int merlegid) const {
    if (!open_ || restFields_.isEmpty())
        return;
    if (!restStatement_)
        restStatement_ = std::make_unique<fb::Statement>(weighing_, &transaction_);
    const QString select = WeighingListSelectSql(QStringList{QStringLiteral("MERLEGID")} + restFields_);
    if (!restBulkRead_) {
        // Whoever needs one of these columns (a printout, an export) goes through every row: one statement
        // for the whole list.
        restBulkRead_ = true;
        const QString sql = BuildQuery(QueryDef{select, def_.where, QString(), true});
        if (const TextLog* log = SqlLog())
            log->write(QLatin1Char('\n') + sql);
        restStatement_->execute(sql);
        readRestRows(*restStatement_);
        if (restRows_.contains(merlegid))
            return;
    }
    // A ticket that no longer meets the conditions (changed since the list was read) by its key.
    restStatement_->execute(select + QStringLiteral(" WHERE a.MERLEGID=") + QString::number(merlegid));
    readRestRows(*restStatement_);
    if (!restRows_.contains(merlegid))
        restRows_.insert(merlegid, -1);
}

qint64 TicketListModel::intAt(const unsigned char* data, int resultIndex) const {
    if (resultIndex < 0)
        return 0;
    const fb::Column& c = statement_->columns()[static_cast<size_t>(resultIndex)];
    short flag;
    std::memcpy(&flag, data + c.nullOffset, sizeof flag);
    if (flag != 0)
        return 0;
    if (c.scale == 0) {
        switch (c.type) {
        case SQL_LONG: {
            qint32 v;
            std::memcpy(&v, data + c.offset, sizeof v);
            return v;
        }
        case SQL_SHORT: {
            qint16 v;
            std::memcpy(&v, data + c.offset, sizeof v);
            return v;
        }
        case SQL_INT64: {
            qint64 v;
            std::memcpy(&v, data + c.offset, sizeof v);
            return v;
        }
        default:
            break;
        }
    }
    return std::llround(fb::Statement::decode(c, data, weighing_, transaction_).toDouble());
}

bool TicketListModel::isOutbound(const unsigned char* data) const {
    if (keys_.mnemtipus < 0)
        return false;
    const fb::Column& c = statement_->columns()[static_cast<size_t>(keys_.mnemtipus)];
    short flag;
    std::memcpy(&flag, data + c.nullOffset, sizeof flag);
    if (flag != 0)
        return false;
    if (c.type == SQL_VARYING) {
        unsigned short len;
        std::memcpy(&len, data + c.offset, sizeof len);
        return len == 1 && data[c.offset + 2] == 'K';
    }
    return fb::Statement::decode(c, data, weighing_, transaction_).toString() == QLatin1String("K");
}

QVariant TicketListModel::calculated(int r, const ListColumn& c) const {
    const unsigned char* data = row(r);
    using C = ListColumn::Calc;
    switch (c.calc) {
    case C::Mjegyid:
        return TicketDisplayId(storedValue(r, keys_.pre).toString(), static_cast<int>(intAt(data, keys_.mev)),
                               static_cast<int>(intAt(data, keys_.msrsz)));
    case C::Nettopm:
    case C::Tisztapm: {
        const qint64 v = intAt(data, c.calc == C::Nettopm ? keys_.netto : keys_.tiszta);
        return isOutbound(data) ? -v : v;
    }
    case C::Dbmegys: {
        const qint64 db = intAt(data, keys_.db);
        if (db == 0)
            return QString();
        return FormatText(QStringLiteral("%.0n %s"), {static_cast<double>(db), storedValue(r, keys_.megys).toString()});
    }
    case C::Mintaszam: {
        if (mintaszam_.isEmpty())
            return QString();
        return SampleNumber(mintaszam_, intAt(data, keys_.merlegid), storedValue(r, keys_.mnemtipus).toString());
    }
    case C::ExtraField: {
        auto text = defTexts_.constFind(r);
        if (text == defTexts_.constEnd()) {
            loadDefTexts(r);
            text = defTexts_.constFind(r);
        }
        if (text == defTexts_.constEnd())
            text = defTexts_.insert(r, storedValue(r, keys_.def).toString());
        const QString v = ExtraFieldValue(text.value(), c.extraName);
        return c.maxChars > 0 ? v.left(c.maxChars) : v;
    }
    case C::None:
        break;
    }
    return {};
}

QString TicketListModel::format(const QVariant& v, const ListColumn& c) const {
    if (v.isNull())
        return {};
    switch (c.format) {
    case ListColumn::Format::DateTime: {
        const QDateTime d = v.toDateTime();
        return d.toString(QStringLiteral("yy-MM-dd ")) + locale_.toString(d.time(), QLocale::ShortFormat);
    }
    case ListColumn::Format::Grouped:
        return grouped(v.toLongLong(), locale_);
    case ListColumn::Format::TwoDecimals:
        return twoDecimals(v.toDouble(), locale_);
    case ListColumn::Format::Plain:
        break;
    }
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return locale_.toString(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString TicketListModel::displayText(int r, int column) const {
    if (r < 0 || r >= fetched_ || column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    const ListColumn& c = columns_[static_cast<size_t>(column)];
    const QVariant v = c.isStored() ? columnValue(r, static_cast<size_t>(column)) : calculated(r, c);
    return format(v, c);
}

QVariant TicketListModel::value(int r, const QString& field) const {
    const int column = columnOf(field);
    if (r < 0 || r >= fetched_ || column < 0)
        return {};
    const ListColumn& c = columns_[static_cast<size_t>(column)];
    return c.isStored() ? columnValue(r, static_cast<size_t>(column)) : calculated(r, c);
}

QVariant TicketListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const ListColumn& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A view never gets an exception: a cell whose column could not be read shows empty.
        try {
            if (role == Qt::DisplayRole)
                return displayText(index.row(), index.column());
            return c.isStored() ? columnValue(index.row(), static_cast<size_t>(index.column()))
                                : calculated(index.row(), c);
        } catch (const fb::Error& e) {
            WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("TicketListModel"));
            return {};
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TicketListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    return columns_[static_cast<size_t>(section)].title;
}

int TicketListModel::rowOfTicket(int merlegid) {
    if (!open_ || keys_.merlegid < 0)
        return -1;
    if (paged_) {
        auto search = [&]() {
            for (size_t p = 0; p < pages_.size(); ++p) {
                if (pages_[p].empty())
                    continue;
                const int end = std::min(fetched_, static_cast<int>(p + 1) * PageRows);
                for (int r = static_cast<int>(p) * PageRows; r < end; ++r)
                    if (intAt(row(r), keys_.merlegid) == merlegid)
                        return r;
            }
            return -1;
        };
        // The pages read so far; then the ticket's place from the database, and only its page.
        int r = search();
        if (r >= 0 || allRowsRead())
            return r;
        qint64 place = -1;
        if (!positionSql_.isEmpty()) {
            try {
                if (!positionStatement_)
                    positionStatement_ = std::make_unique<fb::Statement>(weighing_, &transaction_);
                fb::Statement& st = *positionStatement_;
                if (!st.isPrepared() || st.sql() != positionSql_)
                    st.prepare(positionSql_);
                st.bind(QStringLiteral("id"), merlegid);
                st.execute();
                place = st.next() ? st.integer(0) : 0;
                st.close();
            } catch (const fb::Error&) {
                // A condition naming a joined column in a way not seen from its text: every row is read.
                if (weighing_.lost())
                    throw;
                positionSql_.clear();
            }
        }
        if (place == 0)
            return -1;
        if (place > 0) {
            if (!counted_)
                countRows(true);
            r = static_cast<int>(place - 1);
            if (r < fetched_ && intAt(row(r), keys_.merlegid) == merlegid)
                return r;
        }
        fetchAll();
        return search();
    }
    for (int r = 0;; ++r) {
        if (r >= fetched_ && fetchRows(FetchStep) == 0)
            break;
        if (intAt(row(r), keys_.merlegid) == merlegid) {
            if (fetched_ > shown_) {
                beginInsertRows({}, shown_, fetched_ - 1);
                shown_ = fetched_;
                endInsertRows();
            }
            return r;
        }
    }
    fetchAll();
    return -1;
}

ListTotals TicketListModel::totals() {
    if (!open_)
        return {};
    if (!totalsKnown_) {
        if (paged_ && !allRowsRead()) {
            countRows(true);
        } else {
            totals_ = sumRows();
            totalsKnown_ = true;
        }
    }
    return totals_;
}

void TicketListModel::runCounting(fb::Statement& statement, const std::function<QString(bool)>& sql) {
    // Without the joins when the condition does not name them; should it name them in a way not seen from
    // its text, it fails to prepare and runs again with them.
    if (!withJoins_) {
        try {
            statement.execute(sql(false));
            return;
        } catch (const fb::Error&) {
            if (weighing_.lost())
                throw;
            withJoins_ = true;
        }
    }
    statement.execute(sql(true));
}

ListTotals TicketListModel::sumInDatabase(qint64& count, bool& unitOfFirstRow) {
    ListTotals t;
    count = 0;
    unitOfFirstRow = false;
    if (!sumsStatement_)
        sumsStatement_ = std::make_unique<fb::Statement>(weighing_, &transaction_);
    fb::Statement& st = *sumsStatement_;
    runCounting(st, [&](bool joins) { return WeighingListSumsSql(def_.where, joins); });
    QList<qint64> articles;
    auto sum = [&](int column) { return st.isNull(column) ? 0 : st.integer(column); };
    while (st.next()) {
        if (!st.isNull(0))
            articles << st.integer(0);
        count += sum(1);
        t.net += sum(2);
        t.clean += sum(3);
        t.quantity += sum(4);
    }
    st.close();
    if (articles.isEmpty())
        return t;
    // The unit of every listed article: one unit (without regard to case) or mixed units.
    QStringList units;
    fb::Statement unitsOf(weighing_, &transaction_);
    for (qsizetype i = 0; i < articles.size(); i += 1000) {
        QStringList ids;
        for (qsizetype j = i; j < std::min(articles.size(), i + 1000); ++j)
            ids << QString::number(articles[j]);
        unitsOf.execute(QStringLiteral("SELECT MEGYS FROM TCIKK WHERE CIKKID IN (%1)").arg(ids.join(QLatin1Char(','))));
        while (unitsOf.next()) {
            const QString unit = unitsOf.isNull(0) ? QString() : unitsOf.text(0).trimmed();
            if (!unit.isEmpty() && !units.contains(unit))
                units << unit;
        }
        unitsOf.close();
    }
    if (units.isEmpty())
        return t;
    for (const QString& unit : units)
        if (unit.compare(units.first(), Qt::CaseInsensitive) != 0) {
            t.unit = MixedUnitsMarker();
            return t;
        }
    // One unit written in more than one way is named by the first row that has one, once the rows are counted.
    if (units.size() == 1)
        t.unit = units.first();
    else
        unitOfFirstRow = true;
    return t;
}

ListTotals TicketListModel::sumRows() {
    ListTotals t;
    fetchAll();
    const auto& columns = statement_ ? statement_->columns() : std::vector<fb::Column>{};
    const fb::Column* megys = keys_.megys >= 0 ? &columns[static_cast<size_t>(keys_.megys)] : nullptr;
    QByteArray lastRaw;
    QString lastUnit;
    for (int r = 0; r < fetched_; ++r) {
        const unsigned char* data = row(r);
        const qint64 sign = isOutbound(data) ? -1 : 1;
        t.net += sign * intAt(data, keys_.netto);
        t.clean += sign * intAt(data, keys_.tiszta);
        t.quantity += sign * intAt(data, keys_.db);
        if (!megys || t.mixedUnits())
            continue;
        short flag;
        std::memcpy(&flag, data + megys->nullOffset, sizeof flag);
        if (flag != 0)
            continue;
        // The same raw unit as the row before needs no decoding.
        const char* raw = reinterpret_cast<const char*>(data + megys->offset);
        unsigned short length = static_cast<unsigned short>(megys->length);
        if (megys->type == SQL_VARYING) {
            std::memcpy(&length, raw, sizeof length);
            raw += 2;
        }
        const QByteArray bytes = QByteArray::fromRawData(raw, length);
        if (bytes != lastRaw) {
            lastRaw = QByteArray(bytes.constData(), bytes.size());
            lastUnit = storedValue(r, keys_.megys).toString().trimmed();
        }
        if (lastUnit.isEmpty())
            continue;
        if (t.unit.isEmpty())
            t.unit = lastUnit;
        else if (lastUnit.compare(t.unit, Qt::CaseInsensitive) != 0)
            t.unit = MixedUnitsMarker();
    }
    return t;
}

} // namespace merleg
