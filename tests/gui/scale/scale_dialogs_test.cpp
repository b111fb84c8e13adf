// The weighing dialog on the program's question dialog: the live weight and average in its text, and its answers.
#include "base/clock.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "support/keyboard_walk.h"
#include "support/scale_doubles.h"
#include "ui/dialogs/custom_message.h"
#include "ui/scale/scale_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Joins a manual clock, a fake serial port, a message table and a parameter store into a Tserial
// whose UI is ScaleDialogs. Tests push frames through port and read what the dialog shows. The
// constructor installs the messages and parameters before building the scale. The destructor
// destroys the scale before uninstalling them, so the scale's teardown still finds them.
struct DialogRig {
    DialogRig() {
        SetScaleTexts(messages);
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        auto p = std::make_unique<FakeSerialPort>();
        // This raw pointer stays valid only while scale owns the FakeSerialPort.
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), QString());
        // com=COM7 is the port name that the busy-port test expects in its message.
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\ncom=COM7\n")),
                            QStringLiteral("merleg"));
        scale->SetUi(&dialogs);
        scale->StartScale();
    }
    ~DialogRig() {
        scale.reset();
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    // Joins the texts of all labels in the open dialog with no separator. It returns a placeholder
    // when no dialog window exists, so comparisons fail readably instead of crashing.
    QString labelText() const {
        QDialog* window = dialogs.current() ? dialogs.current()->Window() : nullptr;
        if (!window)
            return QStringLiteral("<no dialog>");
        QString text;
        for (QLabel* l : window->findChildren<QLabel*>())
            text += l->text();
        return text;
    }
    // Strips '&' mnemonic markers before comparing, so a caption written as "&Average" matches
    // "Average". It returns null when there is no dialog or no such button.
    QPushButton* button(const QString& caption) const {
        QDialog* window = dialogs.current() ? dialogs.current()->Window() : nullptr;
        if (!window)
            return nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption)
                return b;
        return nullptr;
    }

    ManualClock clock;
    MessageTable messages;
    ParamStore params;
    FakeSerialPort* port = nullptr;
    ScaleDialogs dialogs;
    std::unique_ptr<Tserial> scale;
};

// Runs action once the weighing dialog is on screen (the measurement first waits for a stable frame).
void WhenDialogShown(DialogRig& rig, std::function<void()> action) {
    // Polls every 5 ms on the heap and deletes itself once the action has run. It can only fire
    // while an event loop runs, so each test relies on the blocking MeasureWeight call to reach
    // the action.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // rig is captured by reference, so it must outlive the timer.
    QObject::connect(poll, &QTimer::timeout, [poll, &rig, action] {
        QDialog* window = rig.dialogs.current() ? rig.dialogs.current()->Window() : nullptr;
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

TEST(ScaleDialogs, DialogFollowsTheIndicatorAndTheAverageButtonTakesTheAverage) {
    DialogRig rig;
    QString shownFirst, shownLater;
    WhenDialogShown(rig, [&] {
        // Read before any frame arrives, so the label shows zero for both weight and average.
        shownFirst = rig.labelText();
        rig.port->deliver("AX/B=1000\r\n");
        rig.port->deliver("AX/B=1003\r\n");
        shownLater = rig.labelText();
        // If the button is missing, the dialog is closed anyway so MeasureWeight returns and the
        // expectations report the failure instead of hanging.
        if (QPushButton* b = rig.button(QStringLiteral("Average")))
            b->click();
        else
            rig.dialogs.CloseWeighingDialog();
    });
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 1002); // 1001.5 to the even neighbour
    EXPECT_EQ(shownFirst, QStringLiteral("Gross weight: 0 kg\naverage: 0 kg"));
    EXPECT_EQ(shownLater, QStringLiteral("Gross weight: 1,003 kg\naverage: 1,002 kg"));
    EXPECT_EQ(rig.dialogs.current(), nullptr);
}

TEST(ScaleDialogs, StableFrameClosesTheOpenDialog) {
    DialogRig rig;
    bool wasOpen = false;
    WhenDialogShown(rig, [&] {
        wasOpen = rig.dialogs.current() && rig.dialogs.current()->Window();
        // No button is pressed here; the test expects this frame alone to end the measurement and
        // yield 2500.
        rig.port->deliver("AX/B=2500S\r\n");
    });
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Tare")), 2500);
    EXPECT_TRUE(wasOpen);
}

TEST(ScaleDialogs, CancelTakesNothing) {
    DialogRig rig;
    WhenDialogShown(rig, [&] {
        rig.port->deliver("AX/B=1000\r\n");
        if (QPushButton* b = rig.button(QStringLiteral("Cancel")))
            b->click();
        else
            rig.dialogs.CloseWeighingDialog();
    });
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 0);
}

TEST(ScaleDialogs, BusyPortMessageNamesThePort) {
    DialogRig rig;
    // Stopping first makes the next StartScale open the port again, this time with the open error
    // in place.
    rig.scale->StopScale();
    rig.port->setOpenError(QStringLiteral("busy"));
    QString shown;
    QTimer poll;
    poll.setInterval(5);
    // Accepts any visible message box and keeps its text. It can only fire while that box's own
    // event loop runs inside StartScale.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                box->accept();
            }
    });
    poll.start();
    rig.scale->StartScale();
    EXPECT_EQ(shown, QStringLiteral("The port COM7 is busy."));
}

} // namespace
TEST(ScaleDialogs, TheWeighingDialogWalksItsButtonsWithTab) {
    DialogRig rig;
    bool walked = false;
    WhenDialogShown(rig, [&] {
        QDialog* window = rig.dialogs.current()->Window();
        // After the tab walk the dialog is closed, so that the MeasureWeight call below returns.
        EXPECT_TRUE(TabReachesEveryControl(window));
        walked = true;
        rig.dialogs.CloseWeighingDialog();
    });
    rig.scale->MeasureWeight(QStringLiteral("Gross"));
    EXPECT_TRUE(walked);
}

} // namespace merleg::test
