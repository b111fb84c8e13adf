// The program's look: text contrast computed from the palette and the windows' accent colours, the focus mark
// around every kind of control that takes the keyboard, and a switched-on button that stands out.
#include "support/window_checks.h"
#include "ui/app/app_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace merleg;

namespace {

// One expected contrast ratio for a pair of colours; the test allows 0.01 either way, so the
// ratios are given to two decimals.
struct RatioCase {
    QColor a;
    QColor b;
    double ratio;
};

// The table spans both ends of the scale (black on white gives the maximum of 21, white on white
// gives 1) and includes colours close to limits, such as the grey at 4.48 that sits just below
// 4.5.
TEST(AppStyleContrast, TheRatioIsTheWcagOne) {
    const RatioCase cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48}, // the grey that just misses 4.5:1
        {QColor(0xff, 0x8c, 0x00), Qt::white, 2.33}, // white on orange
        {QColor(0xf9, 0xa8, 0x25), Qt::white, 1.97}, // the main window's old orange badge
        {QColor(0x9e, 0x9e, 0x9e), Qt::white, 2.68}, // the main window's old grey badge
        {QColor(0x00, 0x00, 0xff), Qt::white, 8.59}, // pure blue
    };
    for (const RatioCase& c : cases) {
        // The failure message names the first colour of the pair, in the form that QColor::name
        // gives.
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        // Swapping the arguments must give exactly the same value, so the ratio cannot depend on
        // which colour is the text and which is the background.
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(AppStyleContrast, EveryTextOfThePaletteAndTheWindowsIsReadable) {
    const std::vector<ColourPair> pairs = AppColourPairs();
    // Requiring more than 30 pairs stops an empty or shrunken list from passing, since the loop
    // below would then check nothing.
    ASSERT_GT(pairs.size(), 30u);
    // Each pair carries its own minimum, so text and accents can be held to different limits
    // within one loop.
    for (const ColourPair& p : pairs)
        EXPECT_GE(ContrastRatio(p.foreground, p.background), p.minimum)
            << p.name.toStdString() << ": " << p.foreground.name().toStdString() << " on "
            << p.background.name().toStdString();
}

TEST(AppStyleContrast, TheApplicationRunsWithThePalette) {
    // This only holds if the test program installed the program's palette at start-up; every
    // listed role is compared in all three colour groups.
    const QPalette expected = AppPalette();
    const QPalette running = QApplication::palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
              QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText, QPalette::PlaceholderText})
            EXPECT_EQ(running.color(g, r), expected.color(g, r)) << g << "/" << r;
    // qobject_cast returns null unless the installed style is an AppStyle.
    EXPECT_NE(qobject_cast<AppStyle*>(QApplication::style()), nullptr);
}

// Every window carries the program's icon, drawn sharp in the sizes of a title bar and a task bar.
TEST(AppStyleIcon, EveryWindowHasTheProgramsIconInSmallAndLargeSizes) {
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // Both 16 and 48 pixels must be sizes the icon itself provides, not sizes Qt scales to on
    // request.
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
    // Not an empty picture: the middle of the icon is the truck's body, not transparent.
    const QImage picture = icon.pixmap(QSize(48, 48)).toImage();
    // The pixel at (24, 24) is the centre of the 48-pixel picture, and an alpha above 200 out of
    // 255 means it is nearly opaque.
    EXPECT_GT(qAlpha(picture.pixel(24, 24)), 200);
    QWidget window;
    // A plain new widget with no icon set must show the same icon as the application, down to the
    // cache key.
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}

// kind becomes the name of the instantiated test, so each one must be a unique identifier; make
// builds the control inside the panel it is given.
struct ControlCase {
    const char* kind;
    std::function<QWidget*(QWidget*)> make;
};

class FocusMark : public ::testing::TestWithParam<ControlCase> {};

// Each control sits at the edge of a panel without margins, where a mark drawn by the panel would be cut off.
TEST_P(FocusMark, SurroundsTheControlThatHasTheKeyboard) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    // The outer margins keep space between the panel and the window's edge, while the panel itself
    // has none around the control.
    outer->setContentsMargins(12, 12, 12, 12);
    auto* panel = new QWidget(&window);
    auto* inner = new QHBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    // Although it is named "before", this button is added after the control; it serves as the
    // second place for the keyboard to go.
    auto* before = new QPushButton(QStringLiteral("Előtte"), panel);
    QWidget* control = GetParam().make(panel);
    inner->addWidget(control);
    inner->addWidget(before);
    outer->addWidget(panel);
    window.resize(420, 160);
    window.show();
    window.activateWindow();
    // Focus lands and is painted only in an active window, so the test stops here if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // TabFocusReason makes the focus change look as if the control was reached with the keyboard
    // rather than with the mouse.
    control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(test::ShowsFocusMark(control, AccentColour::Focus));
    // The mark follows the keyboard: the control left behind shows none.
    before->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(test::ShowsFocusMark(before, AccentColour::Focus));
    EXPECT_FALSE(test::ShowsFocusMark(control, AccentColour::Focus));
}

QWidget* tableOf(QWidget* parent) {
    // The model is parented to the view so that it is deleted with it, and it gets one filled cell
    // so the grid is not empty.
    auto* view = new QTableView(parent);
    auto* model = new QStandardItemModel(3, 2, view);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("Búza")));
    view->setModel(model);
    return view;
}

// The name generator uses kind, so each case runs as
// Controls/FocusMark.SurroundsTheControlThatHasTheKeyboard/<kind>, for example .../LineEdit.
INSTANTIATE_TEST_SUITE_P(
    Controls, FocusMark,
    ::testing::Values(
        ControlCase{"PushButton", [](QWidget* p) { return new QPushButton(QStringLiteral("OK"), p); }},
        ControlCase{"IconButton",
                    [](QWidget* p) {
                        auto* b = new QToolButton(p);
                        b->setText(QStringLiteral("⚑"));
                        b->setAutoRaise(true);
                        // StrongFocus lets this auto-raised tool button take the keyboard, which
                        // it must do for its mark to be tested.
                        b->setFocusPolicy(Qt::StrongFocus);
                        return b;
                    }},
        ControlCase{"CheckedButton",
                    [](QWidget* p) {
                        // A checked button is included so the mark must stay visible against the
                        // switched-on colour too.
                        auto* b = new QPushButton(QStringLiteral("Aktív / Minden"), p);
                        b->setCheckable(true);
                        b->setChecked(true);
                        return b;
                    }},
        ControlCase{"LineEdit", [](QWidget* p) { return new QLineEdit(QStringLiteral("ABC-123"), p); }},
        ControlCase{"ComboBox",
                    [](QWidget* p) {
                        auto* c = new QComboBox(p);
                        c->addItems({QStringLiteral("egy"), QStringLiteral("kettő")});
                        return c;
                    }},
        ControlCase{"EditableComboBox",
                    [](QWidget* p) {
                        // The editable combo box is left empty, so only its edit field and frame
                        // are drawn.
                        auto* c = new QComboBox(p);
                        c->setEditable(true);
                        return c;
                    }},
        ControlCase{"CheckBox", [](QWidget* p) { return new QCheckBox(QStringLiteral("kézi bevitel"), p); }},
        ControlCase{"RadioButton", [](QWidget* p) { return new QRadioButton(QStringLiteral("lezáratlan"), p); }},
        ControlCase{"SpinBox", [](QWidget* p) { return new QSpinBox(p); }},
        ControlCase{"DateEdit", [](QWidget* p) { return new QDateEdit(QDate(2024, 5, 15), p); }},
        ControlCase{"Grid", tableOf},
        ControlCase{"List",
                    [](QWidget* p) {
                        auto* l = new QListWidget(p);
                        l->addItem(QStringLiteral("első mérés"));
                        return l;
                    }},
        ControlCase{"TextBrowser", [](QWidget* p) { return new QTextBrowser(p); }},
        ControlCase{"PlainTextEdit", [](QWidget* p) { return new QPlainTextEdit(p); }}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.kind); });

// The share of a button's pixels in the switched-on colour.
double checkedShare(QAbstractButton* button) {
    // Only pixels exactly equal to AccentColour::CheckedButton count, so edges in a blended shade
    // are not included; for example, 1200 matching pixels in an 80 by 30 grab give 0.5.
    const QImage image = button->grab().toImage();
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == AccentColour::CheckedButton)
                ++hits;
    return static_cast<double>(hits) / (image.width() * image.height());
}

TEST(AppStyleButtons, ASwitchedOnButtonIsTheMostVisibleState) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* push = new QPushButton(QStringLiteral("Aktív / Minden"), &window);
    auto* tool = new QToolButton(&window);
    tool->setText(QStringLiteral("☝"));
    tool->setAutoRaise(true);
    // Both buttons are made checkable before they are shown, so setChecked below really changes
    // their state.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool)}) {
        b->setCheckable(true);
        layout->addWidget(b);
    }
    window.show();
    // Processing events lets the shown window lay out and size the buttons before they are
    // grabbed.
    QApplication::processEvents();
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool)}) {
        b->setChecked(false);
        // When unchecked, the switched-on colour must cover under 5% of the button; when checked,
        // more than 40%.
        EXPECT_LT(checkedShare(b), 0.05) << b->text().toStdString();
        b->setChecked(true);
        EXPECT_GT(checkedShare(b), 0.4) << b->text().toStdString();
    }
}

} // namespace
