// TFrmPrtStat: the statistics window. The operator picks up to three grouping criteria and the summed weight
// of the closed tickets of the weighing list, and prints the totals through the preview.
#pragma once

#include "reports/statistics_query.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace merleg {

class ReportSystem;
class TRvProject;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// What the window works on: the weighing database, the program's report project and output settings, and
// the weighing list's filter as it stands.
struct StatisticsWindowContext {
    fb::Connection& weighing;
    fb::Statement& weighingSql;
    TRvProject& project;
    ReportSystem& reports;
    QString filter;
    QString periodText;
    QString filterText;
    std::function<QDateTime()> now;
};

class TFrmPrtStat : public QDialog {
    Q_OBJECT
public:
    TFrmPrtStat(QWidget* parent, StatisticsWindowContext context);

    // The choices as the window shows them.
    StatisticsChoice choice() const;
    const StatisticsSettings& settings() const { return settings_; }

    QLabel* lcsop = nullptr;
    QComboBox* cb1 = nullptr;
    QComboBox* cb2 = nullptr;
    QComboBox* cb3 = nullptr;
    QGroupBox* rgsuly = nullptr;
    QButtonGroup* rgsulyButtons = nullptr;
    QLabel* lidoszak = nullptr;
    QLabel* lfilter = nullptr;
    QPushButton* BtnPrt = nullptr;

    void BtnPrtClick();

private:
    void FormCreate();
    // The third criterion means something only under a second one.
    void updateThird();

    StatisticsWindowContext context_;
    StatisticsSettings settings_;
};

} // namespace merleg
