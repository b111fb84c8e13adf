// The weight label of a window: text, colour and font as the scale module shows the reading.
#include "base/clock.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "ui/scale/weight_label.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// What the label shows a person: the weight, and the stability sign on its second line.
QStringList Lines(const QLabel& label) {
    // The label text is rich text, so it is parsed as HTML first and only then split, which keeps
    // tags and entities out of the comparisons; a label without a stability line gives a list of
    // one element.
    return QTextDocumentFragment::fromHtml(label.text()).toPlainText().split(QLatin1Char('\n'));
}
QString WeightText(const QLabel& label) {
    // value(0) rather than [0], so a list with no elements would give an empty string instead of
    // an assertion.
    return Lines(label).value(0);
}

// Builds a scale over a fake port with a manual clock and English messages made active for the
// whole process; the EMX type with auto=1 is what makes the "AX/B=…" frames below parse as
// readings.
struct LabelRig {
    LabelRig() {
        messages.setLanguageCode(QStringLiteral("EN"));
        SetActiveMessages(&messages);
        auto p = std::make_unique<FakeSerialPort>();
        // The raw pointer is taken before ownership moves into the scale, so it stays usable only
        // while scale lives.
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), QString());
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\n")),
                            QStringLiteral("merleg"));
    }
    // The active message table points at a member, so it is cleared before that member dies;
    // scale, declared last, is destroyed before the clock it was given.
    ~LabelRig() { SetActiveMessages(nullptr); }
    ManualClock clock;
    MessageTable messages;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<Tserial> scale;
};

TEST(WeightLabel, ShowsTheReadingInItsColourAndFont) {
    LabelRig rig;
    QLabel label;
    WeightLabel weight(&label);
    weight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    // Before any frame the label shows the placeholder in dark red and bold.
    EXPECT_EQ(WeightText(label), QStringLiteral("- - -"));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(label.font().bold());

    // A frame ending in S is a settled reading: green, and English groups thousands with a comma.
    rig.port->deliver("AX/B=12340S\r\n");
    EXPECT_EQ(WeightText(label), QStringLiteral("12,340 kg"));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_FALSE(label.font().underline());

    rig.clock.advance(50);
    // The same frame without the S is a moving reading and turns the text dark red again.
    rig.port->deliver("AX/B=12380\r\n");
    EXPECT_EQ(WeightText(label), QStringLiteral("12,380 kg"));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

TEST(WeightLabel, IsUnderlinedWhileAMeasurementRuns) {
    LabelRig rig;
    QLabel label;
    WeightLabel weight(&label);
    weight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    bool underlinedDuring = false;
    // The timeout fires only if MeasureWeight lets the manual clock pass 100 while it waits, so
    // the moving frame, the underline check and the settling frame all happen inside the
    // measurement.
    auto timer = rig.clock.createTimer();
    timer->setSingleShot(true);
    timer->onTimeout([&] {
        rig.port->deliver("AX/B=500\r\n");
        underlinedDuring = label.font().underline();
        rig.port->deliver("AX/B=500S\r\n");
    });
    timer->start(100);
    // MeasureWeight returns the settled 500, and once it has returned the underline is off again.
    EXPECT_EQ(rig.scale->MeasureWeight(QStringLiteral("Gross")), 500);
    EXPECT_TRUE(underlinedDuring);
    EXPECT_FALSE(label.font().underline());
}

TEST(WeightLabel, OnlyTheLastAttachedLabelIsWrittenAndAGoneOneDetachesItself) {
    LabelRig rig;
    QLabel mainLabel, ticketLabel;
    WeightLabel mainWeight(&mainLabel);
    mainWeight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    rig.port->deliver("AX/B=100S\r\n");
    {
        WeightLabel ticketWeight(&ticketLabel);
        ticketWeight.AttachTo(*rig.scale);
        rig.clock.advance(50);
        rig.port->deliver("AX/B=200S\r\n");
        EXPECT_EQ(WeightText(ticketLabel), QStringLiteral("200 kg"));
        EXPECT_EQ(WeightText(mainLabel), QStringLiteral("100 kg"));
    }
    // The ticket window is gone: the label before it takes the weight back at once, without a new attach,
    // and nothing may touch the gone one's label.
    EXPECT_EQ(WeightText(mainLabel), QStringLiteral("200 kg"));
    rig.clock.advance(50);
    rig.port->deliver("AX/B=300S\r\n");
    // The ticket label keeps its last text, 200 kg, so no later frame reached it after its
    // WeightLabel was destroyed.
    EXPECT_EQ(WeightText(ticketLabel), QStringLiteral("200 kg"));
    EXPECT_EQ(WeightText(mainLabel), QStringLiteral("300 kg"));
}

TEST(WeightLabel, AnEmptiedLabelIsFilledAgainByTheSameReading) {
    LabelRig rig;
    QLabel label;
    WeightLabel weight(&label);
    weight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    // Attaching again redraws from the current reading; no frame has come yet, so that is the
    // placeholder.
    label.clear(); // the window empties it while another window has the scale
    weight.AttachTo(*rig.scale);
    EXPECT_EQ(WeightText(label), QStringLiteral("- - -"));
}

TEST(WeightLabel, DeletedLabelIsLeftAlone) {
    LabelRig rig;
    auto* label = new QLabel;
    WeightLabel weight(label);
    weight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    // The QLabel is deleted before its WeightLabel, which then reports a null label and must skip
    // the write on the next frame.
    delete label;
    EXPECT_NO_FATAL_FAILURE(rig.port->deliver("AX/B=100S\r\n"));
    EXPECT_EQ(weight.label(), nullptr);
}

} // namespace
} // namespace merleg::test
