// The form scaling every window applies when it is created.
#include "ui/window_scaling.h"

#include "app/data_module.h"

#include <QWidget>

namespace merleg {

void ScaleWindow(QWidget* window, int numerator, int divisor) {
    // The flag is set before the factor is checked. A window left as it is by a 1:1 factor or by
    // non-positive values therefore still counts as scaled, and a later call with another factor
    // does nothing.
    if (!window || window->property("merlegScaled").toBool())
        return;
    window->setProperty("merlegScaled", true);
    if (numerator == divisor || divisor <= 0 || numerator <= 0)
        return;
    const double factor = static_cast<double>(numerator) / divisor;
    QFont font = window->font();
    // A font uses either a point size or a pixel size, and only the one in use is scaled. For
    // example, 9 pt at 4/3 becomes 12 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(font.pixelSize() * factor));
    window->setFont(font);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Only fixed sizes (minimum equal to maximum) are rescaled, with integer arithmetic. For
        // example, a fixed width of 75 at 4/3 becomes 100.
        if (child->minimumWidth() > 0 && child->minimumWidth() == child->maximumWidth())
            child->setFixedWidth(child->minimumWidth() * numerator / divisor);
        if (child->minimumHeight() > 0 && child->minimumHeight() == child->maximumHeight())
            child->setFixedHeight(child->minimumHeight() * numerator / divisor);
    }
    window->resize(window->width() * numerator / divisor, window->height() * numerator / divisor);
}

void ScaleWindow(QWidget* window) {
    if (TData* data = TData::instance())
        ScaleWindow(window, data->scalingNumerator(), data->scalingDivisor());
}

// Returns 1.0 when either value is not positive, which is the same case ScaleWindow leaves
// unscaled.
double WindowScaleFactor() {
    const TData* data = TData::instance();
    if (!data || data->scalingNumerator() <= 0 || data->scalingDivisor() <= 0)
        return 1.0;
    return static_cast<double>(data->scalingNumerator()) / data->scalingDivisor();
}

} // namespace merleg
