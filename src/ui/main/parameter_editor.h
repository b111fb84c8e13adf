// The editor of one site parameter on the options page: a switch, a number, a text, or a file or folder
// with a browse button, by the parameter's type; OK checks the value before it is taken.
#pragma once

#include "config/parameter_types.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace merleg {

class QuestionAsker;

class ParameterEditor : public QDialog {
    Q_OBJECT
public:
    ParameterEditor(QWidget* parent, const QString& key, const QString& description, const QString& value,
                    const QString& def, QuestionAsker& asker);

    ParameterType type() const { return type_; }
    // The checked value after OK.
    QString value() const { return value_; }
    // The text the editor holds now ("1"/"0" for a switch).
    QString editorText() const;
    void accept() override;

    // The file and folder dialogs; tests put their own chooser here.
    std::function<QString(QWidget* owner, bool folder, const QString& start)> choosePath;

    QCheckBox* chkvalue = nullptr;
    QLineEdit* evalue = nullptr;
    QToolButton* btnbrowse = nullptr;

private:
    QString key_;
    ParameterType type_;
    QString value_;
    QuestionAsker& asker_;
};

} // namespace merleg
