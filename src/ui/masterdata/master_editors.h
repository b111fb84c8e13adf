// The edit windows of the master tables (partners, vehicles, codes, movement types) registered for the
// browsers' new and edit buttons, and what they need from the running program.
#pragma once

#include "data/extra_fields.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace merleg {

class BrowseSources;
class QuestionAsker;

namespace fb {
class Connection;
}

struct MasterEditorContext {
    fb::Connection* weighing = nullptr;
    BrowseSources* browse = nullptr; // the look-ups the windows open (countries, partners)
    QuestionAsker* asker = nullptr;  // the operator's mistakes and the delete question; null = message boxes
    // One weighing from the scale with the given text: the weight, or 0 when none was taken. Empty when the
    // workstation has no scale.
    std::function<int(const QString& text)> measureWeight;
    // Whether a scale is configured now (an indicator type other than none); empty = whenever measureWeight is
    // set. Asked when a window opens, as the scale's settings may change while the program runs.
    std::function<bool()> scaleConfigured;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QString installLanguage;                            // [prg] lang of vkp.ini: a new partner's country
    std::function<std::vector<Tmezodef>()> extraFields; // the extra ticket fields, in definition order
};

// Registers TFPartner, TFGk, TFKod and Tfmnem for the browsers of their tables, and the asker of the
// browsers and the generic record dialog.
void RegisterMasterEditors(const MasterEditorContext& context);

// Tells the operator a mistake with one "OK" button (through the context's asker when there is one).
void TellOperator(QWidget* owner, const QString& caption, const QString& text);
// The asker the master windows and the browsers use; null = the program's question dialog.
void SetMasterDataAsker(QuestionAsker* asker);
QuestionAsker* MasterDataAsker();

} // namespace merleg
