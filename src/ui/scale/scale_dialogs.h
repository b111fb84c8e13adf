// The operator side of the scale module in the program's windows: the weighing dialog and the port message.
#pragma once

#include "scale/scale_ui.h"

#include <QPointer>
#include <QWidget>

namespace merleg {

class TCustomMessage;

// The weighing dialog is the program's question dialog (TCustomMessage), kept open while the measurement
// runs so that the weight and the average in its text follow the indicator.
class ScaleDialogs : public ScaleUi {
public:
    explicit ScaleDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    int ShowWeighingDialog(const WeighingDialogRequest& request) override;
    void SetWeighingDialogValues(const QString& keys, const QString& values) override;
    void CloseWeighingDialog() override;
    void ShowMessage(const QString& text) override;

    // The dialog while it is shown (for tests), else null.
    TCustomMessage* current() const { return current_; }

private:
    QPointer<QWidget> owner_;
    TCustomMessage* current_ = nullptr;
};

} // namespace merleg
