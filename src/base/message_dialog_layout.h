// Layout arithmetic of the message dialog: where its text and buttons go and how large it is.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace merleg {

struct MessageDialogLayout {
    QSize window;               // client size of the dialog
    QPoint label;               // top-left corner of the message text
    std::vector<QRect> buttons; // button n at index n - 1
};

// label: the size the message text needs; captions: the text size of each button caption.
// The text stands 16 pixels from the left and 12 from the top; a button is its caption plus 32 × 12 pixels,
// 18 pixels below the text; the dialog is the text's width plus 16 on both sides, or wider when the buttons
// need it ((n - 1) × 12 + Σ(width + 2) + 12), and then the text is centred; the height is the buttons'
// bottom + 40. The buttons are spread with equal gaps, at both ends too.
MessageDialogLayout LayoutMessageDialog(QSize label, const std::vector<QSize>& captions);

} // namespace merleg
