// TfTeremtesEdit: the start date of the cumulated totals of the list page's header strip.
#pragma once

#include "ui/main/date_entry.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;

namespace merleg {

class TfTeremtesEdit : public QDialog {
    Q_OBJECT
public:
    TfTeremtesEdit(QWidget* parent, const QDate& date);
    QDate date() const;

    QLabel* lteremtes = nullptr;
    DateBox* dtTeremtes = nullptr;
    QPushButton* btnvissza = nullptr;
    QPushButton* btnok = nullptr;
};

} // namespace merleg
