// Gives a window its live weight back when the windows opened over it have closed, whether or not the window
// manager activates it again.
#include "ui/scale/weight_hand_back.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace merleg {
namespace {

// Menus, pop-ups of combo boxes and tool tips come and go without taking the weight.
bool PassingWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop;
}

} // namespace

WeightHandBack::WeightHandBack(QWidget* window, std::function<void()> giveBack)
    : QObject(window), window_(window), giveBack_(std::move(giveBack)) {
    qApp->installEventFilter(this);
}

WeightHandBack::~WeightHandBack() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WeightHandBack::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && !pending_ && watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w != window_ && !PassingWindow(w)) {
            // The closing window is still the active one here; the focus settles once its hiding is done.
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                check();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WeightHandBack::WindowAbove() const {
    if (QApplication::activeModalWidget())
        return true;
    const QWidget* active = QApplication::activeWindow();
    return active && active != window_ && active->isVisible() && !PassingWindow(active);
}

void WeightHandBack::check() {
    if (!window_ || !window_->isVisible() || WindowAbove())
        return;
    giveBack_();
}

} // namespace merleg
