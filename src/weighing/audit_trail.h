// The audit trail of ticket changes (table TNAPLO): every change to a ticket that has been weighed is
// recorded with the user, the workstation, the operation and each changed column's old and new value, in
// the same transaction as the change itself.
#pragma once

#include "base/user_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
class Statement;
} // namespace fb

enum class AuditOperation {
    WeighedGross,
    WeighedTare,
    TypedByHand,
    Edited,
    Swapped,
    Closed,
    Voided,
    Restored,
    Deleted,
    GroupSetting,
    Import,
    Cloned,
    DeliveryNote,
    Recalculated,
};

// The code stored in MUVELET ("brutto", "tara", ...), and back (false for an unknown code).
QString AuditOperationCode(AuditOperation operation);
bool AuditOperationFromCode(const QString& code, AuditOperation* operation);

// Who makes the changes of this run: the logged-in user, or the workstation's name when login is off.
struct AuditActor {
    QString user;
    QString workstation;
};
AuditActor ActorOfRun(const TUserRec& user, const QString& workstation);
// The workstation's own name (the host name of the machine).
QString WorkstationName();
// The actor of the run; the main window sets it after the login, until then it is the workstation.
const AuditActor& CurrentAuditActor();
void SetCurrentAuditActor(const AuditActor& actor);

// Benchmarks measure what the trail costs by running an operation with and without it; nothing in the
// program pauses the trail. While an object of this class lives, changes are saved without trail rows.
class AuditTrailPauseForMeasurement {
public:
    AuditTrailPauseForMeasurement();
    ~AuditTrailPauseForMeasurement();
    AuditTrailPauseForMeasurement(const AuditTrailPauseForMeasurement&) = delete;
    AuditTrailPauseForMeasurement& operator=(const AuditTrailPauseForMeasurement&) = delete;
};

// The ticket columns whose changes are recorded.
const QStringList& AuditedColumns();

struct AuditChange {
    QString column;
    QString oldValue;
    QString newValue;
};

// How a value is written in the trail: times as ticket times, reals without needless digits, NULL as empty.
QString AuditValueText(const QVariant& value);

// Runs one INSERT, UPDATE or DELETE of a single TMERLEG row (sql without RETURNING) in statement's transaction,
// records the changed columns of the row under operation, and commits both together; on any failure neither
// is kept and the error is thrown. columns lists the columns an UPDATE sets (others cannot change); an INSERT
// or DELETE records every audited column. The row's MERLEGID is returned, 0 when no row matched (nothing is
// written then). Changes to a ticket that was never weighed are not recorded.
qint64 ExecAuditedTicketChange(fb::Statement& statement, const QString& sql, AuditOperation operation,
                               const QStringList& columns = {}, const AuditActor& actor = CurrentAuditActor());

// The same inside a transaction the caller commits: statement's transaction must be started and stays open.
qint64 RunAuditedTicketChange(fb::Statement& statement, const QString& sql, AuditOperation operation,
                              const QStringList& columns, const AuditActor& actor);

// Values of a change's :name parameters.
using AuditParameters = std::vector<std::pair<QString, QVariant>>;

// The same for a change run very often (the closing): sql takes its values as :name parameters, and the
// statement stays prepared with the connection instead of being prepared at every run.
qint64 RunAuditedTicketChange(fb::Statement& statement, const QString& sql, const AuditParameters& parameters,
                              AuditOperation operation, const QStringList& columns, const AuditActor& actor);

// Writes the trail rows of one step into statement's transaction (not committed).
void WriteAuditStep(fb::Statement& statement, int merlegid, AuditOperation operation, bool wasClosed,
                    const std::vector<AuditChange>& changes, const AuditActor& actor);

// Arms the trail for the rest of statement's transaction: ticket changes made by statements of their own (a
// script import) enter the trail under operation with actor, through the weighing database's trigger.
void ArmTrailForStatements(fb::Statement& statement, AuditOperation operation,
                           const AuditActor& actor = CurrentAuditActor());

// One row of a ticket's trail, oldest first.
struct AuditRow {
    qint64 id = 0; // the row's place in the ticket's trail, from 1
    int merlegid = 0;
    QDateTime time;
    QString user;
    QString workstation;
    QString operation;
    bool wasClosed = false;
    QString column;
    QString oldValue;
    QString newValue;
};
std::vector<AuditRow> ReadAuditTrail(fb::Connection& weighing, int merlegid);

// One operation of the trail with the columns it changed.
struct AuditStep {
    QDateTime time;
    QString user;
    QString workstation;
    QString operation;
    bool wasClosed = false;
    std::vector<AuditChange> changes; // a step that changed no column has none
};
// The rows of a ticket's trail gathered into steps: rows written together (same time, user, workstation and
// operation, one after the other) form one step.
std::vector<AuditStep> GroupAuditSteps(const std::vector<AuditRow>& rows);

// The operator's words for an operation code (message "naplo." + code; the code itself when there is none)
// and for a column (its list caption, without the hidden-column mark).
QString AuditOperationText(const QString& code);
QString AuditColumnCaption(const QString& column);

} // namespace merleg
