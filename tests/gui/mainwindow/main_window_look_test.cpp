// What the operator sees of the main window: legible colours, the chosen state standing out, tooltips on
// icon buttons, the sort direction, an empty list that says so, and every page usable on a 1024x700 screen
// as well as on a large one. With MERLEG_SCREENSHOTS set to a folder, the pages are saved there as PNG files.
#include "main_window_fixture.h"
#include "ui/app/app_style.h"
#include "ui/main/filter_grid.h"
#include "ui/main/home_page.h"
#include "ui/main/main_colours.h"
#include "ui/main/options_page.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

const QDateTime kNow(QDate(2024, 5, 15), QTime(9, 30));

TEST(MainWindowColours, EveryTextReadsAtLeastFourAndAHalfToOne) {
    const auto pairs = MainWindowTextColours();
    ASSERT_GE(pairs.size(), 15u);
    for (const TextOnBackground& p : pairs)
        EXPECT_GE(ContrastRatio(p.text, p.background), 4.5)
            << p.what.toStdString() << ": " << p.text.name().toStdString() << " on "
            << p.background.name().toStdString();
}

TEST(MainWindowColours, EveryFocusMarkStandsOutThreeToOne) {
    for (const TextOnBackground& p : MainWindowFocusColours())
        EXPECT_GE(ContrastRatio(p.text, p.background), 3.0) << p.what.toStdString();
    // The style the window uses is made of these colours.
    const QString sheet = MainWindowStyleSheet();
    EXPECT_FALSE(sheet.contains(QLatin1Char('@')));
    EXPECT_TRUE(sheet.contains(MainWindowColours().panelFocus.name()));
    EXPECT_TRUE(sheet.contains(QStringLiteral(":focus")));
}

class MainWindowLook : public test::MainWindowTest {
protected:
    void TearDown() override {
        if (window)
            window->btlanghu->click();
        MainWindowTest::TearDown();
    }
    void openAt(const QSize& size, int tickets = 0) {
        open({{"attekint.szezon", "2024.05.01"}, {"attekint.gongyolites", "1"}});
        const int customer = partner(QStringLiteral("Bácskai Gabona Termelő és Kereskedelmi Kft."));
        const int wheat = article(QStringLiteral("Őszi búza"), QStringLiteral("t"));
        for (int i = 0; i < tickets; ++i) {
            test::TicketRow t = test::T("", i % 3 == 2 ? "K" : "B", 12000 + i * 1375, 11800 + i * 1300,
                                        kNow.addSecs(-3600 * (tickets - i)));
            t.partner = customer;
            t.article = wheat;
            t.plate = QStringLiteral("ABC-%1").arg(100 + i);
            ticket(t);
        }
        show();
        window->resize(size);
        QApplication::processEvents();
    }
    void showList() {
        window->btnmainview->click();
        QApplication::processEvents();
    }
    // Saves the window when screenshots are asked for; the picture itself must never be empty.
    void screenshot(const QString& name) {
        QApplication::processEvents();
        const QPixmap picture = window->grab();
        ASSERT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        }
    }
};

TEST_F(MainWindowLook, TheChosenListStateIsTheMostVisibleOne) {
    openAt(QSize(1280, 800), 1);
    showList();
    const MainColours& colours = MainWindowColours();
    // The badge of each state in legible colours.
    for (int state = 0; state < 3; ++state) {
        window->rgtipusButtons->button(state)->click();
        const QString style = list().lstate->styleSheet();
        EXPECT_TRUE(style.contains(colours.badgeBackground[state].name())) << style.toStdString();
        EXPECT_TRUE(style.contains(colours.badgeText[state].name())) << style.toStdString();
    }
    window->rgtipusButtons->button(1)->click();
    QApplication::processEvents();
    // The chosen radio button is drawn on the bright "selected" colour, the others on the panel.
    auto background = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        return QColor(image.pixel(image.width() - 4, image.height() / 2));
    };
    EXPECT_EQ(background(window->rgtipusButtons->button(1)), colours.selected);
    EXPECT_NE(background(window->rgtipusButtons->button(0)), colours.selected);
    // The page button of the page shown is pressed.
    EXPECT_FALSE(window->btnhome->isChecked());
    window->btnhome->click();
    EXPECT_TRUE(window->btnhome->isChecked());
    EXPECT_FALSE(window->btnoptions->isChecked());
    window->btnoptions->click();
    EXPECT_TRUE(window->btnoptions->isChecked());
    EXPECT_FALSE(window->btnhome->isChecked());
}

// How many pixels of a widget's picture have exactly the colour.
int pixelsOf(QWidget* w, const QColor& colour) {
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

TEST_F(MainWindowLook, TheIconButtonsAndTheSearchButtonShowAClearFocusMark) {
    openAt(QSize(1280, 800), 1);
    showList();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const MainColours& colours = MainWindowColours();
    const std::pair<QWidget*, QColor> marks[] = {
        {window->btnhome, colours.panelFocus},    {window->btnoptions, colours.panelFocus},
        {window->btnexit, colours.panelFocus},    {window->btlanghu, colours.panelFocus},
        {window->btlangro, colours.panelFocus},   {window->btlangen, colours.panelFocus},
        {window->btnmainnew, colours.panelFocus}, {window->btnvprint, colours.panelFocus},
        {list().btnfilter, colours.accentFocus},  {list().btnfilternull, colours.pageFocus},
        {list().btnbtto, colours.pageFocus},      {list().btnView, colours.pageFocus},
        {list().lmpartner, colours.pageFocus},
    };
    for (const auto& [button, colour] : marks) {
        list().emfrsz->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const int without = pixelsOf(button, colour);
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(button->hasFocus()) << button->objectName().toStdString();
        // A frame all round the button: at least its two sides' height in marked pixels more than before.
        EXPECT_GE(pixelsOf(button, colour) - without, 2 * button->height()) << button->objectName().toStdString();
    }
}

TEST_F(MainWindowLook, EveryIconButtonHasATooltipInEveryLanguage) {
    openAt(QSize(1280, 800));
    for (QToolButton* flag : {window->btlangen, window->btlangro, window->btlanghu}) {
        flag->click();
        for (QToolButton* b : window->findChildren<QToolButton*>()) {
            // The toolkit's own parts (calendar arrows, clear buttons of the boxes) are not the window's.
            if (b->objectName().isEmpty() || b->objectName().startsWith(QStringLiteral("qt_")) ||
                qobject_cast<QTabBar*>(b->parentWidget()))
                continue;
            if (!b->text().isEmpty() && b->toolButtonStyle() == Qt::ToolButtonTextOnly)
                continue; // a button with a caption tells what it does
            EXPECT_FALSE(b->toolTip().trimmed().isEmpty()) << b->objectName().toStdString();
            EXPECT_FALSE(b->toolTip().startsWith(QStringLiteral("fmain."))) << b->toolTip().toStdString();
        }
    }
}

TEST_F(MainWindowLook, TheSortedColumnShowsItsDirection) {
    openAt(QSize(1280, 800), 3);
    showList();
    QAbstractItemModel* model = list().grmerlegview->model();
    auto title = [&](const QString& field) {
        return model->headerData(data->queries().list().columnOf(field), Qt::Horizontal).toString();
    };
    EXPECT_TRUE(title("CRIDO").endsWith(QStringLiteral("\u25B2")));
    EXPECT_FALSE(title("NETTO").contains(QStringLiteral("\u25B2")));
    const int crido = data->queries().list().columnOf("CRIDO");
    list().grmerlegview->horizontalHeader()->sectionClicked(crido);
    EXPECT_TRUE(title("CRIDO").endsWith(QStringLiteral("\u25BC")));
    list().grmerlegview->horizontalHeader()->sectionClicked(data->queries().list().columnOf("NETTO"));
    EXPECT_TRUE(title("NETTO").endsWith(QStringLiteral("\u25BC"))); // another column in the current direction
    EXPECT_FALSE(title("CRIDO").contains(QStringLiteral("\u25BC")));
    // A calculated column does not sort, and the arrow stays where the order is.
    list().grmerlegview->horizontalHeader()->sectionClicked(data->queries().list().columnOf("mjegyid"));
    EXPECT_TRUE(title("NETTO").endsWith(QStringLiteral("\u25BC")));
}

TEST_F(MainWindowLook, AnEmptyListSaysThatNoTicketMatchesItsFilters) {
    openAt(QSize(1024, 700));
    showList();
    QLabel* empty = list().lnincsjegy;
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), Message("fmain.lnincsjegy"));
    EXPECT_TRUE(list().grmerlegview->viewport()->geometry().contains(empty->geometry().center()));
    screenshot(QStringLiteral("main-list-empty-1024"));
    window->btlangen->click();
    EXPECT_EQ(empty->text(), QStringLiteral("No ticket matches the filters."));
    EXPECT_TRUE(empty->isVisible());
    // A matching ticket takes its place.
    ticket(test::T("", "B", 1000, 1000, kNow.addSecs(-60)));
    list().btnfilter->click();
    EXPECT_FALSE(empty->isVisible());
}

// Every visible control lies inside the window; the filter fields keep a usable width and never touch.
void expectUsable(Tfmerlegmain& window, const QSize& size) {
    EXPECT_EQ(window.size(), size) << "the window does not fit";
    const QRect inside = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || qobject_cast<QAbstractScrollArea*>(w->parentWidget()) ||
            (w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget())))
            continue;
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                        << r.width() << "x" << r.height();
    }
}

struct ScreenCase {
    QSize size;
    const char* suffix;
    int sideBar;
};

class OnAScreen : public MainWindowLook, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(OnAScreen, EveryPageFitsAndTheFiltersWrapInsteadOfShrinking) {
    const ScreenCase& c = GetParam();
    openAt(c.size, 24);
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_LE(window->minimumSizeHint().height(), 700);
    EXPECT_EQ(window->pnlmain->width(), c.sideBar);
    expectUsable(*window, c.size);
    screenshot(QStringLiteral("main-home-%1").arg(QLatin1String(c.suffix)));

    showList();
    expectUsable(*window, c.size);
    auto* filters = list().findChild<FilterGrid*>(QStringLiteral("pnlfilter"));
    ASSERT_NE(filters, nullptr);
    QList<QRect> fields;
    for (QWidget* w : filters->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible())
            continue;
        fields << w->geometry();
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
            EXPECT_GE(w->width(), FilterGrid::kMinBoxWidth) << w->objectName().toStdString();
        }
    }
    ASSERT_GE(fields.size(), 17);
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            EXPECT_FALSE(fields[i].adjusted(-2, -2, 2, 2).intersects(fields[j]))
                << "fields " << i << " and " << j << " touch";
    EXPECT_LE(filters->geometry().bottom(), list().height());
    // The totals above and under the grid are shown whole.
    ASSERT_TRUE(list().pnListHeader->isVisible());
    for (QLabel* l : {list().lPrevNetto, list().lPrevTiszta, list().ltotalnetto, list().ltotaltiszta, list().lsumnetto,
                      list().lsumtiszta})
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
    // The plate, the partner and the net weight show without scrolling sideways, and the grid keeps rows.
    QTableView* grid = list().grmerlegview;
    for (const char* field : {"FRSZ", "PARTNERNEV", "NETTO"}) {
        const int column = data->queries().list().columnOf(QString::fromLatin1(field));
        EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width()) << field;
    }
    EXPECT_GE(grid->viewport()->height(), 8 * grid->verticalHeader()->defaultSectionSize());
    // A wide screen gives the room to the columns rather than leaving it blank at the right.
    int columnsWidth = 0;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        columnsWidth += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    if (c.size.width() >= 1600) {
        EXPECT_GE(columnsWidth, grid->viewport()->width() - 12);
    }
    // The operator's own width stays when the window changes its size.
    const int frsz = data->queries().list().columnOf(QStringLiteral("FRSZ"));
    grid->setColumnWidth(frsz, 61);
    window->resize(c.size + QSize(40, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(frsz), 61);
    window->resize(c.size);
    QApplication::processEvents();
    screenshot(QStringLiteral("main-list-%1").arg(QLatin1String(c.suffix)));

    window->btnoptions->click();
    expectUsable(*window, c.size);
    screenshot(QStringLiteral("main-options-%1").arg(QLatin1String(c.suffix)));
}

TEST_P(OnAScreen, TheFilterColumnsFollowTheWidth) {
    openAt(GetParam().size);
    showList();
    auto* filters = list().findChild<FilterGrid*>(QStringLiteral("pnlfilter"));
    ASSERT_NE(filters, nullptr);
    const int columns = filters->columns();
    EXPECT_GE(columns, 2);
    // The same page made narrower wraps to more rows; made wider, to fewer.
    const int rowsNow = filters->height();
    EXPECT_LT(filters->columnsFor(filters->width() / 2), columns);
    EXPECT_GT(filters->heightForWidth(filters->width() / 2), rowsNow);
}

INSTANTIATE_TEST_SUITE_P(Screens, OnAScreen,
                         ::testing::Values(ScreenCase{QSize(1024, 700), "1024", Tfmerlegmain::kNarrowSideBar},
                                           ScreenCase{QSize(1600, 1000), "1600", Tfmerlegmain::kWideSideBar}));

} // namespace
