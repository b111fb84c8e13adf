// Shows the live weight of the scale module on a window's label.
#pragma once

#include "scale/scale_ui.h"

#include <QLabel>
#include <QPointer>

namespace merleg {

class Tserial;

// A window keeps one of these beside its weight label and attaches it when it takes the scale reading;
// it detaches itself when it goes away. The scale module outlives every window.
class WeightLabel : public WeightDisplay {
public:
    explicit WeightLabel(QLabel* label) : label_(label) {}
    ~WeightLabel() override;
    WeightLabel(const WeightLabel&) = delete;
    WeightLabel& operator=(const WeightLabel&) = delete;

    // Makes this label the one the scale module writes to (SetWeightLabel).
    void AttachTo(Tserial& scale);
    void showWeight(const WeightView& view) override;
    QLabel* label() const { return label_; }

private:
    QPointer<QLabel> label_;
    Tserial* scale_ = nullptr;
    WeightView shown_;
    bool hasShown_ = false;
};

} // namespace merleg
