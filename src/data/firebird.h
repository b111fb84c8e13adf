// A thin layer over the Firebird client library's object interface: connections, transactions and
// statements with named parameters, blobs both ways, and errors carrying the server's message.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace merleg::fb {

// A failure reported by Firebird (or by this layer), with the server's message and GDS codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, std::vector<long> codes = {});
    QString message() const { return message_; }
    bool hasCode(long gdsCode) const;
    // A unique or primary key violation.
    bool isUniqueViolation() const;
    // Another transaction changed or locked the same row (update conflict, deadlock, lock time-out).
    bool isConflict() const;
    // The statement names a table or view that does not exist.
    bool isUnknownTable() const;
    // The server went away or shut the attachment down: nothing on this attachment works any more.
    bool isConnectionLost() const;

private:
    QString message_;
    std::vector<long> codes_;
};

struct ConnectOptions {
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("quillstem");
    QString charset = QStringLiteral("WIN1250");
    int connectTimeoutSeconds = 5;
    // Whether every commit reaches the disk before it returns. A created database has it on unless this
    // says false (a power cut must not corrupt a site's data); opening changes it only when it is given.
    std::optional<bool> forcedWrites{};
    // Pages the engine keeps in memory for the database (8 KiB each, taken as they are read), stored in the
    // database. The engine's default of 2,048 cannot hold a month's list and its indexes on a site with
    // years of tickets, and every refresh would read them again through the operating system. A created
    // database gets kDefaultPageBuffers unless this says otherwise; opening changes it only when it is given.
    std::optional<int> pageBuffers{};
    static constexpr int kDefaultPageBuffers = 16384;
};

class Transaction;
class Statement;

// One attachment to one database.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A local path opens the file with the embedded engine; host:path goes to a server.
    void open(const QString& connectionString, const ConnectOptions& options = {});
    // Creates a new database (default character set WIN1250) and leaves it open.
    void create(const QString& connectionString, const ConnectOptions& options = {});
    // Rolls back open transactions and detaches; never throws.
    void close();
    bool isOpen() const { return attachment_ != nullptr; }
    const QString& databaseName() const { return databaseName_; }

    // The connection's default transaction (read committed).
    Transaction& defaultTransaction() { return *default_; }

    // Runs one statement without parameters in its own transaction, committed at once.
    void executeImmediate(const QString& sql);

    // A statement kept prepared for as long as the connection lives, one per text: for statements run very often
    // (the trail of every ticket change). It runs in the given transaction; its cursor is closed first.
    Statement& keptStatement(const QString& sql, Transaction& transaction);

    Firebird::IAttachment* handle() const { return attachment_; }
    // How many times the connection has attached; a statement prepared under an earlier count is stale.
    quint64 attachCount() const { return attachCount_; }
    // A failure showed the attachment dead (a stopped server, a broken network). The next transaction that
    // starts attaches again with the same settings, so work continues once the server is back.
    bool lost() const { return lost_; }
    // Called with every failure of a statement or transaction on this connection.
    void noteFailure(const Error& error);

private:
    friend class Transaction;
    void attach(const QString& connectionString, const ConnectOptions& options, bool create);
    // Attaches again after a loss; throws (and stays lost) while the server cannot be reached.
    void reattach();
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);

    Firebird::IAttachment* attachment_ = nullptr;
    QString databaseName_;
    ConnectOptions options_;
    bool lost_ = false;
    quint64 attachCount_ = 0;
    std::vector<Transaction*> transactions_; // other transactions on this connection, rolled back on close
    std::unique_ptr<Transaction> default_;
    std::vector<std::unique_ptr<Statement>> kept_;
};

// A transaction on one connection. It starts automatically on first use.
class Transaction {
public:
    enum class Isolation { ReadCommitted, Snapshot };
    // A read-only read-committed transaction may stay open for long: it does not hold back garbage collection.
    enum class Access { ReadWrite, ReadOnly };
    explicit Transaction(Connection& connection, Isolation isolation = Isolation::ReadCommitted,
                         Access access = Access::ReadWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return handle_ != nullptr; }
    // The isolation of the next start; a running transaction keeps its own.
    void setIsolation(Isolation isolation) { isolation_ = isolation; }
    Isolation isolation() const { return isolation_; }
    void commit();
    void commitRetaining();
    void rollback();
    // Rolls back quietly when active (used when a connection closes).
    void abandon() noexcept;
    // The started transaction (starting it when needed).
    Firebird::ITransaction* handle();
    Connection& connection() const { return *connection_; }

private:
    friend class Connection;
    Connection* connection_;
    Isolation isolation_;
    Access access_;
    Firebird::ITransaction* handle_ = nullptr;
};

// Where and how one column or parameter lies in a message buffer.
struct Column {
    QString name;  // field name (or alias when there is no field)
    QString alias; // name as given in the select list
    QString relation;
    unsigned type = 0; // SQL_* without the null bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// A statement bound to one connection and one transaction. Parameters are written as :name in the SQL
// text; the same name may appear more than once.
class Statement {
public:
    explicit Statement(Connection& connection, Transaction* transaction = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& sql);
    const QString& sql() const { return sql_; }
    bool isPrepared() const { return statement_ != nullptr; }
    QStringList parameterNames() const { return paramNames_; }

    // QString binds as text (or a text blob), QByteArray as binary data, numbers, dates and
    // booleans as themselves; a null QVariant binds NULL. Unknown names throw.
    void bind(const QString& name, const QVariant& value);
    // Runs the statement. A SELECT opens a cursor; a statement with RETURNING (or an EXECUTE
    // BLOCK/procedure with outputs) yields its single row through next().
    void execute();
    // Prepares (when the text differs) and executes in one step.
    void execute(const QString& sql);
    // Moves to the next row; false at the end.
    bool next();
    // Closes the cursor (keeps the prepared statement).
    void close();
    bool isOpen() const { return cursor_ != nullptr || singletonPending_ || singletonCurrent_; }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const std::vector<Column>& columns() const { return columns_; }
    // Index of a column by its alias or field name, without regard to case; -1 when none.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    QString text(int column) const;
    qint64 integer(int column) const;

    // The raw current row; valid until the next fetch. With decode() a caller can keep copies of
    // rows and convert columns only when they are needed.
    const unsigned char* rowBuffer() const { return outBuffer_.data(); }
    unsigned rowLength() const { return static_cast<unsigned>(outBuffer_.size()); }
    // Converts one column of a row buffer; blob columns are read through the given transaction.
    static QVariant decode(const Column& column, const unsigned char* row, Connection& connection,
                           Transaction& transaction);

    Connection& connection() const { return *connection_; }
    Transaction& transaction() const { return *transaction_; }
    // Runs the statement's next executions in another transaction of the same connection (closes the cursor).
    void setTransaction(Transaction& transaction);

    // Rewrites :name parameters as ? and returns their names in order (PSQL bodies keep their :vars).
    static QString translateNamedParameters(const QString& sql, QStringList* names);

private:
    void freeStatement() noexcept;

    Connection* connection_;
    Transaction* transaction_;
    QString sql_;
    Firebird::IStatement* statement_ = nullptr;
    quint64 preparedOn_ = 0; // the connection's attach count when prepared
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    unsigned statementType_ = 0;
    QStringList paramNames_;
    std::vector<QVariant> paramValues_;
    std::vector<bool> paramSet_;
    std::vector<Column> columns_;
    std::vector<unsigned char> outBuffer_;
    bool singletonPending_ = false;
    bool singletonCurrent_ = false;
};

// Ends the client library's engine threads; called once when the program ends.
void ShutdownClient();

} // namespace merleg::fb
