// Window tests of small screens and visible focus.
#include "support/window_checks.h"

#include "support/keyboard_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace merleg::test {

::testing::AssertionResult FitsTheScreen(QWidget* window) {
    // Lets pending show and layout events take effect, so the geometry read below is the window's
    // final one.
    QApplication::processEvents();
    // A window not yet placed on a screen is measured against the primary screen.
    QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!available.contains(frame))
        return ::testing::AssertionFailure()
               << FocusName(window).toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width()
               << "x" << frame.height() << " does not lie inside the screen's " << available.width() << "x"
               << available.height();
    // Every cut-off control is gathered so that one failure names them all.
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls and those belonging to another top-level window, such as a child dialog,
        // are not judged here.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QAbstractItemView*>(w))
            continue;
        // Inner parts of other controls (a combo box's editor, a spin box's) are checked through their owner.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || w->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        // Controls inside a scrolling area are reached by scrolling it.
        bool scrolled = false;
        // Walks every ancestor up to the window, so a scroll area several levels up still counts.
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (p->inherits("QScrollArea") || p->inherits("QAbstractItemView"))
                scrolled = true;
        if (scrolled)
            continue;
        // The control's rectangle in the window's coordinates.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // The smallest size accepted is the control's own minimum hint, capped at 16x12: a hint of
        // 80x24 gives 16x12, one of 10x8 stays 10x8.
        const QSize least = w->minimumSizeHint().boundedTo(QSize(16, 12));
        if (!window->rect().contains(r) || r.width() < least.width() || r.height() < least.height())
            cut << FocusName(w) + QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    if (!cut.isEmpty())
        return ::testing::AssertionFailure() << "cut off in the " << window->width() << "x" << window->height()
                                             << " window: " << cut.join(", ").toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsFocusMark(QWidget* control, const QColor& mark) {
    QApplication::processEvents();
    // The focus may sit on an inner child of the control, such as a combo box's editor.
    if (!control->hasFocus() && !control->isAncestorOf(QApplication::focusWidget()))
        return ::testing::AssertionFailure() << FocusName(control).toStdString() << " does not have the focus";
    QWidget* window = control->window();
    // Grabbing renders the window as it paints, focus mark included.
    const QImage image = window->grab().toImage();
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    // The ring of pixels one and two pixels outside the control's edge.
    int hits = 0;
    int total = 0;
    // Points outside the grabbed image are not counted, so a control at the window's edge is
    // judged only on the pixels that exist.
    auto probe = [&](int x, int y) {
        if (!image.rect().contains(x, y))
            return;
        ++total;
        const QColor c = image.pixelColor(x, y);
        // Colours match when the channel differences sum below 40: (250,0,0) against a mark of
        // (255,10,0) gives 5+10+0=15.
        if (std::abs(c.red() - mark.red()) + std::abs(c.green() - mark.green()) + std::abs(c.blue() - mark.blue()) < 40)
            ++hits;
    };
    // Corners are not probed: a 10x5 control gives 2*10+2*5=30 points per ring, 60 in all.
    for (int d : {1, 2}) {
        for (int x = r.left(); x <= r.right(); ++x) {
            probe(x, r.top() - d);
            probe(x, r.bottom() + d);
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            probe(r.left() - d, y);
            probe(r.right() + d, y);
        }
    }
    // At least 90% must match: 60 points need 54 hits. No points at all also fails.
    if (total == 0 || hits * 10 < total * 9)
        return ::testing::AssertionFailure() << "only " << hits << " of " << total << " pixels around "
                                             << FocusName(control).toStdString() << " show the focus mark";
    return ::testing::AssertionSuccess();
}

} // namespace merleg::test
