// A thin layer over the Firebird client library's object interface.
#include "data/firebird.h"

#include "base/win1250.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>

using namespace Firebird;

namespace merleg::fb {
namespace {

// These character set numbers go on VARYING parameters: kOctets for QByteArray values and kWin1250
// for text. decode also reads kOctets columns back as raw bytes.
constexpr unsigned kWin1250 = 51;
constexpr unsigned kOctets = 1;
// ISC_DATE counts days from this date. Binding stores daysTo from it and decoding adds the days
// back, so 1858-11-18 is day 1.
const QDate kBaseDate(1858, 11, 17);

// The embedded engine keeps its lock files in /tmp/firebird, which only root may write on a Debian
// installation; another user gets a lock folder of his own unless one is set.
void prepareLockFolder() {
    // When running as root, or when a lock folder is already set in the environment, the engine's
    // own setting is left alone.
    if (::geteuid() == 0 || qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    // Each effective user id gets its own folder under the temp path, so user 1000 gets
    // firebird-1000 there.
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/firebird-" + QByteArray::number(::geteuid());
    QDir().mkpath(QString::fromLocal8Bit(folder));
    qputenv("FIREBIRD_LOCK", folder);
}

IMaster* master() {
    // This runs once, on first use, so the lock folder is in the environment before the first call
    // into the client library.
    static IMaster* m = [] {
        prepareLockFolder();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil* util() {
    // The util and dispatcher interfaces come from the master interface and are kept for the life
    // of the process.
    static IUtil* u = master()->getUtilInterface();
    return u;
}

IProvider* provider() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

Error errorFromStatus(IStatus* status) {
    // The formatted message is cut to the size of this buffer.
    char text[2048];
    util()->formatStatus(text, sizeof text, status);
    std::vector<long> codes;
    const intptr_t* v = status->getErrors();
    // The status vector holds (kind, value) pairs up to isc_arg_end. A C-string argument carries a
    // length and a pointer, so both are skipped. Only isc_arg_gds values are kept, so {gds A,
    // cstring, gds B, end} gives the codes [A, B].
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        if (kind == isc_arg_cstring) {
            v += 2;
            continue;
        }
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(*v));
        ++v;
    }
    // Values quoted in a message (a key, a name) come in the connection's WIN1250; file names and the rest
    // in the system's UTF-8 or plain ASCII.
    return Error(DecodeTextFile(QByteArray(text)).trimmed(), std::move(codes));
}

// A status object for one call; Firebird failures come out as fb::Error.
class Status {
public:
    // Each Status is fresh for one call. The wrapper throws FbException whenever a call it is
    // passed to fails.
    Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~Status() { wrapper_.dispose(); }
    // Overloading & lets a Status be passed as &status wherever the API expects a wrapper pointer.
    ThrowStatusWrapper* operator&() { return &wrapper_; }
    ThrowStatusWrapper* get() { return &wrapper_; }

private:
    IStatus* raw_;
    ThrowStatusWrapper wrapper_;
};

// Releases a reference-counted interface (metadata, builders) however the scope is left.
template <typename T> class Owned {
public:
    // Owned holds the single reference it is given. Copying is deleted so that reference is
    // released exactly once.
    explicit Owned(T* p = nullptr) : p_(p) {}
    ~Owned() {
        if (p_)
            p_->release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // reset releases the interface it holds before taking the new one.
    void reset(T* p) {
        if (p_)
            p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }

private:
    T* p_;
};

// A text or binary parameter that is not a blob travels as VARCHAR, whose length field cannot say more.
constexpr qsizetype kMaxVaryingBytes = 32765;

// An invalid date or time says "no value", never the calendar's day zero.
bool bindsNull(const QVariant& v) {
    // A QDateTime or QDate that is not valid binds NULL, so an empty date field never reaches the
    // server as day 0.
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

// Firebird failures become fb::Error carrying the formatted message and the gds codes. Text
// encoding failures become fb::Error with the message only. Any other exception passes through
// unchanged.
template <typename F> auto guarded(F&& f) -> decltype(f(std::declval<ThrowStatusWrapper*>())) {
    Status status;
    try {
        return f(status.get());
    } catch (const FbException& e) {
        throw errorFromStatus(e.getStatus());
    } catch (const EncodingError& e) {
        throw Error(QString::fromStdString(e.what()));
    }
}

} // namespace

// The work of statements and transactions tells the connection about every failure, so that a lost server
// is noticed wherever it shows first.
template <typename F>
auto guardedOn(Connection& connection, F&& f) -> decltype(f(std::declval<ThrowStatusWrapper*>())) {
    try {
        // Every error goes through noteFailure before it is rethrown unchanged, so the first
        // failing call after a lost server marks the connection.
        return guarded(std::forward<F>(f));
    } catch (const Error& e) {
        connection.noteFailure(e);
        throw;
    }
}

namespace {

QByteArray localPath(const QString& s) {
    // File names are passed in the system's local 8-bit encoding.
    return s.toLocal8Bit();
}

// Text for the server is sent as WIN1250. A character that cannot be encoded becomes an fb::Error.
QByteArray toDbText(const QString& text) {
    try {
        return ToWin1250(text);
    } catch (const EncodingError& e) {
        throw Error(QString::fromStdString(e.what()));
    }
}

ISC_QUAD writeBlob(Connection& connection, Transaction& transaction, const QByteArray& data) {
    // The id starts as zero and createBlob fills it in. The caller then copies it into the
    // parameter message.
    ISC_QUAD id{};
    guarded([&](ThrowStatusWrapper* st) {
        IBlob* blob = connection.handle()->createBlob(st, transaction.handle(), &id, 0, nullptr);
        try {
            qsizetype pos = 0;
            while (pos < data.size()) {
                // Data goes in segments of at most 32000 bytes, so 70000 bytes are written as
                // 32000, 32000 and 6000.
                const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(data.size() - pos, 32000));
                blob->putSegment(st, chunk, data.constData() + pos);
                pos += chunk;
            }
            blob->close(st);
        } catch (...) {
            blob->release();
            throw;
        }
        return 0;
    });
    return id;
}

QByteArray readBlob(Connection& connection, Transaction& transaction, ISC_QUAD id) {
    QByteArray out;
    guarded([&](ThrowStatusWrapper* st) {
        IBlob* blob = connection.handle()->openBlob(st, transaction.handle(), &id, 0, nullptr);
        try {
            char buffer[32768];
            for (;;) {
                unsigned got = 0;
                // A segment longer than the buffer arrives over several calls, and each piece is
                // appended. Only RESULT_NO_DATA ends the loop.
                const int rc = blob->getSegment(st, sizeof buffer, buffer, &got);
                if (rc == IStatus::RESULT_NO_DATA)
                    break;
                out.append(buffer, got);
            }
            blob->close(st);
        } catch (...) {
            blob->release();
            throw;
        }
        return 0;
    });
    return out;
}

double scaled(qint64 v, int scale) {
    // A negative scale divides by a power of ten: 12345 with scale -2 becomes 12345 / 100 =
    // 123.45.
    return static_cast<double>(v) / std::pow(10.0, -scale);
}

QDateTime decodeTimestamp(const ISC_TIMESTAMP& ts) {
    // Firebird times count ten-thousandths of a second, so dividing by 10 gives milliseconds, and
    // 432,000,000 becomes 12:00:00.
    return QDateTime(kBaseDate.addDays(ts.timestamp_date), QTime::fromMSecsSinceStartOfDay(ts.timestamp_time / 10));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

Error::Error(const QString& message, std::vector<long> codes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)) {}

// This is a linear search of the gds codes collected from the status vector.
bool Error::hasCode(long gdsCode) const {
    return std::find(codes_.begin(), codes_.end(), gdsCode) != codes_.end();
}

// Either code reports a duplicate value in a unique index or key.
bool Error::isUniqueViolation() const {
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool Error::isUnknownTable() const {
    return hasCode(isc_dsql_relation_err);
}

// Any of these codes means the attachment is gone. noteFailure uses this test to mark the
// connection lost.
bool Error::isConnectionLost() const {
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_att_shutdown,
                      isc_shutdown})
        if (hasCode(code))
            return true;
    return false;
}

// Update conflicts, deadlocks, and lock waits that ran out of time all count as conflicts.
bool Error::isConflict() const {
    return hasCode(isc_update_conflict) || hasCode(isc_deadlock) || hasCode(isc_lock_conflict) ||
           hasCode(isc_lock_timeout);
}

// ---------------------------------------------------------------------------------------------------------------

Connection::Connection() {
    // The default transaction is removed from the registered list, and close abandons it
    // separately.
    default_ = std::make_unique<Transaction>(*this);
    unregisterTransaction(default_.get());
}

Connection::~Connection() {
    // The kept statements are freed first, while the attachment still exists. The attachment is
    // closed next, and only then is the default transaction destroyed.
    kept_.clear();
    close();
    default_.reset();
}

void Connection::open(const QString& connectionString, const ConnectOptions& options) {
    attach(connectionString, options, false);
}

void Connection::create(const QString& connectionString, const ConnectOptions& options) {
    attach(connectionString, options, true);
}

void Connection::attach(const QString& connectionString, const ConnectOptions& options, bool create) {
    // Any earlier attachment is closed first, which abandons its transactions.
    close();
    guarded([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        try {
            dpb->insertString(st, isc_dpb_user_name, options.user.toUtf8().constData());
            dpb->insertString(st, isc_dpb_password, options.password.toUtf8().constData());
            dpb->insertString(st, isc_dpb_lc_ctype, options.charset.toLatin1().constData());
            dpb->insertInt(st, isc_dpb_connect_timeout, options.connectTimeoutSeconds);
            // Page buffers use the given count if there is one. Without a count, creating uses
            // kDefaultPageBuffers and opening sends none, leaving the database's setting.
            const int pageBuffers = options.pageBuffers.value_or(create ? ConnectOptions::kDefaultPageBuffers : 0);
            if (pageBuffers > 0)
                dpb->insertInt(st, isc_dpb_set_page_buffers, pageBuffers);
            if (create) {
                dpb->insertString(st, isc_dpb_set_db_charset, options.charset.toLatin1().constData());
                dpb->insertInt(st, isc_dpb_sql_dialect, 3);
                dpb->insertInt(st, isc_dpb_page_size, 8192);
                // A new database gets forced writes unless the options say otherwise. An existing
                // database changes this setting only when the options name it.
                dpb->insertInt(st, isc_dpb_force_write, options.forcedWrites.value_or(true) ? 1 : 0);
            } else if (options.forcedWrites) {
                dpb->insertInt(st, isc_dpb_force_write, *options.forcedWrites ? 1 : 0);
            }
            const QByteArray name = localPath(connectionString);
            attachment_ =
                create ? provider()->createDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st))
                       : provider()->attachDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
        } catch (...) {
            // The builder is disposed on both paths, after the attach call has read its buffer.
            dpb->dispose();
            throw;
        }
        dpb->dispose();
        return 0;
    });
    // Name and options are stored only after a successful attach, so reattach repeats exactly this
    // attach.
    databaseName_ = connectionString;
    options_ = options;
    // Attaching again must not recreate the database or change its settings once more.
    options_.forcedWrites.reset();
    options_.pageBuffers.reset();
    lost_ = false;
    // The new count tells each Statement that its handles belong to an earlier attachment.
    ++attachCount_;
}

void Connection::noteFailure(const Error& error) {
    // Only a network-type error while attached marks the connection. Other errors leave it usable
    // as it is.
    if (attachment_ && error.isConnectionLost())
        lost_ = true;
}

void Connection::reattach() {
    // The handles of the dead attachment are released, never used again; statements see the new count and
    // prepare themselves anew.
    const QString name = databaseName_;
    // These are copies, since attach assigns databaseName_ and options_ while still reading its
    // arguments.
    const ConnectOptions options = options_;
    close();
    try {
        attach(name, options, false);
    } catch (...) {
        lost_ = true; // still away: the next transaction tries again
        throw;
    }
}

void Connection::close() {
    lost_ = false; // a closed connection stays closed
    // The loop runs over a copy of the list. Each transaction is rolled back or released but stays
    // registered, so it can start again later.
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->abandon();
    if (default_)
        default_->abandon();
    if (attachment_) {
        // A detach that fails still releases the interface, so close never throws a Firebird
        // error.
        Status status;
        try {
            attachment_->detach(status.get());
        } catch (const FbException&) {
            attachment_->release();
        }
        attachment_ = nullptr;
    }
}

Statement& Connection::keptStatement(const QString& sql, Transaction& transaction) {
    // Statements are found by their exact SQL text, so a different spelling of the same statement
    // adds a new entry.
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const auto& st) { return st->sql() == sql; });
    if (it == kept_.end()) {
        // The connection owns the new statement until kept_ is cleared in the destructor, so the
        // returned reference stays valid until then.
        auto st = std::make_unique<Statement>(*this, &transaction);
        st->prepare(sql);
        kept_.push_back(std::move(st));
        return *kept_.back();
    }
    (*it)->setTransaction(transaction);
    return **it;
}

void Connection::registerTransaction(Transaction* t) {
    transactions_.push_back(t);
}

void Connection::unregisterTransaction(Transaction* t) {
    std::erase(transactions_, t);
}

void Connection::executeImmediate(const QString& sql) {
    // The statement runs in its own transaction and commits. If it fails, the local transaction's
    // destructor abandons it and rolls the work back.
    Transaction tr(*this);
    Statement st(*this, &tr);
    st.execute(sql);
    st.close();
    tr.commit();
}

// ---------------------------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection, Isolation isolation, Access access)
    : connection_(&connection), isolation_(isolation), access_(access) {
    // Registering lets close abandon this transaction; the destructor removes it from the list
    // again.
    connection_->registerTransaction(this);
}

Transaction::~Transaction() {
    abandon();
    connection_->unregisterTransaction(this);
}

void Transaction::start() {
    // A connection marked lost is attached again before any new work. close clears the mark, so a
    // closed connection skips this.
    if (connection_->lost_ && !connection_->databaseName_.isEmpty())
        connection_->reattach(); // abandons this transaction too, so it starts afresh below
    if (handle_)
        return;
    if (!connection_->isOpen())
        throw Error(QStringLiteral("The database is not open."));
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        try {
            if (isolation_ == Isolation::ReadCommitted) {
                // Read committed with record versions sees the latest committed rows. Otherwise
                // concurrency gives one snapshot for the whole transaction.
                tpb->insertTag(st, isc_tpb_read_committed);
                tpb->insertTag(st, isc_tpb_rec_version);
            } else {
                tpb->insertTag(st, isc_tpb_concurrency);
            }
            if (access_ == Access::ReadOnly) {
                tpb->insertTag(st, isc_tpb_read);
            } else {
                tpb->insertTag(st, isc_tpb_write);
                // Writers wait for a lock held by another transaction for up to 10 seconds, then
                // fail with a lock error.
                tpb->insertTag(st, isc_tpb_wait);
                tpb->insertInt(st, isc_tpb_lock_timeout, 10);
            }
            handle_ = connection_->handle()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
        return 0;
    });
}

ITransaction* Transaction::handle() {
    // The transaction starts on first use, so callers never start one themselves.
    start();
    return handle_;
}

void Transaction::commit() {
    // Without a started transaction there is nothing to commit.
    if (!handle_)
        return;
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        handle_->commit(st);
        return 0;
    });
    // The handle is dropped only after a successful commit. If the commit fails, the handle stays
    // for rollback or abandon.
    handle_ = nullptr;
}

void Transaction::commitRetaining() {
    if (!handle_)
        return;
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        // commitRetaining keeps the same handle for further statements.
        handle_->commitRetaining(st);
        return 0;
    });
}

void Transaction::rollback() {
    if (!handle_)
        return;
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        handle_->rollback(st);
        return 0;
    });
    handle_ = nullptr;
}

// abandon runs on close and destruction. The work is rolled back, a failing rollback only releases
// the handle, and no error leaves.
void Transaction::abandon() noexcept {
    if (!handle_)
        return;
    Status status;
    try {
        handle_->rollback(status.get());
    } catch (const FbException&) {
        handle_->release();
    }
    handle_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

Statement::Statement(Connection& connection, Transaction* transaction)
    : connection_(&connection), transaction_(transaction ? transaction : &connection.defaultTransaction()) {}

// freeStatement absorbs every failure, so destruction never throws.
Statement::~Statement() {
    freeStatement();
}

void Statement::setTransaction(Transaction& transaction) {
    // A statement and its transaction must share one connection.
    if (&transaction.connection() != connection_)
        throw Error(QStringLiteral("The transaction belongs to another connection."));
    // Any open result is closed before the switch, since it belongs to the old transaction.
    close();
    transaction_ = &transaction;
}

void Statement::freeStatement() noexcept {
    // Resources are freed in order: cursor, then output metadata, then the statement itself. Each
    // failure is absorbed.
    Status status;
    if (cursor_) {
        try {
            cursor_->close(status.get());
        } catch (const FbException&) {
            cursor_->release();
        }
        cursor_ = nullptr;
    }
    if (outMeta_) {
        outMeta_->release();
        outMeta_ = nullptr;
    }
    if (statement_) {
        try {
            statement_->free(status.get());
        } catch (const FbException&) {
            statement_->release();
        }
        statement_ = nullptr;
    }
    singletonPending_ = singletonCurrent_ = false;
}

QString Statement::translateNamedParameters(const QString& sql, QStringList* names) {
    // PSQL definitions are sent untouched, since their bodies use :name for their own variables.
    static const QRegularExpression psqlDdl(
        QStringLiteral("^\\s*(CREATE\\s+OR\\s+ALTER|RECREATE|CREATE|ALTER)\\s+(TRIGGER|PROCEDURE|FUNCTION|PACKAGE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression executeBlock(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (psqlDdl.match(sql).hasMatch())
        return sql;
    const bool block = executeBlock.match(sql).hasMatch();

    auto identStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };

    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Quoted text is copied as it stands, so a colon inside quotes is never a parameter. An
        // unclosed quote copies the rest of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            // Doubled quotes inside are two adjacent literals as far as scanning goes.
            const int stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Comments are copied whole, so colons inside them are left alone as well.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        // In an EXECUTE BLOCK, identifiers are copied whole. The first standalone AS ends
        // translation and copies the rest untouched.
        if (block && identStart(c) && (i == 0 || !identChar(sql.at(i - 1)))) {
            int j = i;
            while (j < n && identChar(sql.at(j)))
                ++j;
            // The body of an EXECUTE BLOCK uses :variables of its own; only the header takes parameters.
            if (sql.mid(i, j - i).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                out += sql.mid(i);
                return out;
            }
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        // A colon followed by a letter or underscore becomes "?" and its name is recorded. "a=:id
        // or b=:id" becomes "a=? or b=?" with the names id, id.
        if (c == QLatin1Char(':') && i + 1 < n && identStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && identChar(sql.at(j)))
                ++j;
            if (names)
                *names << sql.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void Statement::prepare(const QString& sql) {
    // Preparing again drops the previous cursor, metadata and statement.
    freeStatement();
    sql_ = sql;
    paramNames_.clear();
    columns_.clear();
    const QString translated = translateNamedParameters(sql, &paramNames_);
    const QByteArray text = toDbText(translated);
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        // The transaction first: starting it may attach again after a lost server.
        ITransaction* transaction = transaction_->handle();
        // The statement is prepared in dialect 3, and its output metadata is fetched in the same
        // call.
        statement_ = connection_->handle()->prepare(st, transaction, static_cast<unsigned>(text.size()),
                                                    text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        statementType_ = statement_->getType(st);
        outMeta_ = statement_->getOutputMetadata(st);
        const unsigned count = outMeta_->getCount(st);
        columns_.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            Column& c = columns_[i];
            c.alias = QString::fromUtf8(outMeta_->getAlias(st, i));
            c.name = QString::fromUtf8(outMeta_->getField(st, i));
            // Expressions have no field name, so the alias stands in for one.
            if (c.name.isEmpty())
                c.name = c.alias;
            c.relation = QString::fromUtf8(outMeta_->getRelation(st, i));
            // The low bit of a Firebird type marks it nullable. It is cleared so that decode's
            // switch matches the plain types.
            c.type = outMeta_->getType(st, i) & ~1u;
            c.subType = outMeta_->getSubType(st, i);
            c.scale = outMeta_->getScale(st, i);
            c.length = outMeta_->getLength(st, i);
            c.charset = outMeta_->getCharSet(st, i);
            c.offset = outMeta_->getOffset(st, i);
            c.nullOffset = outMeta_->getNullOffset(st, i);
        }
        // There is one row buffer per statement. Each fetch overwrites it, so value() reads only
        // the current row.
        outBuffer_.assign(outMeta_->getMessageLength(st), 0);
        return 0;
    });
    // Every parameter starts unbound and must be bound before execute.
    paramValues_.assign(static_cast<size_t>(paramNames_.size()), QVariant());
    paramSet_.assign(static_cast<size_t>(paramNames_.size()), false);
    // This records which attachment the handles belong to.
    preparedOn_ = connection_->attachCount();
}

// Names match case-insensitively, and every occurrence of a repeated name gets the value.
void Statement::bind(const QString& name, const QVariant& value) {
    bool found = false;
    for (int i = 0; i < paramNames_.size(); ++i)
        if (paramNames_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            paramValues_[static_cast<size_t>(i)] = value;
            paramSet_[static_cast<size_t>(i)] = true;
            found = true;
        }
    if (!found)
        throw Error(QStringLiteral("The statement has no parameter \"%1\": %2").arg(name, sql_.left(200)));
}

void Statement::execute(const QString& sql) {
    // The same text reuses the prepared statement and its bound values. A new text prepares again
    // and clears all values, so it runs only if it has no parameters.
    if (!statement_ || sql != sql_)
        prepare(sql);
    execute();
}

void Statement::execute() {
    if (!statement_)
        throw Error(QStringLiteral("No statement prepared."));
    // After a lost server the connection attaches again first, so the check below finds this one stale.
    if (connection_->lost())
        transaction_->start();
    if (preparedOn_ != connection_->attachCount()) {
        // The connection was closed and opened again (another database): prepare anew, keeping the values.
        const std::vector<QVariant> values = paramValues_;
        const std::vector<bool> set = paramSet_;
        prepare(QString(sql_));
        if (values.size() == paramValues_.size()) {
            paramValues_ = values;
            paramSet_ = set;
        }
    }
    // A new run closes the previous result first.
    if (cursor_ || singletonPending_ || singletonCurrent_)
        close();
    // Every parameter must be bound, even if only to a null QVariant.
    for (size_t i = 0; i < paramSet_.size(); ++i)
        if (!paramSet_[i])
            throw Error(QStringLiteral("The parameter \"%1\" has no value: %2")
                            .arg(paramNames_.at(static_cast<int>(i)), sql_.left(200)));

    std::vector<unsigned char> inBuffer;
    Owned<IMessageMetadata> inMeta;
    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        Owned<IMessageMetadata> declared(statement_->getInputMetadata(st));
        const unsigned count = declared->getCount(st);
        // The server's parameter count must equal the names found, or nothing runs.
        if (count != static_cast<unsigned>(paramValues_.size()))
            throw Error(QStringLiteral("The statement expects %1 parameters: %2").arg(count).arg(sql_.left(200)));
        if (count == 0)
            return 0;
        // Texts and bytes of the parameters, converted once for the message's layout and its data.
        std::vector<QByteArray> bytes(count);
        // The builder starts from the types the server declared. Each non-null value replaces its
        // slot with a type of its own, marked nullable by the + 1, and the server then converts.
        Owned<IMetadataBuilder> builder(declared->getBuilder(st));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = paramValues_[i];
            const unsigned declaredType = declared->getType(st, i) & ~1u;
            if (bindsNull(v)) {
                // NULL keeps the declared type; only the null flag is set.
            } else if (declaredType == SQL_BLOB) {
                // A blob parameter takes a blob id of the declared subtype, whatever the type of
                // the value.
                builder->setType(st, i, SQL_BLOB + 1);
                builder->setSubType(st, i, declared->getSubType(st, i));
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Long:
                case QMetaType::Short:
                    builder->setType(st, i, SQL_INT64 + 1);
                    builder->setLength(st, i, 8);
                    builder->setScale(st, i, 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    builder->setType(st, i, SQL_DOUBLE + 1);
                    builder->setLength(st, i, 8);
                    builder->setScale(st, i, 0);
                    break;
                case QMetaType::Bool:
                    // A bool goes as BOOLEAN only to a BOOLEAN parameter; anywhere else it goes as
                    // a SMALLINT 1 or 0.
                    if (declaredType == SQL_BOOLEAN) {
                        builder->setType(st, i, SQL_BOOLEAN + 1);
                        builder->setLength(st, i, 1);
                    } else {
                        builder->setType(st, i, SQL_SHORT + 1);
                        builder->setLength(st, i, 2);
                        builder->setScale(st, i, 0);
                    }
                    break;
                case QMetaType::QDateTime:
                    builder->setType(st, i, SQL_TIMESTAMP + 1);
                    builder->setLength(st, i, 8);
                    break;
                case QMetaType::QDate:
                    builder->setType(st, i, SQL_TYPE_DATE + 1);
                    builder->setLength(st, i, 4);
                    break;
                case QMetaType::QTime:
                    builder->setType(st, i, SQL_TYPE_TIME + 1);
                    builder->setLength(st, i, 4);
                    break;
                default: {
                    const bool binary = v.typeId() == QMetaType::QByteArray;
                    // All other types travel as VARCHAR: a QByteArray as octets, anything else
                    // converted to WIN1250 text.
                    bytes[i] = binary ? v.toByteArray() : toDbText(v.toString());
                    if (bytes[i].size() > kMaxVaryingBytes)
                        throw Error(QStringLiteral("The value of the parameter \"%1\" is too long (%2 bytes; at most "
                                                   "%3 where no blob is expected): %4")
                                        .arg(paramNames_.at(static_cast<int>(i)))
                                        .arg(bytes[i].size())
                                        .arg(kMaxVaryingBytes)
                                        .arg(sql_.left(200)));
                    builder->setType(st, i, SQL_VARYING + 1);
                    builder->setCharSet(st, i, binary ? kOctets : kWin1250);
                    // An empty value still declares a length of 1.
                    builder->setLength(st, i, static_cast<unsigned>(std::max<qsizetype>(bytes[i].size(), 1)));
                    break;
                }
                }
            }
        }
        // The final layout gives each parameter its own offset and null flag within inBuffer.
        inMeta.reset(builder->getMetadata(st));
        inBuffer.assign(inMeta->getMessageLength(st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = paramValues_[i];
            const unsigned offset = inMeta->getOffset(st, i);
            auto* nullFlag = reinterpret_cast<short*>(inBuffer.data() + inMeta->getNullOffset(st, i));
            if (bindsNull(v)) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            unsigned char* p = inBuffer.data() + offset;
            const unsigned type = inMeta->getType(st, i) & ~1u;
            switch (type) {
            case SQL_BLOB: {
                const QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toDbText(v.toString());
                // The blob is written in the statement's transaction before the statement runs,
                // and its id goes into the message.
                const ISC_QUAD id = writeBlob(*connection_, *transaction_, data);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            case SQL_INT64: {
                const qint64 x = v.toLongLong();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_SHORT: {
                const short x = v.toBool() ? 1 : 0;
                std::memcpy(p, &x, 2);
                break;
            }
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = static_cast<ISC_DATE>(kBaseDate.daysTo(dt.date()));
                // The time is stored as milliseconds times ten: 12:00:00 is 43,200,000 ms and
                // becomes 432,000,000.
                ts.timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
                std::memcpy(p, &ts, sizeof ts);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE d = static_cast<ISC_DATE>(kBaseDate.daysTo(v.toDate()));
                std::memcpy(p, &d, sizeof d);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t = static_cast<ISC_TIME>(v.toTime().msecsSinceStartOfDay()) * 10;
                std::memcpy(p, &t, sizeof t);
                break;
            }
            case SQL_VARYING: {
                // VARCHAR data is a two-byte length followed by that many bytes.
                const unsigned short len = static_cast<unsigned short>(bytes[i].size());
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, bytes[i].constData(), len);
                break;
            }
            default:
                break;
            }
        }
        return 0;
    });

    guardedOn(*connection_, [&](ThrowStatusWrapper* st) {
        ITransaction* tra = transaction_->handle();
        // A statement without parameters passes no message.
        void* in = inBuffer.empty() ? nullptr : inBuffer.data();
        const bool isSelect =
            statementType_ == isc_info_sql_stmt_select || statementType_ == isc_info_sql_stmt_select_for_upd;
        // A select opens a cursor. A statement that returns columns without being a select fills
        // outBuffer_ once, and next serves that single row.
        if (isSelect) {
            cursor_ = statement_->openCursor(st, tra, inMeta.get(), in, outMeta_, 0);
        } else if (!columns_.empty()) {
            statement_->execute(st, tra, inMeta.get(), in, outMeta_, outBuffer_.data());
            singletonPending_ = true;
        } else {
            statement_->execute(st, tra, inMeta.get(), in, nullptr, nullptr);
        }
        return 0;
    });
}

bool Statement::next() {
    // The single row of a non-select comes back on the first next, and the second next ends it.
    if (singletonPending_) {
        singletonPending_ = false;
        singletonCurrent_ = true;
        return true;
    }
    if (singletonCurrent_) {
        singletonCurrent_ = false;
        return false;
    }
    if (!cursor_)
        return false;
    const int rc =
        guardedOn(*connection_, [&](ThrowStatusWrapper* st) { return cursor_->fetchNext(st, outBuffer_.data()); });
    // When the rows run out the cursor is closed, so later calls return false without asking the
    // server.
    if (rc == IStatus::RESULT_OK)
        return true;
    close();
    return false;
}

void Statement::close() {
    if (cursor_) {
        // The member is cleared before the close. A failed close releases the result set instead.
        IResultSet* c = cursor_;
        cursor_ = nullptr;
        Status status;
        try {
            c->close(status.get());
        } catch (const FbException&) {
            c->release();
        }
    }
    singletonPending_ = singletonCurrent_ = false;
}

int Statement::columnIndex(const QString& name) const {
    // Aliases are searched before field names, both case-insensitively, and -1 means neither
    // matched. In "select nev as name", "name" finds the column through its alias.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool Statement::isNull(int column) const {
    const Column& c = columns_.at(static_cast<size_t>(column));
    short flag;
    // The null flag is read from the current row in outBuffer_.
    std::memcpy(&flag, outBuffer_.data() + c.nullOffset, sizeof flag);
    return flag != 0;
}

QVariant Statement::value(int column) const {
    return decode(columns_.at(static_cast<size_t>(column)), outBuffer_.data(), *connection_, *transaction_);
}

QVariant Statement::value(const QString& name) const {
    const int i = columnIndex(name);
    // An unknown column name raises fb::Error instead of returning an empty value.
    if (i < 0)
        throw Error(QStringLiteral("The result has no column \"%1\".").arg(name));
    return value(i);
}

QString Statement::text(int column) const {
    return value(column).toString();
}

qint64 Statement::integer(int column) const {
    return value(column).toLongLong();
}

QVariant Statement::decode(const Column& c, const unsigned char* row, Connection& connection,
                           Transaction& transaction) {
    short flag;
    std::memcpy(&flag, row + c.nullOffset, sizeof flag);
    if (flag != 0)
        return QVariant();
    const unsigned char* p = row + c.offset;
    switch (c.type) {
    case SQL_TEXT:
        // CHAR columns come back at their full declared length, trailing padding included. Octet
        // columns stay raw bytes.
        if (c.charset == kOctets)
            return QByteArray(reinterpret_cast<const char*>(p), c.length);
        return FromWin1250(reinterpret_cast<const char*>(p), c.length);
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        if (c.charset == kOctets)
            return QByteArray(reinterpret_cast<const char*>(p + 2), len);
        return FromWin1250(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, 2);
        // A negative scale gives a double through scaled. Otherwise the result is an int, or a
        // qlonglong for INT64.
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, 8);
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<qlonglong>(v));
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return static_cast<double>(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return decodeTimestamp(ts);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return kBaseDate.addDays(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The blob is read in the statement's transaction. Subtype 1 (text) is decoded from
        // WIN1250, and any other subtype comes back as raw bytes.
        const QByteArray data = readBlob(connection, transaction, id);
        if (c.subType == 1)
            return FromWin1250(data);
        return data;
    }
    default:
        // Types not handled above read as an invalid QVariant.
        return QVariant();
    }
}

void ShutdownClient() {
    // Shuts down the client library for the whole process, giving the application's stop as the
    // reason.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

} // namespace merleg::fb
