// Keeps windows inside the free area of the screen.
#include "ui/dialogs/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace merleg {
namespace {

// The title bar and borders around a window; known once it has been shown, guessed before.
QMargins frameOf(const QWidget* window) {
    // Once the window is shown and the window system reports a frame, the margins are measured:
    // frame (0,0)-(809,629) around geometry (2,30)-(807,627) gives left 2, top 30, right 2, bottom
    // 2.
    if (window->isVisible() && window->frameGeometry() != window->geometry()) {
        const QRect f = window->frameGeometry();
        const QRect g = window->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    // A frameless window, or any window on the offscreen platform, is taken to have no frame at
    // all.
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (QGuiApplication::platformName().startsWith(QLatin1String("offscreen")))
        return {};
    // Before the first show the frame is guessed: a 2-pixel border on every side, plus the style's
    // title bar height on top.
    const int border = 2;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

// Sizes and places one top-level window; with no available area (no screen), the window is left as
// it is.
void fit(QWidget* window, bool centre) {
    const QRect available = AvailableArea(window);
    if (available.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    // A layout that is still to grow does so before the size is taken.
    if (QLayout* layout = window->layout())
        layout->activate();
    // The client size at the window's position goes in; FittedFrame returns the outer frame, so
    // the frame is taken off again to get the size for resize().
    const QRect wanted(window->pos(), window->size());
    const QRect fitted = FittedFrame(available, wanted, frame, centre);
    const QSize inner = fitted.size().shrunkBy(frame);
    // The layout's minimum must not hold the window larger than the screen: what does not fit scrolls.
    if (window->minimumWidth() > inner.width() || window->minimumHeight() > inner.height())
        window->setMinimumSize(window->minimumSize().boundedTo(inner));
    // Resize first, then move the outer frame's top-left corner, so the position is the one
    // computed for the final size.
    window->resize(inner);
    window->move(fitted.topLeft());
}

// A child of the window, so it is deleted with it; it refits on every Show event, or only on the
// first when once is set.
class FitOnShow : public QObject {
public:
    FitOnShow(QWidget* window, bool centre, bool once = false) : QObject(window), centre_(centre), once_(once) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent() && !done_) {
            fit(static_cast<QWidget*>(watched), centre_);
            done_ = once_;
        }
        // Returns false so the Show event still reaches the window.
        return false;
    }

private:
    bool centre_;
    bool once_;
    bool done_ = false;
};

} // namespace

// Example: available 1366x738 at (0,0), wanted 1000x800 at (500,100), frame (2,30,2,2): grown
// 1004x832, capped 1004x738; centred at x (1366-1004)/2 = 181, y 0.
QRect FittedFrame(const QRect& available, const QRect& wanted, const QMargins& frame, bool centre) {
    QSize size = wanted.size().grownBy(frame).boundedTo(available.size());
    QRect r(wanted.topLeft(), size);
    if (centre) {
        r.moveTopLeft(available.topLeft() +
                      QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2));
        return r;
    }
    // Without centring the same rectangle keeps (500,100): its right edge 1503 is pulled to 1365
    // (left 362), its bottom 837 to 737 (top 0); the left and top checks come last so an oversized
    // start still ends inside.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

// A null window, or one without a screen, uses the primary screen; with no screen at all the empty
// rectangle makes fit() do nothing.
QRect AvailableArea(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The "merlegFitted" property keeps it to one show filter per window, so repeated calls only
// refit; the centre of the first call stays for later shows.
void FitToScreen(QWidget* window, bool centre) {
    if (!window)
        return;
    window = window->window();
    if (!window->property("merlegFitted").toBool()) {
        window->setProperty("merlegFitted", true);
        new FitOnShow(window, centre);
    }
    fit(window, centre);
}

// It shares the property with FitToScreen, so whichever of the two ran first on a window decides
// what its show filter does.
void FitToScreenOnce(QWidget* window) {
    if (!window)
        return;
    window = window->window();
    if (!window->property("merlegFitted").toBool()) {
        window->setProperty("merlegFitted", true);
        new FitOnShow(window, true, true);
    }
    fit(window, true);
}

} // namespace merleg
