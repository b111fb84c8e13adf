// The weighing list as a Qt item model over raw row buffers.
#include "weighing/ticket_list_model.h"

#include "weighing/ticket_form.h"

#include "base/text_log.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"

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
    statement_.reset();
    transaction_.abandon();
}

void TicketListModel::setColumns(std::vector<ListColumn> columns) {
    beginResetModel();
    baseColumns_ = std::move(columns);
    columns_ = baseColumns_;
    if (statement_ && statement_->isPrepared())
        mapColumns();
    else
        resultIndex_.assign(columns_.size(), -1);
    endResetModel();
}

int TicketListModel::columnOf(const QString& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TicketListModel::mapColumns() {
    columns_ = baseColumns_;
    const auto& result = statement_->columns();
    std::vector<bool> used(result.size(), false);
    resultIndex_.assign(columns_.size(), -1);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].isStored())
            continue;
        const int index = statement_->columnIndex(columns_[i].field);
        resultIndex_[i] = index;
        if (index >= 0)
            used[static_cast<size_t>(index)] = true;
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
    }
    auto key = [&](const char* name) { return statement_->columnIndex(QLatin1String(name)); };
    keys_ = Keys{key("MERLEGID"), key("PRE"), key("MEV"),   key("MSRSZ"),     key("NETTO"),
                 key("TISZTA"),   key("DB"),  key("MEGYS"), key("MNEMTIPUS"), key("DEF")};
}

void TicketListModel::open(const QString& sql) {
    beginResetModel();
    try {
        if (statement_)
            statement_->close();
        if (transaction_.isActive())
            transaction_.commit();
        transaction_.start();
        buffer_.clear();
        fetched_ = shown_ = 0;
        defRow_ = -1;
        atEnd_ = false;
        if (!statement_)
            statement_ = std::make_unique<fb::Statement>(weighing_, &transaction_);
        if (const TextLog* log = SqlLog())
            log->write(QLatin1Char('\n') + sql);
        if (!statement_->isPrepared() || statement_->sql() != sql) {
            statement_->prepare(sql);
            mapColumns();
        }
        statement_->execute();
        rowLength_ = statement_->rowLength();
        sql_ = sql;
        open_ = true;
        locale_ = UiLocale();
        locale_.setNumberOptions(QLocale::OmitGroupSeparator);
        fetchRows(FirstFetch);
        shown_ = fetched_;
    } catch (...) {
        statement_.reset();
        transaction_.abandon();
        buffer_.clear();
        fetched_ = shown_ = 0;
        open_ = false;
        atEnd_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

void TicketListModel::close() {
    beginResetModel();
    // The prepared statement goes too: the database may be closed or switched before the next opening.
    statement_.reset();
    if (transaction_.isActive())
        transaction_.commit();
    buffer_.clear();
    buffer_.shrink_to_fit();
    fetched_ = shown_ = 0;
    open_ = false;
    atEnd_ = true;
    defRow_ = -1;
    endResetModel();
}

int TicketListModel::fetchRows(int count) {
    int got = 0;
    while (got < count && !atEnd_) {
        if (!statement_->next()) {
            atEnd_ = true;
            break;
        }
        const unsigned char* data = statement_->rowBuffer();
        buffer_.insert(buffer_.end(), data, data + rowLength_);
        ++fetched_;
        ++got;
    }
    return got;
}

int TicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int TicketListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool TicketListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && open_ && (!atEnd_ || fetched_ > shown_);
}

void TicketListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !open_)
        return;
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
        if (defRow_ != r) {
            defText_ = storedValue(r, keys_.def).toString();
            defRow_ = r;
        }
        const QString v = ExtraFieldValue(defText_, c.extraName);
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
    const QVariant v = c.isStored() ? storedValue(r, resultIndex_[static_cast<size_t>(column)]) : calculated(r, c);
    return format(v, c);
}

QVariant TicketListModel::value(int r, const QString& field) const {
    const int column = columnOf(field);
    if (r < 0 || r >= fetched_ || column < 0)
        return {};
    const ListColumn& c = columns_[static_cast<size_t>(column)];
    return c.isStored() ? storedValue(r, resultIndex_[static_cast<size_t>(column)]) : calculated(r, c);
}

QVariant TicketListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const ListColumn& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return c.isStored() ? storedValue(index.row(), resultIndex_[static_cast<size_t>(index.column())])
                            : calculated(index.row(), c);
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
