// The operations of the list page that change a ticket's state: delete an open ticket, void a closed one
// (optionally to be issued again), restore a voided one. Each asks its question first.
#pragma once

#include <QString>

namespace merleg {

namespace fb {
class Statement;
}
class QuestionAsker;

struct ListActionResult {
    bool changed = false;    // the ticket was written
    bool reissue = false;    // voided to be issued again: the caller clones the voided ticket
    bool exportFile = false; // the ticket's export file is due (voided or restored)
};

// btnmdelClick: on the open list the delete question (mjegytorles), on any other list the void question
// (mjegylerontas). Database errors propagate as fb::Error with the server's message; nothing is changed then.
ListActionResult DeleteOrVoidTicket(QuestionAsker& asker, fb::Statement& sql, int merlegid, int listState);
// btnmdelVisszaClick: the restore question (mjegyvissza); the answer 1 makes the ticket closed again.
ListActionResult RestoreTicket(QuestionAsker& asker, fb::Statement& sql, int merlegid);

} // namespace merleg
