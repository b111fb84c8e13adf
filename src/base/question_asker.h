// The questions a core operation puts to the operator mid-way, as an interface: the window passes the
// program's question dialog, a test passes a scripted answerer.
#pragma once

#include <QString>

namespace merleg {

class QuestionAsker {
public:
    virtual ~QuestionAsker() = default;
    // Shows caption and text ("|" = line break) with the "|"-separated buttons and returns the number (from
    // 1) of the pressed one; Esc gives escapeResult, closing the dialog otherwise gives defaultButton.
    virtual int Ask(const QString& caption, const QString& text, int escapeResult, int defaultButton,
                    const QString& buttons) = 0;
};

} // namespace merleg
