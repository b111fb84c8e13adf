// TFKod: the window that adds or changes one code of a list-type extra field.
#pragma once

#include "ui/masterdata/master_editors.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace merleg {

class TFKod : public QDialog {
    Q_OBJECT
public:
    // field: the extra field whose list the code belongs to (used for a new code; an existing code keeps its
    // own).
    TFKod(const MasterEditorContext& context, qint64 id, const QString& field, QWidget* parent = nullptr);

    bool save();
    qint64 savedId() const { return savedId_; }
    const QString& field() const { return field_; }

    QLineEdit* enev = nullptr;
    QLineEdit* emegj = nullptr;
    QCheckBox* chkaktiv = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnvissza = nullptr;

protected:
    void accept() override { save(); }

private:
    MasterEditorContext ctx_;
    qint64 id_;
    QString field_;
    qint64 savedId_ = -1;
};

bool EditCode(const MasterEditorContext& context, QWidget* owner, qint64 id, const QString& field, qint64* savedId);

} // namespace merleg
