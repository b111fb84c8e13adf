// The audit trail of ticket changes.
#include "weighing/audit_trail.h"

#include "base/text_log.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"

#include <QHostInfo>
#include <QSysInfo>
#include <array>

namespace merleg {
namespace {

// Pairs an operation with the code that is written to the trail's MUVELET column and read back by
// AuditOperationFromCode.
struct OperationName {
    AuditOperation operation;
    const char* code;
};

// Both lookups scan this table in order and compare codes exactly, so a stored code is read back
// only if it has one of these spellings.
constexpr std::array<OperationName, 14> kOperations{{
    {AuditOperation::WeighedGross, "brutto"},
    {AuditOperation::WeighedTare, "tara"},
    {AuditOperation::TypedByHand, "kezi"},
    {AuditOperation::Edited, "modositas"},
    {AuditOperation::Swapped, "csere"},
    {AuditOperation::Closed, "lezaras"},
    {AuditOperation::Voided, "sztorno"},
    {AuditOperation::Restored, "visszaallitas"},
    {AuditOperation::Deleted, "torles"},
    {AuditOperation::GroupSetting, "csoportos"},
    {AuditOperation::Import, "import"},
    {AuditOperation::Cloned, "klon"},
    {AuditOperation::DeliveryNote, "szallito"},
    {AuditOperation::Recalculated, "ujraszamolas"},
}};

// The trail's text columns hold this much; longer values (snapshot lists, extra fields) are cut.
constexpr int kValueLength = 2000;
// User and workstation names are cut to this length wherever they are stored or bound.
constexpr int kNameLength = 60;

// Counts the live AuditTrailPauseForMeasurement objects. While the count is above zero,
// RunAuditedTicketChange runs the change but writes no trail.
int g_paused = 0;

// Uses the workstation name as both user and workstation until SetCurrentAuditActor replaces it.
// It is made on first use.
AuditActor& runActor() {
    static AuditActor actor{WorkstationName(), WorkstationName()};
    return actor;
}

// Each statement is written after a newline, and only when an SQL log exists.
void logSql(const QString& sql) {
    if (const TextLog* log = SqlLog())
        log->write(QLatin1Char('\n') + sql);
}

enum class Kind { Insert, Update, Delete };

// Decides by the first word, ignoring case, so " update TMERLEG set ..." counts as Update. Any
// other statement, such as a SELECT, throws, so only these three forms can be audited.
Kind kindOf(const QString& sql) {
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (head == QLatin1String("INSERT"))
        return Kind::Insert;
    if (head == QLatin1String("DELETE"))
        return Kind::Delete;
    if (head == QLatin1String("UPDATE"))
        return Kind::Update;
    throw fb::Error(QStringLiteral("Not a ticket change: %1").arg(sql.left(60)));
}

// Whether a row (by its BTTO, TARA and MSRSZ values) has been weighed or numbered.
bool weighed(const QVariant& btto, const QVariant& tara, const QVariant& msrsz) {
    // A weight counts when it is nonzero, and the number counts only when it is positive. A null
    // value converts to 0, so a null MSRSZ means the ticket was not numbered.
    return btto.toLongLong() != 0 || tara.toLongLong() != 0 || msrsz.toLongLong() > 0;
}

} // namespace

// An operation that is not listed gives an empty string.
QString AuditOperationCode(AuditOperation operation) {
    for (const OperationName& o : kOperations)
        if (o.operation == operation)
            return QString::fromLatin1(o.code);
    return {};
}

// When no code matches, operation is left untouched and false is returned.
bool AuditOperationFromCode(const QString& code, AuditOperation* operation) {
    for (const OperationName& o : kOperations)
        if (code == QLatin1String(o.code)) {
            *operation = o.operation;
            return true;
        }
    return false;
}

// Falls back to the machine host name when the network host name is empty.
QString WorkstationName() {
    QString name = QHostInfo::localHostName();
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return name.left(kNameLength);
}

AuditActor ActorOfRun(const TUserRec& user, const QString& workstation) {
    // The user name is used only when login is required, the user is logged in and the name is not
    // empty. Otherwise the workstation stands in as the user.
    const QString who = user.LoginRequired && user.LoggedIn && !user.UserName.isEmpty() ? user.UserName : workstation;
    return {who.left(kNameLength), workstation.left(kNameLength)};
}

const AuditActor& CurrentAuditActor() {
    return runActor();
}

void SetCurrentAuditActor(const AuditActor& actor) {
    runActor() = actor;
}

// The destructor undoes this increment, so pauses nest and end when the last pause object is
// destroyed.
AuditTrailPauseForMeasurement::AuditTrailPauseForMeasurement() {
    ++g_paused;
}

AuditTrailPauseForMeasurement::~AuditTrailPauseForMeasurement() {
    --g_paused;
}

const QStringList& AuditedColumns() {
    static const QStringList columns{
        QStringLiteral("PRE"),        QStringLiteral("MEV"),       QStringLiteral("MSRSZ"),
        QStringLiteral("FLAG"),       QStringLiteral("FRSZ"),      QStringLiteral("CIKK"),
        QStringLiteral("MNEM"),       QStringLiteral("MNEMTIPUS"), QStringLiteral("PARTNER"),
        QStringLiteral("FUVAR"),      QStringLiteral("DB"),        QStringLiteral("BTTO"),
        QStringLiteral("TARA"),       QStringLiteral("LEVONAS"),   QStringLiteral("LEVOK"),
        QStringLiteral("NETTO"),      QStringLiteral("SZARITALG"), QStringLiteral("VIZ"),
        QStringLiteral("SZEMET"),     QStringLiteral("ELOROSTA"),  QStringLiteral("ROSTA"),
        QStringLiteral("VIZELVONAS"), QStringLiteral("TISZTA"),    QStringLiteral("BTTOIDO"),
        QStringLiteral("TARAIDO"),    QStringLiteral("KEZIBTTO"),  QStringLiteral("KEZITARA"),
        QStringLiteral("MEGJ"),       QStringLiteral("BIMG"),      QStringLiteral("TIMG"),
        QStringLiteral("DEF"),        QStringLiteral("PRINTIDO"),  QStringLiteral("SZALLIDC"),
        QStringLiteral("SZALLIDO"),
    };
    return columns;
}

QString AuditValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return FormatTicketTime(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 RunAuditedTicketChange(fb::Statement& statement, const QString& sql, AuditOperation operation,
                              const QStringList& columns, const AuditActor& actor) {
    return RunAuditedTicketChange(statement, sql, {}, operation, columns, actor);
}

qint64 RunAuditedTicketChange(fb::Statement& statement, const QString& sql, const AuditParameters& parameters,
                              AuditOperation operation, const QStringList& columns, const AuditActor& actor) {
    // The kind is checked first, so a statement that is not a ticket change throws before anything
    // runs.
    const Kind kind = kindOf(sql);
    QString base = sql.trimmed();
    // Trailing semicolons are dropped because a RETURNING clause is appended to the text.
    while (base.endsWith(QLatin1Char(';')))
        base = base.chopped(1).trimmed();
    // Runs the change's text: once in statement, or with parameters in the connection's kept statement.
    auto run = [&](const QString& text) -> fb::Statement& {
        // The statement is closed in both paths. When there are parameters, the text runs instead
        // in a statement the connection keeps for the same transaction, and that statement is
        // returned.
        logSql(text);
        statement.close();
        if (parameters.empty()) {
            statement.execute(text);
            return statement;
        }
        fb::Statement& kept = statement.connection().keptStatement(text, statement.transaction());
        for (const auto& [name, value] : parameters)
            kept.bind(name, value);
        kept.execute();
        return kept;
    };
    // While paused, only the ticket id comes back; a missing row or a null id gives 0.
    if (g_paused > 0) {
        fb::Statement& done = run(base + QStringLiteral(" RETURNING MERLEGID"));
        const qint64 id = done.next() && !done.isNull(0) ? done.integer(0) : 0;
        done.close();
        return id;
    }
    // The weights and the number tell whether the ticket has been weighed, so they always come back.
    QStringList watched = kind == Kind::Update && !columns.isEmpty() ? columns : AuditedColumns();
    // An update may name its own columns, while inserts, deletes and updates without a list watch
    // all audited columns. BTTO, TARA and MSRSZ are appended when absent because the weighed test
    // below reads them.
    for (const char* c : {"BTTO", "TARA", "MSRSZ"})
        if (!watched.contains(QLatin1String(c), Qt::CaseInsensitive))
            watched << QString::fromLatin1(c);
    QString returning = QStringLiteral(" RETURNING MERLEGID");
    // An update asks for two values per column. For example, watched [BTTO, TARA] gives "RETURNING
    // MERLEGID, OLD.BTTO, NEW.BTTO, OLD.TARA, NEW.TARA". An insert or delete asks for one value
    // per column.
    for (const QString& c : watched)
        returning += kind == Kind::Update ? QStringLiteral(", OLD.%1, NEW.%1").arg(c) : QStringLiteral(", ") + c;
    fb::Statement& done = run(base + returning);
    // No returned row (nothing matched) or a null id means no ticket changed, so the result is 0
    // and no trail is written.
    if (!done.next() || done.isNull(0)) {
        done.close();
        return 0;
    }
    const qint64 id = done.integer(0);
    const int n = static_cast<int>(watched.size());
    std::vector<QVariant> before(n), after(n);
    // Position 0 is the id. For an update, column i is read at 1+2i (old) and 2+2i (new), so the
    // second watched column reads positions 3 and 4. An insert fills only after and a delete only
    // before; the other side stays null.
    for (int i = 0; i < n; ++i) {
        if (kind == Kind::Update) {
            before[i] = done.value(1 + 2 * i);
            after[i] = done.value(2 + 2 * i);
        } else if (kind == Kind::Insert) {
            after[i] = done.value(1 + i);
        } else {
            before[i] = done.value(1 + i);
        }
    }
    done.close();
    auto valueOf = [&](const std::vector<QVariant>& row, const char* column) {
        // For BTTO, TARA and MSRSZ indexOf always finds a position, because they were appended to
        // watched above.
        return row[watched.indexOf(QLatin1String(column), 0)];
    };
    auto wasWeighed = [&](const std::vector<QVariant>& row) {
        return weighed(valueOf(row, "BTTO"), valueOf(row, "TARA"), valueOf(row, "MSRSZ"));
    };
    // A ticket that was neither weighed nor numbered, either before or after, leaves no trail, but
    // its id is still returned.
    if (!wasWeighed(before) && !wasWeighed(after))
        return id;
    // A save of the ticket window is told apart by what it changed: a weight typed by hand or weighed.
    if (operation == AuditOperation::Edited && kind != Kind::Delete) {
        // Only an Edited insert or update is refined, and the first matching rule wins. A changed
        // BTTO with a nonzero KEZIBTTO is TypedByHand even if BTTOIDO changed too. A column that
        // is not watched counts as unchanged and not typed by hand.
        auto changed = [&](const char* column) {
            const int i = static_cast<int>(watched.indexOf(QLatin1String(column)));
            return i >= 0 && AuditValueText(before[i]) != AuditValueText(after[i]);
        };
        auto byHand = [&](const char* column) {
            const int i = static_cast<int>(watched.indexOf(QLatin1String(column)));
            return i >= 0 && after[i].toLongLong() != 0;
        };
        if ((changed("BTTO") && byHand("KEZIBTTO")) || (changed("TARA") && byHand("KEZITARA")))
            operation = AuditOperation::TypedByHand;
        else if (changed("BTTO") && changed("BTTOIDO"))
            operation = AuditOperation::WeighedGross;
        else if (changed("TARA") && changed("TARAIDO"))
            operation = AuditOperation::WeighedTare;
    }
    std::vector<AuditChange> changes;
    // Values are compared as text, and columns whose text is the same on both sides are left out.
    // Column names are stored in upper case.
    for (int i = 0; i < n; ++i) {
        const QString was = AuditValueText(before[i]);
        const QString now = AuditValueText(after[i]);
        if (was != now)
            changes.push_back({watched[i].toUpper(), was, now});
    }
    // A save that changed nothing (the ticket window closed with OK) is no change of the ticket.
    if (changes.empty())
        return id;
    // Closed means the ticket had a positive number before the change. An insert has no before
    // values, so it is never closed.
    const bool wasClosed = valueOf(before, "MSRSZ").toLongLong() > 0;
    WriteAuditStep(statement, static_cast<int>(id), operation, wasClosed, changes, actor);
    return id;
}

qint64 ExecAuditedTicketChange(fb::Statement& statement, const QString& sql, AuditOperation operation,
                               const QStringList& columns, const AuditActor& actor) {
    // Rolls back any active default transaction of the connection, then runs and commits the
    // change in the statement's own transaction. On any error the statement is closed, its
    // transaction is abandoned and the exception is rethrown.
    try {
        statement.close();
        fb::Transaction& def = statement.connection().defaultTransaction();
        if (def.isActive())
            def.rollback();
        statement.transaction().start();
        const qint64 id = RunAuditedTicketChange(statement, sql, operation, columns, actor);
        statement.transaction().commit();
        return id;
    } catch (...) {
        statement.close();
        statement.transaction().abandon();
        throw;
    }
}

void WriteAuditStep(fb::Statement& statement, int merlegid, AuditOperation operation, bool wasClosed,
                    const std::vector<AuditChange>& changes, const AuditActor& actor) {
    // A step given without changed columns still leaves one row: the operation itself was done.
    static const std::vector<AuditChange> none{AuditChange{}};
    // none holds one empty change, and its empty column is bound as null.
    const std::vector<AuditChange>& rows = changes.empty() ? none : changes;
    // The rows of one step carry one time, the server's time of the first: that is how a step is told apart.
    // Every ticket change writes here, so the statement stays prepared with the connection.
    static const QString insert =
        QStringLiteral("INSERT INTO TNAPLO (MERLEGID, IDO, TRANZAKCIO, SORREND, FELHASZNALO, MUNKAHELY, "
                       "MUVELET, LEZART, OSZLOP, REGI, UJ) VALUES (:merlegid, COALESCE(:ido, "
                       "CURRENT_TIMESTAMP), CURRENT_TRANSACTION, :sorrend, :who, :workstation, :operation, "
                       ":closed, :col, :old, :new) RETURNING IDO");
    // Every parameter is bound again for each row because this kept statement is shared with other
    // calls.
    fb::Statement& trail = statement.connection().keptStatement(insert, statement.transaction());
    // time starts null, so the first row gets the server's CURRENT_TIMESTAMP. The IDO returned for
    // that row is then bound into the remaining rows. SORREND numbers the rows from 1.
    QVariant time;
    int order = 0;
    for (const AuditChange& c : rows) {
        trail.bind(QStringLiteral("ido"), time);
        trail.bind(QStringLiteral("sorrend"), ++order);
        trail.bind(QStringLiteral("merlegid"), merlegid);
        trail.bind(QStringLiteral("who"), actor.user.left(kNameLength));
        trail.bind(QStringLiteral("workstation"), actor.workstation.left(kNameLength));
        trail.bind(QStringLiteral("operation"), AuditOperationCode(operation));
        trail.bind(QStringLiteral("closed"), wasClosed ? 1 : 0);
        trail.bind(QStringLiteral("col"), c.column.isEmpty() ? QVariant() : QVariant(c.column));
        // Old and new values are cut to kValueLength characters.
        trail.bind(QStringLiteral("old"), c.oldValue.left(kValueLength));
        trail.bind(QStringLiteral("new"), c.newValue.left(kValueLength));
        trail.execute();
        if (!time.isValid() && trail.next())
            time = trail.value(0);
        trail.close();
    }
}

// Stores the user, workstation and operation code as context variables of the current transaction,
// where the same transaction can read them with RDB$GET_CONTEXT. The select's single row is
// fetched and discarded.
void ArmTrailForStatements(fb::Statement& statement, AuditOperation operation, const AuditActor& actor) {
    statement.close();
    statement.prepare(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'MERLEG.FELHASZNALO', :who), "
                                     "RDB$SET_CONTEXT('USER_TRANSACTION', 'MERLEG.MUNKAHELY', :workstation), "
                                     "RDB$SET_CONTEXT('USER_TRANSACTION', 'MERLEG.NAPLO', :operation) "
                                     "FROM RDB$DATABASE"));
    statement.bind(QStringLiteral("who"), actor.user.left(kNameLength));
    statement.bind(QStringLiteral("workstation"), actor.workstation.left(kNameLength));
    statement.bind(QStringLiteral("operation"), AuditOperationCode(operation));
    statement.execute();
    statement.next();
    statement.close();
}

std::vector<AuditRow> ReadAuditTrail(fb::Connection& weighing, int merlegid) {
    std::vector<AuditRow> rows;
    // Reads in a read-only, read-committed transaction of its own, which is committed once all
    // rows are read.
    fb::Transaction reading(weighing, fb::Transaction::Isolation::ReadCommitted, fb::Transaction::Access::ReadOnly);
    fb::Statement st(weighing, &reading);
    st.prepare(QStringLiteral("SELECT TRANZAKCIO, MERLEGID, IDO, FELHASZNALO, MUNKAHELY, MUVELET, LEZART, OSZLOP, "
                              "REGI, UJ FROM TNAPLO WHERE MERLEGID=:id ORDER BY IDO, TRANZAKCIO, SORREND"));
    st.bind(QStringLiteral("id"), merlegid);
    st.execute();
    while (st.next()) {
        AuditRow r;
        // id is the row's position in the result, counted from 1, not a database key. Rows arrive
        // ordered by time, transaction and order within a step.
        r.id = static_cast<qint64>(rows.size()) + 1;
        r.merlegid = static_cast<int>(st.integer(1));
        r.time = st.value(2).toDateTime();
        r.user = st.text(3);
        r.workstation = st.text(4);
        r.operation = st.text(5);
        r.wasClosed = st.integer(6) != 0;
        r.column = st.text(7);
        r.oldValue = st.text(8);
        r.newValue = st.text(9);
        rows.push_back(std::move(r));
    }
    st.close();
    reading.commit();
    return rows;
}

std::vector<AuditStep> GroupAuditSteps(const std::vector<AuditRow>& rows) {
    std::vector<AuditStep> steps;
    for (const AuditRow& r : rows) {
        // A row joins the previous step when its time, user, workstation and operation all match
        // it, so a step's rows must be adjacent, as the sorted read makes them. Only the first
        // row's closed flag is kept. A row without a column opens a step but adds no change.
        const bool sameStep = !steps.empty() && steps.back().time == r.time && steps.back().user == r.user &&
                              steps.back().workstation == r.workstation && steps.back().operation == r.operation;
        if (!sameStep)
            steps.push_back({r.time, r.user, r.workstation, r.operation, r.wasClosed, {}});
        if (!r.column.isEmpty())
            steps.back().changes.push_back({r.column, r.oldValue, r.newValue});
    }
    return steps;
}

QString AuditOperationText(const QString& code) {
    // Looks up naplo.<code> in the message table and falls back to the code itself.
    return MessageOr(QStringLiteral("naplo.") + code, code);
}

QString AuditColumnCaption(const QString& column) {
    // Looks up tmerleg.<column in lower case>, drops a leading @, and falls back to the column
    // name when the result is empty.
    QString caption = MessageOr(QStringLiteral("tmerleg.") + column.toLower(), column);
    if (caption.startsWith(QLatin1Char('@')))
        caption.remove(0, 1);
    return caption.isEmpty() ? column : caption;
}

} // namespace merleg
