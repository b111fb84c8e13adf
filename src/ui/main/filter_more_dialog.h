// TfFilterMore: the further conditions of the list: start and end with their times, the delivery-note
// number and the extra filter fields beyond the third.
#pragma once

#include "ui/main/list_page.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace merleg {

class TfFilterMore : public QDialog {
    Q_OBJECT
public:
    explicit TfFilterMore(ListPage* list);
    // "OK": the list page takes the start, end, delivery-note number and the extra values.
    void apply();

    QLabel* lmtol = nullptr;
    DateBox* dtTol = nullptr;
    QLabel* lmig = nullptr;
    DateBox* dtIg = nullptr;
    QLabel* lSzallIdc = nullptr;
    QLineEdit* eSzallIdc = nullptr;
    QPushButton* btnvissza = nullptr;
    QPushButton* btnok = nullptr;
    // The copies of the list page's hidden extra filter controls, in the same order.
    std::vector<ExtraFilterControl> copies;

private:
    ListPage* list_;
};

} // namespace merleg
