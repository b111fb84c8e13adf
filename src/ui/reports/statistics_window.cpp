// TFrmPrtStat: the statistics window.
#include "ui/reports/statistics_window.h"

#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "reports/report_model.h"
#include "reports/statistics_report.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace merleg {

// Every widget is built before FormCreate runs, because FormCreate fills the combos, the radio
// buttons and the labels and may disable BtnPrt. The tab order is set after FormCreate and before
// FitToScreen.
TFrmPrtStat::TFrmPrtStat(QWidget* parent, StatisticsWindowContext context)
    : QDialog(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("FrmPrtStat"));
    setWindowTitle(QStringLiteral("Statisztika"));
    auto* layout = new QVBoxLayout(this);
    lcsop = new QLabel(QStringLiteral("Csoportosítási szempontok kiválasztása:"), this);
    lcsop->setObjectName(QStringLiteral("lcsop"));
    lcsop->setWordWrap(true);
    layout->addWidget(lcsop);
    auto* combos = new QFormLayout;
    // Each label's ampersand gives it a mnemonic. Setting the combo as the label's buddy makes
    // Alt+1, Alt+2 or Alt+3 move the focus to that combo.
    auto combo = [&](QComboBox*& cb, const char* name, const QString& level) {
        cb = new QComboBox(this);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setMinimumWidth(220);
        auto* label = new QLabel(level, this);
        label->setBuddy(cb);
        combos->addRow(label, cb);
    };
    combo(cb1, "cb1", QStringLiteral("&1."));
    combo(cb2, "cb2", QStringLiteral("&2."));
    combo(cb3, "cb3", QStringLiteral("&3."));
    layout->addLayout(combos);

    rgsuly = new QGroupBox(QStringLiteral("Összegzett érték"), this);
    rgsuly->setObjectName(QStringLiteral("rgsuly"));
    auto* weights = new QHBoxLayout(rgsuly);
    // The buttons get ids 0 and 1. choice() reports id 1 as weight 1 and anything else, including
    // no checked button (-1), as weight 0.
    rgsulyButtons = new QButtonGroup(rgsuly);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(rgsuly);
        r->setObjectName(QStringLiteral("rgsuly%1").arg(i));
        rgsulyButtons->addButton(r, i);
        weights->addWidget(r);
    }
    weights->addStretch(1);
    layout->addWidget(rgsuly);

    lidoszak = new QLabel(this);
    lidoszak->setObjectName(QStringLiteral("lidoszak"));
    layout->addWidget(lidoszak);
    lfilter = new QLabel(this);
    lfilter->setObjectName(QStringLiteral("lfilter"));
    lfilter->setWordWrap(true);
    layout->addWidget(lfilter);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnPrt = new QPushButton(QStringLiteral("Nyomtatás"), this);
    BtnPrt->setObjectName(QStringLiteral("BtnPrt"));
    // As the default button, Enter anywhere in the dialog prints.
    BtnPrt->setDefault(true);
    buttons->addWidget(BtnPrt);
    layout->addLayout(buttons);

    connect(BtnPrt, &QPushButton::clicked, this, &TFrmPrtStat::BtnPrtClick);
    // Changing the second criterion enables or disables the third.
    connect(cb2, &QComboBox::currentIndexChanged, this, &TFrmPrtStat::updateThird);

    TranslateWindow(this, QStringLiteral("fstat"));
    FormCreate();
    SetHelpFile(this);
    ScaleWindow(this);
    QWidget::setTabOrder(cb1, cb2);
    QWidget::setTabOrder(cb2, cb3);
    QWidget::setTabOrder(cb3, rgsulyButtons->button(0));
    QWidget::setTabOrder(rgsulyButtons->button(0), rgsulyButtons->button(1));
    QWidget::setTabOrder(rgsulyButtons->button(1), BtnPrt);
    FitToScreen(this);
}

void TFrmPrtStat::FormCreate() {
    lcsop->setText(Message(QStringLiteral("prtstat.szempont")));
    rgsuly->setTitle(Message(QStringLiteral("prtstat.ertek")));
    rgsulyButtons->button(0)->setText(Message(QStringLiteral("tmerleg.netto")));
    rgsulyButtons->button(1)->setText(Message(QStringLiteral("tmerleg.tiszta")));
    lidoszak->setText(Message(QStringLiteral("prtstat.idoszak")) + context_.periodText);
    lfilter->setText(context_.filterText);
    // The filter line is hidden when the weighing list has no filter.
    lfilter->setVisible(!context_.filterText.isEmpty());

    settings_ = ReadStatisticsSettings(context_.weighingSql);
    const QString none = Message(QStringLiteral("prtstat.semmi"));
    // cb2 and cb3 get the "none" entry before the criteria, so their indices are one higher than
    // cb1's. With criteria A and B, cb1 holds [A, B] while cb2 holds [none, A, B], and choosing B
    // gives index 1 in cb1 but index 2 in cb2.
    cb2->addItem(none);
    cb3->addItem(none);
    for (const StatisticsCriterion& c : settings_.criteria) {
        const QString caption = StatisticsCriterionCaption(c.key);
        cb1->addItem(caption);
        cb2->addItem(caption);
        cb3->addItem(caption);
    }
    const StatisticsChoice stored =
        ParseStatisticsChoice(ReadSystemValue(context_.weighingSql, QString::fromLatin1(kStatisticsChoiceKey)));
    // A remembered entry that the settings no longer have falls back to the first one.
    auto select = [](QComboBox* cb, int index) { cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : 0); };
    // For cb2 and cb3 the fallback entry is "none". For example, with three criteria cb3 has four
    // entries, so a stored third of 5 becomes 0.
    select(cb1, stored.first);
    select(cb2, stored.second);
    select(cb3, stored.third);
    // Any stored weight other than 1 selects the first button.
    rgsulyButtons->button(stored.weight == 1 ? 1 : 0)->setChecked(true);
    // This is called directly so that cb3's enabled state matches cb2 even if no
    // currentIndexChanged signal fired during the selection above.
    updateThird();
    // With no criteria cb1 stays empty, so the heading turns into the no-criteria message and
    // printing is disabled.
    if (settings_.criteria.empty()) {
        lcsop->setText(Message(QStringLiteral("prtstat.nincsszempont")));
        BtnPrt->setEnabled(false);
    }
}

void TFrmPrtStat::updateThird() {
    // Index 0 of cb2 is "none", so cb3 is enabled only when a second criterion is chosen. choice()
    // still reports cb3's index while it is disabled.
    cb3->setEnabled(cb2->currentIndex() > 0);
}

StatisticsChoice TFrmPrtStat::choice() const {
    // These are the raw combo indices, with the "none" offset of cb2 and cb3 left in.
    return {cb1->currentIndex(), cb2->currentIndex(), cb3->currentIndex(), rgsulyButtons->checkedId() == 1 ? 1 : 0};
}

void TFrmPrtStat::BtnPrtClick() {
    StatisticsRequest request;
    request.choice = choice();
    request.filter = context_.filter;
    request.periodText = context_.periodText;
    request.filterText = context_.filterText;
    // The context's clock is used when it is set, otherwise the current time.
    request.now = context_.now ? context_.now() : QDateTime::currentDateTime();
    try {
        // Each print opens its own statement on the weighing connection.
        fb::Statement query(context_.weighing);
        RunStatistics(context_.weighing, context_.weighingSql, query, settings_, request, context_.project,
                      context_.reports);
    } catch (const StatisticsError& e) {
        // Each of the three error kinds is reported and the dialog stays open. Any other exception
        // leaves this method uncaught.
        ReportActionFailure(this, e.key(), e.arguments(), e.message(), QStringLiteral("StatisticsError"), this);
        return; // the operator may choose again
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), this);
        return;
    } catch (const ReportError& e) {
        ReportActionFailure(this, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                            QStringLiteral("ReportError"), this);
        return;
    }
    // The dialog closes only after RunStatistics returns normally.
    accept();
}

} // namespace merleg
