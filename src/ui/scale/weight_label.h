// Shows the live weight of the scale module on a window's label.
#pragma once

#include "scale/scale_ui.h"

#include <QLabel>
#include <QPointer>

namespace merleg {

class Tserial;

// A window keeps one of these beside its weight label and attaches it when it takes the scale reading;
// it detaches itself when it goes away, and the label attached before it shows the weight again. The scale
// module outlives every window.
class WeightLabel : public WeightDisplay {
public:
    // The label gets a light background of its own, so that both colours of the reading stay readable
    // whatever panel it sits on.
    explicit WeightLabel(QLabel* label);
    ~WeightLabel() override;
    WeightLabel(const WeightLabel&) = delete;
    WeightLabel& operator=(const WeightLabel&) = delete;

    // Makes this label the one the scale module writes to (SetWeightLabel).
    void AttachTo(Tserial& scale);
    void showWeight(const WeightView& view) override;
    QLabel* label() const { return label_; }
    // What was last shown, in plain text: the weight and, on a second line, the stability sign.
    const WeightView& shown() const { return shown_; }

    static inline const QColor kBackground{0xf1, 0xf8, 0xe9};

private:
    QString render(const WeightView& view) const;

    QPointer<QLabel> label_;
    Tserial* scale_ = nullptr;
    WeightView shown_;
    QColor styledColor_;
};

} // namespace merleg
