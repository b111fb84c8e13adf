// Registering the master tables' edit windows with the browsers.
#include "ui/masterdata/master_editors.h"

#include "base/question_asker.h"
#include "masterdata/browse_sources.h"
#include "ui/dialogs/custom_message.h"
#include "ui/masterdata/code_window.h"
#include "ui/masterdata/movement_type_window.h"
#include "ui/masterdata/partner_window.h"
#include "ui/masterdata/table_browser.h"
#include "ui/masterdata/vehicle_window.h"

namespace merleg {
namespace {

// One function-local pointer holds the current asker. It is returned by reference so
// SetMasterDataAsker can assign it, and it stays null until set.
QuestionAsker*& asker() {
    static QuestionAsker* current = nullptr;
    return current;
}

qint64 idOf(const QVariant& id) {
    bool ok = false;
    // The id is read through its trimmed text: " 42 " gives 42, while an empty or non-numeric
    // value gives 0, which TFKod treats as a new code.
    const qint64 n = id.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Wraps one window's edit function as the browsers' RecordEditor.
template <typename Edit> RecordEditor editor(Edit edit) {
    // saved starts at -1, and *savedId is written only when the edit succeeded and the caller
    // passed a pointer.
    return [edit](QWidget* owner, const QVariant& id, QVariant* savedId) {
        qint64 saved = -1;
        if (!edit(owner, idOf(id), &saved))
            return false;
        if (savedId)
            *savedId = saved;
        return true;
    };
}

} // namespace

void SetMasterDataAsker(QuestionAsker* a) {
    asker() = a;
}

QuestionAsker* MasterDataAsker() {
    return asker();
}

void TellOperator(QWidget* owner, const QString& caption, const QString& text) {
    // The registered asker is used when there is one; otherwise the question dialog opens on
    // owner.
    if (QuestionAsker* a = asker())
        a->Ask(caption, text, 1, 1, QStringLiteral("OK"));
    else
        Ask(owner, caption, text, true, 1, 1, QStringLiteral("OK"));
}

void RegisterMasterEditors(const MasterEditorContext& context) {
    // The asker is set before the editors are registered. Each of the four table names gets its
    // own editor, and each lambda keeps its own copy of the context.
    SetMasterDataAsker(context.asker);
    SetRecordEditor(QStringLiteral("tblpartner"), editor([context](QWidget* owner, qint64 id, qint64* saved) {
                        return EditPartner(context, owner, id, saved);
                    }));
    SetRecordEditor(QStringLiteral("tblgk"), editor([context](QWidget* owner, qint64 id, qint64* saved) {
                        return EditVehicle(context, owner, id, saved);
                    }));
    SetRecordEditor(QStringLiteral("tblmnem"), editor([context](QWidget* owner, qint64 id, qint64* saved) {
                        return EditMoveType(context, owner, id, saved);
                    }));
    SetRecordEditor(QStringLiteral("qrykod"), editor([context](QWidget* owner, qint64 id, qint64* saved) {
                        // The field is read from the browse sources each time the editor runs.
                        // Without browse sources the field is empty, and the code window then adds
                        // nothing to its caption.
                        const QString field = context.browse ? context.browse->codesField() : QString();
                        return EditCode(context, owner, id, field, saved);
                    }));
}

} // namespace merleg
