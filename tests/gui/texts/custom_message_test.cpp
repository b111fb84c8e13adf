// The question dialog: answers, default button, Esc, closing, layout and live text.
#include "ui/dialogs/custom_message.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Runs action on the dialog as soon as it is shown modally.
void whenShown(TCustomMessage& m, std::function<void(QDialog*)> action) {
    // Show runs the dialog modally, so the action is queued on a zero-delay timer that fires
    // inside that modal loop once the dialog is up. Because d is the timer's context, the call is
    // dropped if the dialog is gone first.
    m.BeforeShow = [action](const QStringList&, TCustomMessage*, QDialog* d) {
        QTimer::singleShot(0, d, [d, action] { action(d); });
    };
}

void pressEsc(QDialog* d) {
    // Keys go to the focused control as a real keystroke would, and to the dialog itself when
    // nothing inside it has focus.
    QWidget* target = d->focusWidget() ? d->focusWidget() : d;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_TRUE(d->isVisible()); // answered when the key is let go
    // The release is what answers, so a press alone would leave the dialog open and the Show under
    // test waiting.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Buttons are named btn1, btn2, ... in the order of their captions, so n is the same number Show
// returns for that button; findChild gives null when there is no such button.
QPushButton* button(QDialog* d, int n) {
    return d->findChild<QPushButton*>(QStringLiteral("btn%1").arg(n));
}

struct AskCase {
    const char* name;
    std::function<void(QDialog*)> act;
    int expected;
};
void PrintTo(const AskCase& c, std::ostream* os) {
    *os << c.name;
}

class AskYesNoDefaultTwo : public ::testing::TestWithParam<AskCase> {};

TEST_P(AskYesNoDefaultTwo, Answers) {
    TCustomMessage m;
    m.Caption = "Törlés";
    m.Text = "Biztosan?";
    m.buttons = "Igen|Nem";
    // 7 matches no button number, so the Esc case can only pass if the escape result comes back
    // rather than a button's number or the default.
    m.EscapeResult = 7;
    whenShown(m, GetParam().act);
    int result = m.Show(2);
    // Show returns 0 for a close without an answer (see the buttonless test below), so the default
    // is put in here. Esc counts as answered, otherwise its case would get 2 rather than 7.
    if (!m.Answered())
        result = 2; // what Ask makes of it
    EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AskYesNoDefaultTwo,
    ::testing::Values(AskCase{"CloseWithoutAButtonGivesTheDefault", [](QDialog* d) { d->close(); }, 2},
                      AskCase{"EscGivesTheEscapeResult", pressEsc, 7},
                      AskCase{"FirstButtonGivesOne", [](QDialog* d) { button(d, 1)->click(); }, 1},
                      AskCase{"SecondButtonGivesTwo", [](QDialog* d) { button(d, 2)->click(); }, 2},
                      AskCase{"EnterPressesTheDefaultButton",
                              [](QDialog* d) {
                                  // The Return goes to the focused control, which is the default
                                  // button 2 as the focus test shows, so Enter answers 2.
                                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                                  QApplication::sendEvent(d->focusWidget(), &enter);
                              },
                              2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AskFunction, ReturnsTheDefaultWhenClosedAndTheEscapeResultForEsc) {
    QWidget owner;
    // Ask builds its own component: reach its dialog through the application's modal window.
    const auto closeModal = [] { QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); }); };
    // Ask blocks in its own modal loop, so the close must be queued before calling it; the timer
    // then fires inside that loop. Closing gives Ask's default, 2 here.
    closeModal();
    EXPECT_EQ(Ask(&owner, "Cím", "Szöveg", false, 0, 2, "Igen|Nem"), 2);
    QTimer::singleShot(0, [] { pressEsc(qobject_cast<QDialog*>(QApplication::activeModalWidget())); });
    // Esc gives 0 here, not the default 1.
    EXPECT_EQ(Ask(&owner, "Cím", "Szöveg", false, 0, 1, "Lezárás|Csak lezárás|Mégsem"), 0);
    QTimer::singleShot(0, [] { button(qobject_cast<QDialog*>(QApplication::activeModalWidget()), 3)->click(); });
    EXPECT_EQ(Ask(&owner, "Cím", "Szöveg", false, 0, 1, "Lezárás|Csak lezárás|Mégsem"), 3);
}

TEST(CustomMessage, TheDefaultButtonHasTheFocusAndTheCaptionsTheirNumbers) {
    TCustomMessage m;
    m.buttons = "Egy|Kettő|Három";
    QStringList seen;
    // BeforeShow gets the captions split on '|', the component itself and its dialog. Window()
    // returns that dialog only while it is shown and is null again once Show returns.
    m.BeforeShow = [&](const QStringList& b, TCustomMessage* c, QDialog* d) {
        seen = b;
        EXPECT_EQ(c, &m);
        EXPECT_EQ(m.Window(), d);
        EXPECT_EQ(d->focusWidget(), button(d, 2));
        // The tag property carries the button's number, here 3, which is the same value Show
        // returns when that button is clicked.
        EXPECT_EQ(button(d, 3)->property("tag").toInt(), 3);
        EXPECT_EQ(button(d, 3)->text(), QString::fromUtf8("Három"));
        EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint)); // buttons: no close box
        QTimer::singleShot(0, d, [d] { button(d, 3)->click(); });
    };
    bool after = false;
    m.AfterShow = [&](const QStringList&, TCustomMessage*, QDialog*) { after = true; };
    // The clicked button's number wins over the default 2 passed to Show, and AfterShow has run by
    // the time Show returns.
    EXPECT_EQ(m.Show(2), 3);
    EXPECT_EQ(seen, (QStringList{"Egy", QString::fromUtf8("Kettő"), QString::fromUtf8("Három")}));
    EXPECT_TRUE(after);
    EXPECT_EQ(m.Window(), nullptr);
    EXPECT_EQ(m.Result(), 3);
}

TEST(CustomMessage, WithoutButtonsItHasACloseBoxAndNoBorderWhenAsked) {
    TCustomMessage m;
    m.BorderLine = false;
    m.Caption = "Cím";
    whenShown(m, [](QDialog* d) {
        EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(d->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Cím"));
        d->close();
    });
    // Closing a buttonless dialog is no answer: Show returns 0 and Answered stays false.
    EXPECT_EQ(m.Show(1), 0);
    EXPECT_FALSE(m.Answered());
}

TEST(CustomMessage, ALongButtonListWidensTheWindowAndCentresTheText) {
    TCustomMessage m;
    m.Text = "Rövid";
    m.buttons = "Lezárás és nyomtatás|Lezárás nyomtatás nélkül|Szállítólevél nyomtatása|Mégsem";
    whenShown(m, [](QDialog* d) {
        auto* label = d->findChild<QLabel*>("lText");
        // The dialog must be more than 32 pixels wider than the label, so its width follows the
        // long button row rather than the short text.
        EXPECT_GT(d->width(), label->width() + 32);
        // Centred to within one pixel, which allows for integer halving of the spare width.
        EXPECT_NEAR(label->x(), (d->width() - label->width()) / 2, 1);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_GE(button(d, i)->x(), 0);
            EXPECT_LE(button(d, i)->geometry().right(), d->width());
            EXPECT_GT(button(d, i)->y(), label->geometry().bottom());
        }
        button(d, 4)->click();
    });
    EXPECT_EQ(m.Show(1), 4);
}

// The same question is shown twice, unscaled and then scaled by 1024/768. The first run's size and
// text height are kept to compare the second run against.
TEST(CustomMessage, AScaledDialogGrowsWithItsTextAndButtonsAndLeavesNoEmptyBand) {
    // The same question plain and scaled as on a screen of 1024 lines for a design of 768.
    QSize plain;
    int plainTextHeight = 0;
    for (const double scale : {1.0, 1024.0 / 768}) {
        TCustomMessage m;
        m.Text = "BESZ, RST-404|Cikk: Búza";
        m.buttons = "Lezárás és nyomtatás|Lezárás nyomtatás nélkül|Mégsem";
        m.Styled = true;
        m.Scale = scale;
        whenShown(m, [&](QDialog* d) {
            auto* label = d->findChild<QLabel*>("lText");
            if (scale == 1.0) {
                plain = d->size();
                plainTextHeight = label->height();
            } else {
                EXPECT_GT(label->height(), plainTextHeight);
                EXPECT_GT(d->width(), plain.width());
                EXPECT_NEAR(label->x(), (d->width() - label->width()) / 2, 1) << "the text stays centred";
            }
            // The buttons' row ends about as far from the right edge as it starts from the left, and the band below
            // them is the dialog's usual margin, whatever the scale.
            const int left = button(d, 1)->x();
            // This is the distance in pixels from the last button to the dialog's right edge.
            // geometry().right() is the last pixel column, hence the extra 1.
            const int right = d->width() - button(d, 3)->geometry().right() - 1;
            EXPECT_NEAR(left, right, 8);
            // At most 45 pixels may remain below the first button's bottom, at both scales.
            EXPECT_LE(d->height() - button(d, 1)->geometry().bottom(), 45);
            button(d, 2)->click();
        });
        EXPECT_EQ(m.Show(1), 2);
    }
}

TEST(CustomMessage, TheTextShowsLineBreaksAndLiveValues) {
    TCustomMessage m;
    // '|' becomes a line break, so '||' leaves an empty line. %name% marks are filled by
    // SetValues, with names matched regardless of case: suly and SULY both fill %suly%, and atlag
    // fills %ATLAG%.
    m.Text = "Bruttó mérés||Súly: %suly% kg|Átlag: %ATLAG% kg";
    m.SetValues("suly|atlag", "0|0"); // given before showing: used when it shows
    whenShown(m, [&m](QDialog* d) {
        auto* label = d->findChild<QLabel*>("lText");
        EXPECT_EQ(label->text(), QString::fromUtf8("Bruttó mérés\n\nSúly: 0 kg\nÁtlag: 0 kg"));
        m.SetValues("SULY|atlag", "12 340|12 300");
        EXPECT_EQ(label->text(), QString::fromUtf8("Bruttó mérés\n\nSúly: 12 340 kg\nÁtlag: 12 300 kg"));
        m.SetValues("suly|atlag", "12 345|12 310"); // always from the text as first shown
        EXPECT_TRUE(label->text().contains("12 345 kg"));
        m.Close(); // a stable weight arrived: the result stays as it is
    });
    EXPECT_EQ(m.Show(1), 0);
    EXPECT_FALSE(m.Answered());
    // Filling values never changes Text itself; the substitutions live only in the label.
    EXPECT_EQ(m.Text, QString::fromUtf8("Bruttó mérés||Súly: %suly% kg|Átlag: %ATLAG% kg"));
}

// Close and SetValues on a component that was never shown leave it with no result and no window.
TEST(CustomMessage, CloseDoesNothingWhenNotShown) {
    TCustomMessage m;
    m.Close();
    m.SetValues("a", "b");
    EXPECT_EQ(m.Result(), 0);
    EXPECT_EQ(m.Window(), nullptr);
}

} // namespace
