// Window tests of small screens and visible focus: the window lies inside the screen's free area with every
// button whole and on it; the focus mark surrounds the control that has the keyboard.
#pragma once

#include <QColor>
#include <gtest/gtest.h>

class QWidget;

namespace merleg::test {

// Passes when the shown window's frame lies inside the free area of its screen and every visible button,
// field and grid of it is whole inside the window (not cut off, not squeezed to nothing).
::testing::AssertionResult FitsTheScreen(QWidget* window);

// Passes when the pixels just outside control's edges, as the window paints them, are mostly the focus
// colour (control has the focus and the window is shown and active).
::testing::AssertionResult ShowsFocusMark(QWidget* control, const QColor& mark);

} // namespace merleg::test
