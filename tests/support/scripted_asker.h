// A question answerer for tests: gives the answers it was handed, in order, and remembers the questions.
#pragma once

#include "base/question_asker.h"

#include <QStringList>
#include <deque>

namespace merleg::test {

class ScriptedAsker : public QuestionAsker {
public:
    ScriptedAsker() = default;
    ScriptedAsker(std::initializer_list<int> answers) : answers_(answers) {}
    void answer(int button) { answers_.push_back(button); }

    // Without a prepared answer the question is answered as Esc would (the answer that changes nothing).
    int Ask(const QString& caption, const QString& text, int escapeResult, int defaultButton,
            const QString& buttons) override {
        captions << caption;
        texts << text;
        buttonLists << buttons;
        lastDefault = defaultButton;
        lastEscape = escapeResult;
        if (answers_.empty())
            return escapeResult;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }

    QStringList captions;
    QStringList texts;
    QStringList buttonLists;
    int lastDefault = 0;
    int lastEscape = 0;

private:
    std::deque<int> answers_;
};

} // namespace merleg::test
