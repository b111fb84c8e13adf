// The operator side of the scale module in the program's windows: the weighing dialog and the port message.
#include "ui/scale/scale_dialogs.h"

#include "base/text_utils.h"
#include "ui/dialogs/custom_message.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace merleg {

int ScaleDialogs::ShowWeighingDialog(const WeighingDialogRequest& request) {
    TCustomMessage dialog(owner_.data());
    dialog.Caption = request.caption;
    dialog.Text = request.text;
    dialog.buttons = request.buttons;
    dialog.EscapeResult = request.escapeResult;
    dialog.SetValues(request.keys, request.initialValues);
    // current_ points at the stack dialog while Show runs, so SetWeighingDialogValues and
    // CloseWeighingDialog can reach it during the measurement. It is reset on both the normal and
    // the throwing path, so it never outlives the dialog.
    current_ = &dialog;
    int result = 0;
    try {
        result = dialog.Show(request.defaultButton);
    } catch (...) {
        current_ = nullptr;
        throw;
    }
    current_ = nullptr;
    return result;
}

void ScaleDialogs::SetWeighingDialogValues(const QString& keys, const QString& values) {
    // When no dialog is shown, new values and close requests are ignored.
    if (current_)
        current_->SetValues(keys, values);
}

void ScaleDialogs::CloseWeighingDialog() {
    if (current_)
        current_->Close();
}

void ScaleDialogs::ShowMessage(const QString& text) {
    QMessageBox::warning(owner_.data(), QCoreApplication::applicationName(), BarsToLines(text));
}

} // namespace merleg
