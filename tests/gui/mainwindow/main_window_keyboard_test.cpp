// The main window by keyboard and in each interface language: Tab walks the pages in reading order and leaves
// the grid, Enter in any filter field searches, dates are typed whole in the language's own order, and the
// grid, the totals and the calendars speak the language chosen with the flag buttons.
#include "main_window_fixture.h"
#include "support/keyboard_walk.h"
#include "ui/main/date_entry.h"
#include "ui/main/home_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

const QDateTime kNow(QDate(2024, 5, 15), QTime(9, 30));

// Walks the window with Tab and Shift+Tab from start; the walk fails the test when the focus got stuck or
// never came back.
test::KeyboardWalk walkFrom(QWidget* window, QWidget* start) {
    test::KeyboardWalk w = test::WalkWithTab(window, start, 120);
    EXPECT_TRUE(w.problem.isEmpty()) << w.problem.toStdString();
    return w;
}

class MainWindowKeys : public test::MainWindowTest {
protected:
    void TearDown() override {
        // The language is the program's own state; the next test starts in Hungarian.
        if (window)
            window->btlanghu->click();
        MainWindowTest::TearDown();
    }
    void openList(const QMap<QString, QString>& params = {}) {
        QMap<QString, QString> p = params;
        p.insert("attekint.szezon", "2024.05.01");
        open(p);
        for (const auto& r : rows)
            ticket(r);
        show();
        window->resize(1280, 800);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->btnmainview->click();
        QApplication::processEvents();
    }
    QString cell(int row, const QString& field) {
        const int column = data->queries().list().columnOf(field);
        return list().grmerlegview->model()->index(row, column).data().toString();
    }
    std::vector<test::TicketRow> rows;
};

TEST_F(MainWindowKeys, TabLeavesTheGridAndWalksTheListPageInReadingOrder) {
    rows = {test::T("", "B", 1000, 1000, kNow.addDays(-1)), test::T("", "B", 2000, 2000, kNow)};
    openList();
    const test::KeyboardWalk walk = walkFrom(window.get(), list().grmerlegview);
    ASSERT_TRUE(walk.problem.isEmpty()) << "Tab got stuck or never came back to the grid";
    const QStringList& forward = walk.forward;
    // The grid is left at the first Tab, then the page is read row by row, then the side bar. Of the movement
    // types only the chosen one takes a Tab stop (checked below).
    const QStringList page = {"grmerlegview", "btnmedit", "btnprint", "btnmdel",    "btnbtto",
                              "btntara",      "btnlezar", "btnmklon", "btnView",    "rgmnem/QRadioButton",
                              "dttol",        "dtig",     "lmfrsz",   "emfrsz",     "lmcikk",
                              "emcikk",       "lmnem",    "emmnem",   "lmpartner",  "empartner",
                              "lmfuvar",      "emfuvar",  "emj",      "chkkezimod", "btnfilter",
                              "btnfilternull"};
    ASSERT_GE(forward.size(), page.size()) << forward.join(", ").toStdString();
    EXPECT_EQ(forward.mid(0, page.size()), page) << forward.join(", ").toStdString();
    const QStringList sideBar = forward.mid(page.size());
    for (const char* name : {"btnmainnew", "btnvprint", "btnvprintmas", "btnhome", "btnoptions", "btnexit", "btlanghu",
                             "btlangro", "btlangen"})
        EXPECT_TRUE(sideBar.contains(QString::fromLatin1(name))) << name << ": " << sideBar.join(", ").toStdString();
    EXPECT_LT(sideBar.indexOf("btnmainnew"), sideBar.indexOf("btnvprint"));
    EXPECT_LT(sideBar.indexOf("btnvprintmas"), sideBar.indexOf("btnhome"));
    EXPECT_LT(sideBar.indexOf("btnexit"), sideBar.indexOf("btlanghu"));

    // Shift+Tab walks the same circle backwards.
    QStringList backward = walk.backward;
    ASSERT_FALSE(backward.isEmpty());
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);

    // The movement type's stop is the chosen "minden".
    list().btnView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list().btnView, Qt::Key_Tab);
    auto* kind = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    ASSERT_NE(kind, nullptr) << test::FocusName(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(kind->isChecked());
    EXPECT_EQ(kind, list().rgmnemButtons->button(0));
    EXPECT_EQ(kind->text(), "minden");
}

TEST_F(MainWindowKeys, TabWalksTheHomeAndOptionsPagesInReadingOrderWithoutGettingStuck) {
    openList();
    window->btnhome->click();
    const test::KeyboardWalk homeWalk = walkFrom(window.get(), window->home->btnhlp);
    ASSERT_TRUE(homeWalk.problem.isEmpty()) << "Tab got stuck on the home page";
    const QStringList& home = homeWalk.forward;
    EXPECT_EQ(home.mid(0, 4), QStringList({"btnhlp", "btnhlppdf", "btnsave", "btnmainnew"}))
        << home.join(", ").toStdString();
    EXPECT_TRUE(home.contains("btnmainview"));
    EXPECT_FALSE(home.contains("emfrsz")); // nothing of the hidden list page

    window->btnoptions->click();
    const test::KeyboardWalk optionsWalk = walkFrom(window.get(), window->btnmainnew);
    ASSERT_TRUE(optionsWalk.problem.isEmpty()) << "Tab got stuck on the options page";
    const QStringList& options = optionsWalk.forward;
    EXPECT_LT(options.indexOf("btnmainnew"), options.indexOf("btnexit"));
    EXPECT_TRUE(options.contains("btlangen"));
    EXPECT_FALSE(options.contains("btnhlp"));
}

TEST_F(MainWindowKeys, TheArrowKeysMoveInTheGridAndTheShortcutsStillWork) {
    rows = {test::T("", "B", 1000, 1000, kNow.addDays(-2)), test::T("", "B", 2000, 2000, kNow.addDays(-1)),
            test::T("", "B", 3000, 3000, kNow)};
    openList();
    QTableView* grid = list().grmerlegview;
    grid->setFocus();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    const int column = grid->currentIndex().column();
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_NE(grid->currentIndex().column(), column);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // F3 applies the filter from the grid: a ticket written meanwhile shows up.
    ticket(test::T("", "B", 4000, 4000, kNow.addSecs(-60)));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(list().rowCount(), 4);
    // Delete asks its question from the grid (answered "no": nothing changes).
    asker.answer(2);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(asker.captions.size(), 1);
    EXPECT_EQ(list().rowCount(), 4);
}

// Enter in each filter field searches: a ticket written after the list was read appears.
class EnterSearches : public MainWindowKeys, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnterSearches, InTheField) {
    openList();
    EXPECT_EQ(list().rowCount(), 0);
    ticket(test::T("", "B", 1000, 1000, kNow.addSecs(-3600)));
    QWidget* field = list().findChild<QWidget*>(QString::fromLatin1(GetParam()));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(list().rowCount(), 1) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Filters, EnterSearches,
                         ::testing::Values("emfrsz", "emcikk", "emmnem", "empartner", "emfuvar", "emj", "dttol",
                                           "dtig"));

struct LanguageCase {
    const char* button; // the flag button's name
    const char* locale;
    const char* typedStart; // 2024-03-05 typed in the language's order
    const char* shownStart;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.button;
}

class InEachLanguage : public MainWindowKeys, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void choose() {
        auto* flag = window->findChild<QToolButton*>(QString::fromLatin1(GetParam().button));
        ASSERT_NE(flag, nullptr);
        flag->click();
        QApplication::processEvents();
    }
};

TEST_P(InEachLanguage, TheGridTheTotalsAndTheCalendarsUseItsLocale) {
    rows = {test::T("", "B", 40180, 40180, kNow.addDays(-1)), test::T("", "K", 7305, 7305, kNow)};
    openList();
    choose();
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    EXPECT_EQ(QLocale().name(), locale.name());
    // One way of writing numbers under the grid and in it.
    const QString net = locale.toString(40180);
    EXPECT_EQ(cell(0, "NETTO"), net);
    EXPECT_TRUE(list().lsumnetto->text().contains(locale.toString(40180 - 7305)))
        << list().lsumnetto->text().toStdString();
    EXPECT_TRUE(net.contains(locale.groupSeparator()));
    // The date fields in the language's order, with their calendar in the language.
    EXPECT_EQ(list().dtig->text(), QDate(2024, 5, 15).toString(DateEntryFormat(locale)));
    QCalendarWidget* calendar = list().dtig->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().name(), locale.name());
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), locale.standaloneMonthName(calendar->monthShown()));
    // The dialogs opened later take the language too.
    EXPECT_EQ(DateBox().locale().name(), locale.name());
}

TEST_P(InEachLanguage, ADateTypedWholeIsTakenWithItsYearAndEnterSearches) {
    rows = {test::T("", "B", 1, 1, QDateTime(QDate(2024, 3, 4), QTime(12, 0))),
            test::T("", "B", 2, 2, QDateTime(QDate(2024, 3, 6), QTime(12, 0))),
            test::T("", "B", 3, 3, QDateTime(QDate(2024, 5, 2), QTime(12, 0)))};
    openList();
    choose();
    EXPECT_EQ(list().rowCount(), 1);
    DateBox* from = list().dttol;
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(from, QString::fromLatin1(GetParam().typedStart));
    EXPECT_TRUE(from->typing());
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(list().start.date(), QDate(2024, 3, 5));
    EXPECT_EQ(from->text(), QString::fromUtf8(GetParam().shownStart));
    EXPECT_EQ(list().rowCount(), 2); // searched with the new start
}

INSTANTIATE_TEST_SUITE_P(Languages, InEachLanguage,
                         ::testing::Values(LanguageCase{"btlanghu", "hu_HU", "2024.03.05", "2024. 03. 05."},
                                           LanguageCase{"btlangen", "en_GB", "05/03/2024", "05/03/2024"},
                                           LanguageCase{"btlangro", "ro_RO", "05.03.2024", "05.03.2024"}));

TEST_F(MainWindowKeys, ATypedDateThatIsNoDateLeavesTheValueAndTabCarriesOn) {
    openList();
    DateBox* to = list().dtig;
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(to, "2024.13.40");
    QTest::keyClick(to, Qt::Key_Tab);
    EXPECT_FALSE(to->typing());
    EXPECT_EQ(to->date(), QDate(2024, 5, 15));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "lmfrsz");
    // Typed again and left with Tab, the date is taken.
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(to, "2024.05.10");
    QTest::keyClick(to, Qt::Key_Tab);
    EXPECT_EQ(to->date(), QDate(2024, 5, 10));
    EXPECT_EQ(list().end.date(), QDate(2024, 5, 10));
}

struct TypedCase {
    const char* text;
    const char* locale;
    QDateTime expected; // invalid: not a date
};

class TypedDates : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedDates, AreReadInTheOrderOfTheLocale) {
    const QDateTime current(QDate(2024, 5, 15), QTime(10, 20));
    const TypedCase& c = GetParam();
    EXPECT_EQ(ParseTypedDateTime(QString::fromLatin1(c.text), QLocale(QString::fromLatin1(c.locale)), current),
              c.expected)
        << c.text << " " << c.locale;
}

QDateTime On(int y, int m, int d, QTime t = QTime(10, 20)) {
    return QDateTime(QDate(y, m, d), t);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDates,
    ::testing::Values(TypedCase{"2023.04.01.", "hu_HU", On(2023, 4, 1)},
                      TypedCase{"2023. 4. 1.", "hu_HU", On(2023, 4, 1)}, TypedCase{"20230401", "hu_HU", On(2023, 4, 1)},
                      TypedCase{"23.04.01", "hu_HU", On(2023, 4, 1)}, TypedCase{"04.01", "hu_HU", On(2024, 4, 1)},
                      TypedCase{"01/04/2023", "en_GB", On(2023, 4, 1)}, TypedCase{"4/1/2023", "en_US", On(2023, 4, 1)},
                      TypedCase{"01.04.2023", "ro_RO", On(2023, 4, 1)},
                      TypedCase{"01.04.2023 07:45", "ro_RO", On(2023, 4, 1, QTime(7, 45))},
                      TypedCase{"2024.02.30", "hu_HU", QDateTime()}, TypedCase{"2024.13.01", "hu_HU", QDateTime()},
                      TypedCase{"tegnap", "hu_HU", QDateTime()}, TypedCase{"2024", "hu_HU", QDateTime()},
                      TypedCase{"01.04.2023 25:00", "ro_RO", QDateTime()}, TypedCase{"", "hu_HU", QDateTime()}));

TEST(DateEntryFormats, HaveAFourDigitYearInTheOrderOfTheLanguage) {
    EXPECT_EQ(DateEntryFormat(QLocale("hu_HU")), "yyyy. MM. dd.");
    EXPECT_EQ(DateEntryFormat(QLocale("en_GB")), "dd/MM/yyyy");
    EXPECT_EQ(DateEntryFormat(QLocale("en_US")), "MM/dd/yyyy");
    EXPECT_EQ(DateEntryFormat(QLocale("ro_RO"), true), "dd.MM.yyyy HH:mm");
}

} // namespace
