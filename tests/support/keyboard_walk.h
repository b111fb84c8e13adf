// Window tests of keyboard use: walks a window with Tab and Shift+Tab and checks the order of the controls
// that take the focus, and that the focus never gets stuck or runs in a circle that leaves controls out.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace merleg::test {

// The name a walk reports for a control: its object name, or its class and its parent's name when it has none.
QString FocusName(const QWidget* widget);

struct KeyboardWalk {
    QStringList forward;  // from the control that had the focus, each Tab, until the focus is back at the start
    QStringList backward; // the same with Shift+Tab
    QString problem;      // empty when both walks came back to the start
};

// Shows window (when hidden), makes it active, puts the focus on start (or keeps the window's focus) and walks
// it. A Tab that leaves the focus where it was, or a walk that does not come back to the start within
// maxSteps presses, is reported as a problem.
KeyboardWalk WalkWithTab(QWidget* window, QWidget* start = nullptr, int maxSteps = 80);

// Passes when Tab visits exactly expected (starting with the control that has the focus, the start not
// repeated at the end), Shift+Tab visits them in reverse, and the focus never got stuck.
::testing::AssertionResult TabOrderIs(QWidget* window, const QStringList& expected, QWidget* start = nullptr);

// Passes when every visible, enabled control of the window that accepts the focus by Tab is reached.
::testing::AssertionResult TabReachesEveryControl(QWidget* window, QWidget* start = nullptr);

} // namespace merleg::test
