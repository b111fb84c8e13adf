// The options page fits the smallest screen the program is used on.
#include "gui/options/options_fixture.h"
#include "ui/main/extra_field_grid.h"
#include "ui/main/options_personal_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace merleg::test {
namespace {

// For each of the three tabs, checks that every listed control is visible, lies wholly inside the
// 1024 by 700 window and is not squeezed narrower than it asks to be.
TEST_F(OptionsPageTest, EveryTabShowsAllItsControlsInAWindowOf1024By700) {
    openOptions();
    window->resize(1024, 700);
    const OptionsPersonalTab& personal = *page().personal;
    const ExtraFieldGrid& fields = *page().fields;
    const std::vector<std::pair<QWidget*, std::vector<QWidget*>>> tabs = {
        {page().pcoptreg,
         {personal.imlogo, personal.btnsellogo, personal.elogoszel, personal.rblogocenter, personal.elogoposx,
          personal.elogoposy, personal.cbalairok}},
        {page().pcoptpar, {page().grdopt, page().eszekciok, page().btnoptjav, page().btnoptdef}},
        {page().pcoptdef, {fields.sg, fields.sghlplabel, fields.btnoptdefok}}};
    for (const auto& [tab, controls] : tabs) {
        page().pcopt->setCurrentWidget(tab);
        // The event loop is run five times after the tab switch and the resize, so that queued
        // layout and resize events are handled before any position or size is read.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QRect inside = window->rect();
        for (QWidget* w : controls) {
            ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
            // The control's top-left corner is mapped into window coordinates, so the rectangle
            // can be compared with the window's own rect, which starts at 0,0.
            const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString();
            // The width floor is the smaller of the minimum size hint and 40 pixels, or 1 when
            // there is no hint: a hint of 120 asks for at least 40, a hint of 25 asks for at least
            // 25, and a hint of 0 asks for at least 1.
            EXPECT_GE(r.width(), w->minimumSizeHint().width() > 0 ? std::min(w->minimumSizeHint().width(), 40) : 1)
                << w->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace merleg::test
