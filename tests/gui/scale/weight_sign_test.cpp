// The live weight tells a settled weight from a moving one by a sign as well as by colour, in every language,
// readable against its background.
#include "base/clock.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "config/text_catalogue.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "ui/app/app_style.h"
#include "ui/scale/weight_label.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace merleg::test {
namespace {

// Fills a message table with one column of the catalogue: HU takes hu, EN takes en, and every
// other code, RO included, takes ro.
MessageTable LanguageTable(const TextCatalogue& catalogue, const QString& code) {
    MessageTable t;
    t.setLanguageCode(code);
    for (const CatalogueRow& r : catalogue.rows())
        t.set(r.key, code == QLatin1String("HU") ? r.hu : code == QLatin1String("EN") ? r.en : r.ro);
    return t;
}

QStringList Lines(const QLabel& label) {
    return QTextDocumentFragment::fromHtml(label.text()).toPlainText().split(QLatin1Char('\n'));
}

// Keeps a pointer to the caller's table as the active messages, so the table must outlive the rig.
struct SignRig {
    explicit SignRig(MessageTable& table) {
        SetActiveMessages(&table);
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), QString());
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\n")),
                            QStringLiteral("merleg"));
    }
    ~SignRig() {
        // The scale is reset explicitly, so it is gone before the active message table is cleared.
        scale.reset();
        SetActiveMessages(nullptr);
    }
    ManualClock clock;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<Tserial> scale;
};

TEST(WeightSign, StableMovingAndLostDifferInSignAsWellAsColourInEveryLanguage) {
    const TextCatalogue catalogue =
        TextCatalogue::ReadFile(QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("db/texts.tsv")));
    for (const char* code : {"HU", "EN", "RO"}) {
        // The table is declared before the rig in the loop body, so each pass destroys the rig
        // first and never leaves a dangling active table.
        MessageTable table = LanguageTable(catalogue, QString::fromLatin1(code));
        SignRig rig(table);
        QLabel label;
        WeightLabel weight(&label);
        weight.AttachTo(*rig.scale);
        rig.scale->StartScale();

        rig.port->deliver("AX/B=12340S\r\n");
        const QStringList stable = Lines(label);
        const QColor stableColour = label.palette().color(QPalette::WindowText);
        // The clock is moved on before the second frame, as in every test that sends more than one
        // frame.
        rig.clock.advance(50);
        rig.port->deliver("AX/B=12380\r\n");
        const QStringList moving = Lines(label);
        const QColor movingColour = label.palette().color(QPalette::WindowText);
        rig.port->unplug();
        const QStringList lost = Lines(label);

        ASSERT_EQ(stable.size(), 2) << code;
        ASSERT_EQ(moving.size(), 2) << code;
        // The second line is the sign, one space, then the language's word taken from the same
        // table.
        EXPECT_EQ(stable[1], kStableSign + QLatin1Char(' ') + table.Message(QStringLiteral("suly.stabil"))) << code;
        EXPECT_EQ(moving[1], kMovingSign + QLatin1Char(' ') + table.Message(QStringLiteral("suly.mozog"))) << code;
        // A word of the language, never its key.
        EXPECT_FALSE(stable[1].contains(QStringLiteral("suly."))) << code;
        EXPECT_FALSE(moving[1].contains(QStringLiteral("suly."))) << code;
        EXPECT_NE(stable[1], moving[1]) << code;
        EXPECT_EQ(lost[0], QStringLiteral("- - -")) << code;
        EXPECT_TRUE(lost.value(1).trimmed().isEmpty()) << code;
        EXPECT_NE(stableColour, movingColour) << code;
        // Both colours stay readable on the label's background (WCAG AA for normal text).
        const QColor background = label.palette().color(QPalette::Window);
        // ContrastRatio must reach 4.5 against the label's own Window colour for both reading
        // colours.
        EXPECT_GE(ContrastRatio(stableColour, background), 4.5) << code;
        EXPECT_GE(ContrastRatio(movingColour, background), 4.5) << code;
    }
}

// Pixels of the rendered label in exactly this colour: the cores of the glyphs carry the text colour.
int PixelsOf(const QImage& image, const QColor& colour) {
    // rgb() always reports an opaque colour, so alpha is ignored and only exact colour matches
    // count; blended edge pixels of the glyphs never match.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
    return n;
}

// The panel's style sheet sets light text for every label inside it and 22 pt for the weight
// label; the test checks that the reading colours and background of WeightLabel win over the
// colour while the size is kept.
TEST(WeightSign, AWindowStyleForLightTextOnADarkPanelDoesNotHideTheReadingsColour) {
    MessageTable table;
    table.setLanguageCode(QStringLiteral("EN"));
    SignRig rig(table);
    QWidget panel;
    panel.setObjectName(QStringLiteral("pnlfej"));
    panel.setStyleSheet(QStringLiteral("#pnlfej { background: #102027; } #pnlfej QLabel { color: #eceff1; } "
                                       "#lmerleg { font-size: 22pt; }"));
    auto* layout = new QVBoxLayout(&panel);
    auto* label = new QLabel(&panel);
    label->setObjectName(QStringLiteral("lmerleg"));
    layout->addWidget(label);
    WeightLabel weight(label);
    weight.AttachTo(*rig.scale);
    rig.scale->StartScale();
    // The panel is sized and shown so that grab() renders real pixels of the label.
    panel.resize(360, 140);
    panel.show();

    struct Case {
        const char* frame;
        QColor colour;
    };
    // Each case pairs a frame with the colour WeightLabel must paint: settled with S, moving
    // without it.
    const Case cases[] = {{"AX/B=12340S\r\n", kStableWeightColor}, {"AX/B=12380\r\n", kUnstableWeightColor}};
    for (const Case& c : cases) {
        rig.clock.advance(50);
        rig.port->deliver(c.frame);
        const QImage image = label->grab().toImage();
        // At least 41 pixels in the reading's colour, none in the style's #eceff1, and over a
        // third of all pixels in the label background; for a 300 by 100 grab that is more than
        // 10000.
        EXPECT_GT(PixelsOf(image, c.colour), 40) << c.frame;
        EXPECT_EQ(PixelsOf(image, QColor(0xec, 0xef, 0xf1)), 0) << c.frame;
        EXPECT_GT(PixelsOf(image, WeightLabel::kBackground), image.width() * image.height() / 3) << c.frame;
    }
    // The window's own size for the label still holds.
    EXPECT_NEAR(label->font().pointSizeF(), 22.0, 0.5);
}

} // namespace
} // namespace merleg::test
