// Delete, void and restore of a listed ticket.
#include "weighing/ticket_list_actions.h"

#include "base/question_asker.h"
#include "config/message_table.h"
#include "data/sql_helpers.h"
#include "weighing/list_filter.h"
#include "weighing/ticket.h"

namespace merleg {
namespace {

int ask(QuestionAsker& asker, const char* key, int escapeAndDefault) {
    const QString k = QString::fromLatin1(key);
    // The key names the message; key+"q" and key+"a" name its other texts. One value serves as
    // both the escape and the default answer, so closing the dialog picks it.
    return asker.Ask(Message(k), Message(k + QLatin1Char('q')), escapeAndDefault, escapeAndDefault,
                     Message(k + QLatin1Char('a')));
}

} // namespace

ListActionResult DeleteOrVoidTicket(QuestionAsker& asker, fb::Statement& sql, int merlegid, int listState) {
    ListActionResult r;
    // The delete default is 2, so only an explicit 1 deletes. For voiding, 1 voids and 2 voids and
    // marks a reissue, which is set only when the void was written.
    if (listState == OpenList) {
        if (ask(asker, "mjegytorles", 2) != 1)
            return r;
        r.changed = DeleteOpenTicket(sql, merlegid);
        return r;
    }
    const int answer = ask(asker, "mjegylerontas", 3);
    if (answer != 1 && answer != 2)
        return r;
    r.changed = r.exportFile = VoidTicket(sql, merlegid);
    r.reissue = r.changed && answer == 2;
    return r;
}

ListActionResult RestoreTicket(QuestionAsker& asker, fb::Statement& sql, int merlegid) {
    ListActionResult r;
    if (ask(asker, "mjegyvissza", 2) != 1)
        return r;
    // The qualified name calls the namespace's database function, not this overload taking the
    // asker.
    r.changed = r.exportFile = merleg::RestoreTicket(sql, merlegid);
    return r;
}

} // namespace merleg
