// Ticket values by name (the placeholders of printouts and exports) and the ticket's text form that
// serves as a template.
#pragma once

#include <QString>

namespace merleg {

struct Tmerlegjegy;

namespace fb {
class Connection;
}

// The value of a field name, or of "function@name" (par, irany, tonna, float, getfree, getfreemegj,
// getfreeid, okoilstat). Names are compared exactly; a name that is no field gives itself. The pick-list
// functions need the weighing database; without it they give an empty text.
QString TicketValue(const Tmerlegjegy& t, const QString& name, fb::Connection* weighing = nullptr);
// Whether TicketValue knows name as a field ("netto") or f as a function ("tonna" of "tonna@netto").
bool IsTicketField(const QString& name);
bool IsTicketFunction(const QString& f);

// name=value lines of the template fields (empty values left out), each ended by the separator.
QString TicketToText(const Tmerlegjegy& t, const QString& separator);
// Applies name=value lines (split at the separator); ids also bring their names from the database
// when one is given.
void FillTicketFromText(Tmerlegjegy& t, const QString& text, const QString& separator,
                        fb::Connection* weighing = nullptr);

} // namespace merleg
