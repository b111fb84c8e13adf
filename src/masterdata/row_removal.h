// Removing a master row from a browser: a row that tickets or other master rows still name is made inactive
// instead of deleted, so old tickets keep their names; and a delete the database refuses in words an
// operator understands.
#pragma once

#include <QString>
#include <QVariant>

namespace merleg {

namespace fb {
class Connection;
class Error;
} // namespace fb

// Whether rows of other tables name the row (tickets, vehicles, partners, road-freight declarations).
bool RowInUse(fb::Connection& weighing, const QString& table, const QVariant& id);

enum class Removal { Deleted, Deactivated };
// Deletes the row, or sets its AKTIV to 0 when it is in use; committed at once. Database errors propagate
// as fb::Error and change nothing.
Removal RemoveRow(fb::Connection& weighing, const QString& table, const QString& idField, const QVariant& id);

// The operator's text for a delete or deactivation the database refused.
QString RefusedRemovalText(const fb::Error& error);

} // namespace merleg
