// The program's window scaling as a replaceable step, so dialogs can apply it without knowing the start-up.
#pragma once

#include <functional>

class QWidget;

namespace merleg {

// Installed by the start-up (the form-scaling factor of the screen); until then scaling changes nothing.
void SetWindowScaler(std::function<void(QWidget*)> scaler);
void ScaleWindow(QWidget* window);

} // namespace merleg
