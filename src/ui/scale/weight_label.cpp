// Shows the live weight of the scale module on a window's label.
#include "ui/scale/weight_label.h"

#include "scale/scale_module.h"

namespace merleg {

WeightLabel::~WeightLabel() {
    if (scale_)
        scale_->DetachWeightLabel(this);
}

void WeightLabel::AttachTo(Tserial& scale) {
    if (scale_ && scale_ != &scale)
        scale_->DetachWeightLabel(this);
    scale_ = &scale;
    scale.SetWeightLabel(this);
}

void WeightLabel::showWeight(const WeightView& view) {
    if (!label_ || (hasShown_ && view == shown_))
        return; // frames arrive several times a second; an unchanged view needs no repaint
    QFont font = label_->font();
    font.setBold(view.bold);
    font.setUnderline(view.underline);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, view.color);
    label_->setPalette(palette);
    label_->setText(view.text);
    shown_ = view;
    hasShown_ = true;
}

} // namespace merleg
