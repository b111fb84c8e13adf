// Shows the live weight of the scale module on a window's label.
#include "ui/scale/weight_label.h"

#include "scale/scale_module.h"

#include <algorithm>

namespace merleg {

WeightLabel::WeightLabel(QLabel* label) : label_(label) {
    if (label_)
        label_->setTextFormat(Qt::RichText);
}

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

QString WeightLabel::render(const WeightView& view) const {
    // The sign goes on a smaller second line, so the weight keeps its size in a narrow panel; an empty one
    // keeps its line, so the label does not jump when the reading comes and goes.
    label_->ensurePolished();
    const QFont font = label_->font();
    const QString size = font.pointSizeF() > 0
                             ? QString::number(std::max(8.0, font.pointSizeF() * 0.45), 'f', 1) + QStringLiteral("pt")
                             : QString::number(std::max(11, font.pixelSize() * 45 / 100)) + QStringLiteral("px");
    const QString sign = view.sign.isEmpty() ? QStringLiteral("&nbsp;") : view.sign.toHtmlEscaped();
    return QStringLiteral("<div style=\"white-space:pre\">%1</div>"
                          "<div style=\"font-size:%2; font-weight:normal; text-decoration:none\">%3</div>")
        .arg(view.text.toHtmlEscaped(), size, sign);
}

void WeightLabel::showWeight(const WeightView& view) {
    if (!label_)
        return;
    QFont font = label_->font();
    if (font.bold() != view.bold || font.underline() != view.underline) {
        font.setBold(view.bold);
        font.setUnderline(view.underline);
        label_->setFont(font);
    }
    if (view.color != styledColor_) {
        // A style sheet of the window (a light text colour on a dark header) must not override the reading's
        // colour: the label's own sheet wins over every inherited rule.
        label_->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border-radius: 6px; padding: 2px 6px;")
                                  .arg(view.color.name(), kBackground.name()));
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, view.color);
        palette.setColor(QPalette::Window, kBackground);
        label_->setPalette(palette);
        styledColor_ = view.color;
    }
    // Frames arrive several times a second; an unchanged text needs no repaint. The label may have been
    // emptied by its window meanwhile, so the comparison is with what it shows now.
    const QString html = render(view);
    if (label_->text() != html)
        label_->setText(html);
    shown_ = view;
}

} // namespace merleg
