// Walks windows with Tab and Shift+Tab.
#include "support/keyboard_walk.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

namespace merleg::test {
namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

// Presses Tab (or Shift+Tab) where the keyboard is, as an operator would.
void press(bool backward) {
    // With no focused widget nothing is pressed, and walk then reports that the focus left the
    // window.
    QWidget* target = focused();
    if (!target)
        return;
    // Backtab goes with the Shift modifier, as a real Shift+Tab arrives.
    QTest::keyClick(target, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    // Lets the focus change take effect before focused() reads it.
    QApplication::processEvents();
}

// A text browser moves through its links with Tab before it lets the focus go on; that is progress, not a
// control that holds the focus.
bool walksInside(const QWidget* widget) {
    return qobject_cast<const QTextBrowser*>(widget) != nullptr;
}

// Returns true once the focus is back at start. Each newly focused control is appended to names,
// and the start is not repeated. repeats counts presses that stay inside a text browser.
bool walk(QWidget* start, bool backward, int maxSteps, QStringList* names, QString* problem) {
    QWidget* current = start;
    int repeats = 0;
    for (int step = 0; step < maxSteps; ++step) {
        press(backward);
        QWidget* now = focused();
        if (!now) {
            *problem = QStringLiteral("the focus left the window after %1").arg(FocusName(current));
            return false;
        }
        // A text browser may keep the focus for fewer than maxSteps/2 presses in a row. With
        // maxSteps 80, the 40th such press falls through and is judged like any other control.
        if (now == current && walksInside(now) && ++repeats < maxSteps / 2)
            continue;
        // This is checked before the stuck test, so a window whose only control keeps the focus
        // counts as a walk that came back.
        if (now == start)
            return true;
        if (now == current) {
            *problem = QStringLiteral("%1 stuck at %2")
                           .arg(backward ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), FocusName(now));
            return false;
        }
        // The count starts over for each control, so a later text browser gets its own allowance.
        repeats = 0;
        names->append(FocusName(now));
        current = now;
    }
    *problem = QStringLiteral("%1 did not come back to %2 within %3 presses: %4")
                   .arg(backward ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), FocusName(start))
                   .arg(maxSteps)
                   .arg(names->join(QStringLiteral(", ")));
    return false;
}

} // namespace

QString FocusName(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("(none)");
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // An unnamed inner part (a viewport, a combo box's editor) goes by its named owner.
    const QWidget* parent = widget->parentWidget();
    // Two unnamed controls under the same parent and of the same class get the same name. The
    // walks and TabReachesEveryControl compare controls by this name.
    const QString kind = QLatin1String(widget->metaObject()->className());
    return parent && !parent->objectName().isEmpty() ? parent->objectName() + QLatin1Char('/') + kind : kind;
}

KeyboardWalk WalkWithTab(QWidget* window, QWidget* start, int maxSteps) {
    KeyboardWalk result;
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    // Key clicks go to the focus widget, which belongs to the active window, so a window that
    // never activates cannot be walked.
    if (!QTest::qWaitForWindowActive(window)) {
        result.problem = QStringLiteral("the window never became active");
        return result;
    }
    // With no start the window keeps whatever focus it already had.
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QWidget* first = focused();
    if (!first) {
        result.problem = QStringLiteral("no control has the focus");
        return result;
    }
    result.forward << FocusName(first);
    // The backward walk runs only when the forward walk came back, so a forward problem is never
    // overwritten.
    if (!walk(first, false, maxSteps, &result.forward, &result.problem))
        return result;
    // Backwards from the same control.
    first->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    result.backward << FocusName(first);
    // The result is not checked here: a failed backward walk leaves its text in result.problem,
    // which callers check.
    walk(first, true, maxSteps, &result.backward, &result.problem);
    return result;
}

::testing::AssertionResult TabOrderIs(QWidget* window, const QStringList& expected, QWidget* start) {
    const KeyboardWalk walk = WalkWithTab(window, start);
    if (!walk.problem.isEmpty())
        return ::testing::AssertionFailure()
               << walk.problem.toStdString() << "\n  Tab walked: " << walk.forward.join(", ").toStdString();
    if (walk.forward != expected)
        return ::testing::AssertionFailure() << "Tab walked:  " << walk.forward.join(", ").toStdString()
                                             << "\n  expected:    " << expected.join(", ").toStdString();
    // The start stays first and the rest is reversed; for example {a, b, c} becomes {a, c, b},
    // because Shift+Tab from a reaches c first.
    QStringList reversed{expected.value(0)};
    for (qsizetype i = expected.size() - 1; i > 0; --i)
        reversed << expected.at(i);
    if (walk.backward != reversed)
        return ::testing::AssertionFailure() << "Shift+Tab walked: " << walk.backward.join(", ").toStdString()
                                             << "\n  expected:         " << reversed.join(", ").toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TabReachesEveryControl(QWidget* window, QWidget* start) {
    const KeyboardWalk walk = WalkWithTab(window, start);
    if (!walk.problem.isEmpty())
        return ::testing::AssertionFailure() << walk.problem.toStdString();
    QStringList missed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips hidden, disabled and non-Tab controls, and those with a focus proxy, since the
        // proxy takes the focus in their place.
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (!walk.forward.contains(FocusName(w)))
            missed << FocusName(w);
    }
    if (!missed.isEmpty())
        return ::testing::AssertionFailure() << "Tab never reaches: " << missed.join(", ").toStdString()
                                             << "\n  Tab walked: " << walk.forward.join(", ").toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace merleg::test
