// The form scaling every window applies when it is created: numerator (screen height) over the divisor.
#pragma once

class QWidget;

namespace merleg {

// Marks the window scaled and, when numerator and divisor differ, scales its font, its fixed sizes and
// its own width and height by numerator/divisor (integer division for the window size). A window is scaled
// only once.
void ScaleWindow(QWidget* window, int numerator, int divisor);
// The same with the running program's factor (no change when there is no data module).
void ScaleWindow(QWidget* window);
// The running program's factor, numerator over divisor; 1 when there is no data module.
double WindowScaleFactor();

} // namespace merleg
