// Test doubles of what the scale module shows: a label that records every view and a scripted operator.
#pragma once

#include "config/message_table.h"
#include "scale/scale_ui.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace merleg::test {

class RecordingDisplay : public WeightDisplay {
public:
    void showWeight(const WeightView& view) override { views.push_back(view); }
    const WeightView& last() const { return views.back(); }
    std::vector<WeightView> views;
};

// Plays the operator: what the weighing dialog does while shown is up to the test.
class ScriptedUi : public ScaleUi {
public:
    int ShowWeighingDialog(const WeighingDialogRequest& request) override {
        ++shown;
        lastRequest = request;
        closed = false;
        values = request.initialValues;
        return whileShown ? whileShown(*this) : 0;
    }
    void SetWeighingDialogValues(const QString& keys, const QString& v) override {
        valueKeys = keys;
        values = v;
    }
    void CloseWeighingDialog() override { closed = true; }
    void ShowMessage(const QString& text) override { messages << text; }

    std::function<int(ScriptedUi&)> whileShown;
    int shown = 0;
    bool closed = false;
    WeighingDialogRequest lastRequest;
    QString valueKeys;
    QString values;
    QStringList messages;
};

// English texts of the messages the scale module shows, with the placeholders of the real catalogue.
inline void SetScaleTexts(MessageTable& messages) {
    messages.setLanguageCode(QStringLiteral("EN"));
    messages.set(QStringLiteral("comfoglalt"), QStringLiteral("The port %s is busy."));
    messages.set(QStringLiteral("merlegeles"), QStringLiteral("Weighing"));
    messages.set(QStringLiteral("merlegelesa"), QStringLiteral("Cancel|Average"));
    messages.set(QStringLiteral("merlegelesatlag1"), QStringLiteral("weight: %suly% kg|"));
    messages.set(QStringLiteral("merlegelesatlag2"), QStringLiteral("average: %atlag% kg"));
}

} // namespace merleg::test
