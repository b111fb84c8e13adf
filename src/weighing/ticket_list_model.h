// The weighing list (qrymerleg) as a Qt item model: rows are kept as the engine's raw row buffers; stored
// columns are converted, and calculated ones computed, only when a cell is asked for.
// Opened from its query record, the list reads only the columns the grid shows, the totals sum and the
// list's actions pick up; the rest of the tickets' columns are read in one statement the first time
// anything asks for one of them (a printed list, an export), and text blobs only for the cells asked.
// Such a list is also read by pages: the opening counts the tickets, and each page of rows is read when a
// cell of it is first asked for, all in one snapshot of the database, so a list of a month through a
// server shows its first screen (or its last, where the cursor goes) without reading every row. Its
// totals come from the database as sums. A list opened from a statement's text is read from the first
// row on, as far as the views ask, and its totals walk its rows.
#pragma once

#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/list_columns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <functional>
#include <memory>
#include <vector>

namespace merleg {

// Sums of the listed tickets: outbound ("K") tickets count negative, every other kind positive.
struct ListTotals {
    qint64 net = 0;
    qint64 clean = 0;
    qint64 quantity = 0;
    QString unit; // the common unit of the quantities, or MixedUnitsMarker()
    bool mixedUnits() const { return unit == MixedUnitsMarker(); }
};

class TicketListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TicketListModel(fb::Connection& weighing, QObject* parent = nullptr);
    ~TicketListModel() override;

    // The column set (built-in columns with the extra fields) and prt.mintaszam, for the next open().
    void setColumns(std::vector<ListColumn> columns);
    void setMintaszam(const QString& format) { mintaszam_ = format; }
    const std::vector<ListColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const;

    // Commits and restarts the list's own transaction, runs the statement and fetches the first rows.
    // Every column comes from this statement. The rows come in the statement's order, as they are fetched.
    void open(const QString& sql);
    // How a list read by pages starts: with its first page (its rows counted when a view scrolls beyond
    // it or a caller wants them all), or with its totals and the number of its rows (one statement over
    // the tickets; no row is read until one is asked for), as the list page's refresh wants it.
    enum class Reading { FirstPage, WithTotals };
    // The same for the list's query record: with the list statement as its base, only the lean columns are
    // read with the rows and the others come when first asked for, and the list is read by pages in a
    // snapshot (ties of the order broken by the ticket's key); any other base runs as it stands.
    void open(const QueryDef& def, Reading reading = Reading::FirstPage);
    // Closes the cursor, the statement and the transaction; the model becomes empty.
    void close();
    bool isOpen() const { return open_; }
    const QString& sql() const { return sql_; }
    // The fields the list statement reads with every row (all of them for a statement opened as text).
    QStringList fetchedFields() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Fetches every remaining row.
    void fetchAll();

    // The value of a field (stored or calculated) in a row; null when the list has no such field. A page
    // of rows, and a column outside the lean set, is read from the database the first time one is asked
    // for, which may throw fb::Error.
    QVariant value(int row, const QString& field) const;
    QString displayText(int row, int column) const;
    // The row of a ticket, fetching further rows as needed; -1 when the list does not hold it.
    int rowOfTicket(int merlegid);
    // The sums of every row of the list (the walk of the list page's refresh): summed by the database for
    // a list read by pages, walked over every row otherwise. May throw fb::Error.
    ListTotals totals();
    // Whether the list is read by pages.
    bool paged() const { return paged_; }
    // Rows held in the buffers.
    int rowsRead() const;

    // Bytes held by the rows' buffers.
    qint64 bufferBytes() const;

    // The list's transaction (read-only; a snapshot for a list read by pages, read committed otherwise),
    // for statements that belong with the list.
    fb::Transaction& transaction() { return transaction_; }
    fb::Connection& connection() { return weighing_; }

    static constexpr int FirstFetch = 100;
    static constexpr int FetchStep = 512;
    // Rows of one page, and of one buffer of a list read from its first row.
    static constexpr int PageRows = 200;

private:
    int fetchRows(int count); // into the buffers; returns how many came
    // A row's buffer; for a list read by pages, its page is read first when needed (which may throw).
    const unsigned char* row(int r) const;
    void loadPage(int page) const;
    void padPage(int page) const; // rows a page lacks (a snapshot never loses any) read as nulls
    void readPagedRows(fb::Statement& statement, int first, int last, const std::vector<bool>& skip) const;
    // The statement for many pages at once (the list statement itself where they are the same).
    fb::Statement& manyStatement() const;
    void readAllRows();
    bool allRowsRead() const;
    ListTotals sumRows();
    // The sums and the number of rows; unitOfFirstRow: one unit is written more than one way, and the
    // first row that has a unit names it.
    ListTotals sumInDatabase(qint64& count, bool& unitOfFirstRow);
    // Counts the rows of a list read by pages, with its totals; announce: tell views of the new rows.
    void countRows(bool announce);
    // Runs a counting statement over the list's tickets (sql(withJoins)), without the joins when it can.
    void runCounting(fb::Statement& statement, const std::function<QString(bool)>& sql);
    void resetRows();
    void dropStatements(); // every statement of the list, before its transaction ends for good
    QVariant storedValue(int r, int resultIndex) const;
    QVariant columnValue(int r, size_t column) const;
    QVariant restValue(int r, int restIndex) const;
    void loadRest(int merlegid) const;
    void loadDefTexts(int first) const;
    void readRestRows(fb::Statement& st) const;
    void resetRest();
    // After a failed opening: no statement, no rows, the transaction rolled back.
    void dropAfterFailure();
    const QStringList& ticketColumns();
    qint64 intAt(const unsigned char* row, int resultIndex) const;
    bool isOutbound(const unsigned char* row) const;
    QVariant calculated(int r, const ListColumn& c) const;
    QString format(const QVariant& v, const ListColumn& c) const;
    void mapColumns();
    void run(QString sql);

    fb::Connection& weighing_;
    mutable fb::Transaction transaction_; // blobs are read through it when a cell asks
    std::unique_ptr<fb::Statement> statement_;
    std::vector<ListColumn> baseColumns_;
    std::vector<ListColumn> columns_; // the base set and whatever further columns the statement brings
    std::vector<int> resultIndex_;    // per column: the statement's column, -1 for calculated ones
    std::vector<int> restIndex_;      // per column: its place among the rest columns, -1 for the others
    QString mintaszam_;
    QString sql_;
    bool open_ = false;
    bool atEnd_ = true;
    // PageRows rows per buffer: a list read from its first row fills them in turn; a list read by pages
    // has one per page, empty until the page is read.
    mutable std::vector<std::vector<unsigned char>> pages_;
    unsigned rowLength_ = 0;
    int fetched_ = 0; // rows available: fetched, or every row of a list read by pages
    int shown_ = 0;   // rows announced to views
    bool paged_ = false;
    Reading reading_ = Reading::FirstPage;
    bool counted_ = true; // whether fetched_ is the number of the list's rows
    mutable QString manySql_;
    mutable std::unique_ptr<fb::Statement> manyStatement_;
    std::unique_ptr<fb::Statement> sumsStatement_;
    std::unique_ptr<fb::Statement> positionStatement_;
    QString positionSql_;
    bool withJoins_ = false; // whether the count and the sums need the list's joins
    bool totalsKnown_ = false;
    ListTotals totals_;
    // Statement columns the calculations and totals read.
    struct Keys {
        int merlegid = -1, pre = -1, mev = -1, msrsz = -1, netto = -1, tiszta = -1, db = -1, megys = -1, mnemtipus = -1,
            def = -1;
    } keys_;
    // The DEF texts of the rows painted so far: through a server each blob read costs round trips, and a
    // grid paints its rows again and again.
    mutable QHash<int, QString> defTexts_;
    QLocale locale_;

    // Opened from a query record: its conditions, TMERLEG's columns (read once per attachment) and the rest.
    bool lean_ = false;
    QueryDef def_;
    QStringList ticketColumns_;
    quint64 ticketColumnsAttach_ = 0;
    QStringList restFields_;
    // The rest of the columns, by ticket: read on first need for every ticket of the conditions, and one by
    // one for a row the first reading did not hold (a ticket changed meanwhile).
    mutable std::unique_ptr<fb::Statement> restStatement_;
    mutable std::vector<fb::Column> restColumns_;
    mutable std::vector<unsigned char> restBuffer_;
    mutable unsigned restRowLength_ = 0;
    mutable QHash<int, qsizetype> restRows_; // MERLEGID → offset in restBuffer_, -1 for a ticket gone
    mutable bool restBulkRead_ = false;
};

} // namespace merleg
