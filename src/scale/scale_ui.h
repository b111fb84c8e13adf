// What the scale module shows to the operator, as interfaces the windows implement: the weight label and the
// weighing dialog.
#pragma once

#include <QColor>
#include <QString>

namespace merleg {

// How the live weight looks on a window's label.
struct WeightView {
    QString text; // "12 340 kg" or "- - -"
    QString sign; // the steady or the moving mark with its word; empty without a reading
    QColor color; // green for a valid stable reading, maroon otherwise
    bool bold = true;
    bool underline = false; // while a measurement runs
    friend bool operator==(const WeightView&, const WeightView&) = default;
};

inline const QColor kStableWeightColor{0, 128, 0};
inline const QColor kUnstableWeightColor{128, 0, 0};
// Marks that tell a settled weight from a moving one by shape, beside the colour.
inline const QString kStableSign = QStringLiteral("\u2714");
inline const QString kMovingSign = QStringLiteral("\u25B2");

class WeightDisplay {
public:
    virtual ~WeightDisplay() = default;
    virtual void showWeight(const WeightView& view) = 0;
};

// The weighing dialog of a measurement.
struct WeighingDialogRequest {
    QString caption;
    QString text;    // "|" = line break; carries the placeholders %suly% and %atlag%
    QString buttons; // "|"-separated captions, numbered from 1
    int defaultButton = 1;
    int escapeResult = 0;
    QString keys;          // placeholders set just before the dialog shows, "|"-separated
    QString initialValues; // their values, "|"-separated
};

class ScaleUi {
public:
    virtual ~ScaleUi() = default;
    // Shows the dialog modally while events keep running; returns the pressed button (0 = none).
    virtual int ShowWeighingDialog(const WeighingDialogRequest& request) = 0;
    // Replaces the placeholders of the text as first shown (both "|"-separated); no effect when not shown.
    virtual void SetWeighingDialogValues(const QString& keys, const QString& values) = 0;
    // Closes the dialog when it is shown; its result stays 0.
    virtual void CloseWeighingDialog() = 0;
    // A message the operator acknowledges (a port that cannot be opened).
    virtual void ShowMessage(const QString& text) = 0;
};

} // namespace merleg
