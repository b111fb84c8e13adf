// Layout arithmetic of the message dialog.
#include "base/message_dialog_layout.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// From these numbers: the window is the text width plus 16 on each side, buttons are the caption
// size plus 32 × 12, the row starts 18 below the text, and 40 is left below the row.
TEST(MessageDialogLayout, NarrowButtonsUnderAWideTextShareTheWidthEvenly) {
    // text 300 × 30; two captions 40 × 14 → buttons 72 × 26
    const auto l = LayoutMessageDialog(QSize(300, 30), {QSize(40, 14), QSize(40, 14)});
    EXPECT_EQ(l.window.width(), 300 + 32);
    EXPECT_EQ(l.label, QPoint(16, 12));
    ASSERT_EQ(l.buttons.size(), 2u);
    EXPECT_EQ(l.buttons[0].size(), QSize(72, 26));
    EXPECT_EQ(l.buttons[0].top(), 12 + 30 + 18);
    // 74 is the 72-pixel button plus its 2-pixel allowance, so (332 − 148) / 3 = 61 splits what is
    // left into equal gaps.
    const int gap = (332 - 2 * 74) / 3;
    EXPECT_EQ(l.buttons[0].left(), gap);
    EXPECT_EQ(l.buttons[1].left(), gap + 72 + gap);
    // the row stands in the middle: what is left on the right is the gap plus the 2-pixel allowances
    const int right = l.window.width() - (l.buttons[1].left() + 72);
    EXPECT_NEAR(right, l.buttons[0].left(), 6);
    EXPECT_EQ(l.window.height(), l.buttons[0].bottom() + 1 + 40);
}

TEST(MessageDialogLayout, ALongButtonListWidensTheWindowAndCentresTheText) {
    const std::vector<QSize> captions(5, QSize(100, 14)); // buttons 132 wide
    const auto l = LayoutMessageDialog(QSize(120, 30), captions);
    // The row is 730 wide, wider than 120 + 32, so the window takes that width and centres the
    // label at (730 − 120) / 2 = 305.
    const int needed = 4 * 12 + 5 * 134 + 12;
    EXPECT_EQ(l.window.width(), needed);
    EXPECT_GT(l.window.width(), 120 + 32);
    EXPECT_EQ(l.label.x(), (needed - 120) / 2);
    ASSERT_EQ(l.buttons.size(), 5u);
    for (size_t i = 1; i < l.buttons.size(); ++i)
        EXPECT_GT(l.buttons[i].left(), l.buttons[i - 1].right()); // no overlap
    EXPECT_LE(l.buttons.back().right(), l.window.width());
}

TEST(MessageDialogLayout, WithoutButtonsTheTextDecidesTheSize) {
    const auto l = LayoutMessageDialog(QSize(200, 50), {});
    EXPECT_TRUE(l.buttons.empty());
    EXPECT_EQ(l.window, QSize(232, 12 + 50 + 40));
    EXPECT_EQ(l.label, QPoint(16, 12));
}

TEST(MessageDialogLayout, ATallerCaptionMakesItsButtonTaller) {
    const auto l = LayoutMessageDialog(QSize(100, 20), {QSize(30, 14), QSize(30, 28)});
    // The button is the caption height plus 12 (28 → 40), and the 40-pixel bottom margin is
    // measured from the taller button.
    EXPECT_EQ(l.buttons[1].height(), 40);
    EXPECT_EQ(l.window.height(), l.buttons[1].bottom() + 1 + 40);
}

} // namespace
