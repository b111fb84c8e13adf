// The program's window scaling as a replaceable step.
#include "ui/dialogs/dialog_scaling.h"

namespace merleg {
namespace {
std::function<void(QWidget*)>& scaler() {
    static std::function<void(QWidget*)> s;
    return s;
}
} // namespace

void SetWindowScaler(std::function<void(QWidget*)> s) {
    scaler() = std::move(s);
}

void ScaleWindow(QWidget* window) {
    if (window && scaler())
        scaler()(window);
}

} // namespace merleg
