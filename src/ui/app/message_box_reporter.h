// Start-up failures shown in message boxes.
#pragma once

#include "app/startup_reporter.h"

namespace merleg {

class MessageBoxReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override;
    void showMessage(const QString& text) override;
};

} // namespace merleg
