// Layout arithmetic of the message dialog.
#include "base/message_dialog_layout.h"

namespace merleg {

MessageDialogLayout LayoutMessageDialog(QSize label, const std::vector<QSize>& captions) {
    constexpr int kTextLeft = 16;
    constexpr int kTextTop = 12;
    constexpr int kButtonGapBelowText = 18;
    constexpr int kBottomMargin = 40;

    MessageDialogLayout out;
    out.label = QPoint(kTextLeft, kTextTop);
    const int n = static_cast<int>(captions.size());
    const int buttonTop = kTextTop + label.height() + kButtonGapBelowText;

    int sumWidths = 0; // Σ(button width + 2)
    std::vector<QSize> sizes;
    for (const QSize& c : captions) {
        sizes.emplace_back(c.width() + 32, c.height() + 12);
        sumWidths += sizes.back().width() + 2;
    }

    int width = label.width() + 2 * kTextLeft;
    const int needed = n > 0 ? (n - 1) * 12 + sumWidths + 12 : 0;
    if (width < needed) {
        width = needed;
        out.label.setX((width - label.width()) / 2);
    }

    // Equal gaps before, between and after the buttons: dividing by n alone would push the row to the right
    // whenever the text is wider than the buttons.
    const int gap = n > 0 ? (width - sumWidths) / (n + 1) : 0;
    int left = gap;
    int bottom = kTextTop + label.height();
    for (const QSize& s : sizes) {
        out.buttons.emplace_back(QPoint(left, buttonTop), s);
        left += s.width() + gap;
        bottom = std::max(bottom, buttonTop + s.height());
    }
    out.window = QSize(width, bottom + kBottomMargin);
    return out;
}

} // namespace merleg
