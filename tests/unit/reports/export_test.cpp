// Plain text, RTF and snapshot files of rendered pages.
#include "reports/rendered_document.h"
#include "reports/rtf_export.h"
#include "reports/snapshot_file.h"
#include "reports/text_export.h"

#include "base/win1250.h"
#include "support/temp_database.h"

#include "support/qt_printers.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace merleg {
namespace {

// justify is narrowed to quint8. The default font 0 is the first font the document registered.
PageItem Text(double x, double y, double w, int justify, const QString& text, quint16 font = 0) {
    PageItem item;
    item.type = PageItem::Type::Text;
    item.x = x;
    item.y = y;
    item.w = w;
    item.justify = static_cast<quint8>(justify);
    item.text = text;
    item.font = font;
    return item;
}

// Two pages: a heading, a row of left, right and centred texts, a line and a picture.
RenderedDocument SampleDocument() {
    // The order of the fontIndex calls fixes the indices: Tahoma is 0 and Arial bold italic is 1.
    // The heading uses 1, and the HugeFont and NaNFont cases change 0 and 1.
    RenderedDocument doc;
    doc.title = QStringLiteral("Mérlegjegy 24/15 (2024-03-05 14-07)");
    doc.fontIndex(ReportFont{QStringLiteral("Tahoma"), 9, 0});
    doc.fontIndex(ReportFont{QStringLiteral("Arial"), 14, FontBold | FontItalic});
    // An 8 by 4 image is encoded as PNG in memory, and imageIndex gives the index that the picture
    // item refers to.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qint32 picture = doc.imageIndex(png);

    // Item order matters elsewhere: items[4] must stay the line and items[5] the picture, because
    // the snapshot and InfiniteLine tests pick them by position.
    RenderedPage first;
    first.paperSize = 9;
    first.wasteFit = true;
    first.items.push_back(Text(0.5, 0.5, 7.268, JustifyCenter, QStringLiteral("Árvíztűrő tükörfúrógép"), 1));
    first.items.push_back(Text(0.5, 1.0, 2, JustifyLeft, QStringLiteral("Bruttó:")));
    first.items.push_back(Text(2.5, 1.0, 1.5, JustifyRight, QStringLiteral("41 250 kg")));
    // Braces and a backslash that RTF must escape, with width 0.
    first.items.push_back(Text(5.0, 1.0, 0, JustifyLeft, QStringLiteral("{ő}\\ű")));
    PageItem line;
    line.type = PageItem::Type::Line;
    line.x = 0.5;
    line.y = 1.25;
    line.w = 3.5;
    line.h = 1;
    line.lineStyle = LineDotted;
    first.items.push_back(line);
    PageItem pic;
    pic.type = PageItem::Type::Picture;
    pic.image = picture;
    pic.x = 6;
    pic.y = 2;
    pic.w = 1;
    pic.h = 0.5;
    first.items.push_back(pic);
    first.items.push_back(Text(0.5, 3.0, 3, JustifyLeft, QStringLiteral("két\nsor")));
    doc.pages.push_back(first);

    RenderedPage second;
    // Wider than it is high, so the RTF export treats this page as landscape.
    second.width = 11.693;
    second.height = 8.268;
    second.items.push_back(Text(0.5, 0.5, 0, JustifyLeft, QStringLiteral("Lap 2")));
    doc.pages.push_back(second);
    return doc;
}

TEST(TextExportTest, PlacesTextsOnTheCharacterGrid) {
    const RenderedDocument doc = SampleDocument();
    const QStringList page = RenderPageText(doc, doc.pages[0]);
    ASSERT_GE(page.size(), 20);
    // Centred in 0.5..7.768 in: centre column 41.34, the 22 characters start at 30.
    EXPECT_EQ(page[3], QString(30, QLatin1Char(' ')) + QStringLiteral("Árvíztűrő tükörfúrógép"));
    // Right aligned to 4.0 in: the text ends at column 40.
    EXPECT_EQ(page[6], QStringLiteral("     Bruttó:") + QString(19, QLatin1Char(' ')) + QStringLiteral("41 250 kg") +
                           QString(10, QLatin1Char(' ')) + QStringLiteral("{ő}\\ű"));
    EXPECT_EQ(page[18], QStringLiteral("     két"));
    EXPECT_EQ(page[19], QStringLiteral("     sor"));
    EXPECT_EQ(page.size(), 20);
    // The form feed separates the two pages, so there is one and not one per page.
    EXPECT_EQ(RenderText(doc).count(QLatin1Char('\f')), 1);
}

TEST(TextExportTest, TextsCloserThanALineDoNotOverwriteEachOther) {
    RenderedDocument doc;
    doc.fontIndex(ReportFont());
    RenderedPage page;
    page.items.push_back(Text(1, 1.0, 0, JustifyLeft, QStringLiteral("first")));
    page.items.push_back(Text(1.2, 1.05, 0, JustifyLeft, QStringLiteral("second")));
    page.items.push_back(Text(3, 1.0, 0, JustifyLeft, QStringLiteral("beside")));
    doc.pages.push_back(page);
    const QStringList lines = RenderPageText(doc, doc.pages[0]);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[6], QStringLiteral("          first               beside"));
    EXPECT_EQ(lines[7], QStringLiteral("            second"));
}

// A remark may hold any character: a form feed or carriage return in it must not start a page or a line.
TEST(TextExportTest, ControlCharactersInTextsBecomeBlanks) {
    RenderedDocument doc;
    doc.fontIndex(ReportFont());
    RenderedPage page;
    // The literal is split after \x01 because a hex escape would otherwise swallow the following
    // d.
    page.items.push_back(Text(0, 0, 0, JustifyLeft,
                              QStringLiteral("a\fb\rc\x01"
                                             "d\ne")));
    doc.pages.push_back(page);
    EXPECT_EQ(RenderText(doc), QStringLiteral("a b c d\ne\n"));
}

// The text a word processor shows for an RTF document: groups of fonts, information and pictures are
// skipped, \par and \line end lines, \tab is a tab, \uN is the character N.
QString RtfPlainText(const QByteArray& rtf) {
    // Each brace pushes a copy of the current skip state, so groups nested inside a skipped group
    // stay skipped, and a closing brace pops it. The input must have balanced braces.
    QString out;
    std::vector<bool> skipping{false};
    int skipNext = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            skipping.push_back(skipping.back());
            continue;
        }
        if (c == '}') {
            skipping.pop_back();
            continue;
        }
        // Raw line breaks in RTF source carry no meaning; only \par and \line make lines.
        if (c == '\r' || c == '\n')
            continue;
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                if (!skipping.back())
                    out += QLatin1Char(n);
                ++i;
                continue;
            }
            if (n == '~') {
                if (!skipping.back())
                    out += QChar(0x00A0);
                ++i;
                continue;
            }
            if (n == '\'') {
                if (skipNext > 0)
                    --skipNext;
                else if (!skipping.back())
                    out += FromWin1250(QByteArray::fromHex(rtf.mid(i + 2, 2)));
                i += 3;
                continue;
            }
            // A control word is its letters, then an optional signed number, then one optional
            // space that belongs to the word. i is set to k - 1 because the loop adds one.
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                ++k;
            const int number = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            // These destinations switch skipping on for the rest of their own group only.
            if (word == "fonttbl" || word == "info" || word == "pict")
                skipping.back() = true;
            if (skipping.back())
                continue;
            if (word == "par" || word == "line")
                out += QLatin1Char('\n');
            else if (word == "tab")
                out += QLatin1Char('\t');
            else if (word == "u") {
                out += QChar(static_cast<char16_t>(static_cast<qint16>(number)));
                skipNext = 1;
            }
            continue;
        }
        if (skipNext > 0) {
            --skipNext;
            continue;
        }
        if (!skipping.back())
            out += QLatin1Char(c);
    }
    return out;
}

// Every byte must be below 0x80, so all non-ASCII letters must be written as escapes. Each row
// starts with a tab, and the texts of one row are separated by tabs. Only one section break is
// expected, between the two pages.
TEST(RtfExportTest, WordProcessorsGetTheTextsRowByRowInReadingOrder) {
    const QByteArray rtf = RenderRtf(SampleDocument());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    EXPECT_TRUE(rtf.contains("DejaVu Sans;")); // Tahoma's stand-in
    EXPECT_TRUE(rtf.contains("Liberation Sans;"));
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_TRUE(rtf.contains("\\lndscpsxn")); // the second page is landscape
    EXPECT_EQ(rtf.count("\\sect\\sectd"), 1);
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";
    EXPECT_EQ(RtfPlainText(rtf), QStringLiteral("\tÁrvíztűrő tükörfúrógép\n"
                                                "\tBruttó:\t41 250 kg\t{ő}\\ű\n"
                                                "\n" // the dotted line
                                                "\n" // the picture
                                                "\tkét\nsor\n"
                                                "\tLap 2\n"));
}

// Tab stops are in twips from the paper's left edge, at 1440 per inch. The centre 4.134 × 1440 =
// 5952.96 rounds to 5953, 0.5 in is 720, 4.0 in is 5760 and 5.0 in is 7200.
TEST(RtfExportTest, TabStopsFollowTheJustification) {
    const QByteArray rtf = RenderRtf(SampleDocument());
    // Centre of the heading at 4.134 in, right edge of the amount at 4.0 in, left of the text at 5.0 in.
    EXPECT_TRUE(rtf.contains("\\tqc\\tx5953 "));
    EXPECT_TRUE(rtf.contains("\\tx720\\tqr\\tx5760\\tx7200 "));
    // The dotted line is written as a dotted bottom border.
    EXPECT_TRUE(rtf.contains("\\brdrb\\brdrdot"));
}

TEST(SnapshotTest, SavedAndReopenedPagesAreIdentical) {
    test::TempDir dir;
    const RenderedDocument doc = SampleDocument();
    const QString path = dir.file(QStringLiteral("jegy.ndr"));
    SaveSnapshot(doc, path);
    const RenderedDocument back = LoadSnapshot(path);
    EXPECT_EQ(back, doc);
    EXPECT_EQ(back.title, doc.title);
    // The picture comes back as the sixth item, and its image still decodes.
    EXPECT_EQ(back.pages[0].items[5].type, PageItem::Type::Picture);
    EXPECT_FALSE(back.image(0).isNull());
    EXPECT_EQ(RenderText(back), RenderText(doc));
}

// The damaged inputs are: an empty file, a foreign header, a cut after 13 bytes, a cut at half,
// one byte flipped 20 from the end, and 40 extra bytes. The catch is inside the loop, so every
// case is tried and each must name the file.
TEST(SnapshotTest, DamagedFilesFailWithTheirName) {
    const QByteArray good = SnapshotBytes(SampleDocument());
    QByteArray flipped = good;
    flipped[flipped.size() - 20] = static_cast<char>(flipped[flipped.size() - 20] ^ 0x55);
    const std::vector<QByteArray> damaged{QByteArray(),  QByteArray("PK\x03\x04 not a snapshot"),
                                          good.left(13), good.left(good.size() / 2),
                                          flipped,       good + QByteArray(40, 'x')};
    for (const QByteArray& bytes : damaged) {
        try {
            SnapshotFromBytes(bytes, QStringLiteral("sérült.ndr"));
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("sérült.ndr"))) << e.what();
        }
    }
    EXPECT_THROW(LoadSnapshot(QStringLiteral("/nonexistent/x.ndr")), ReportError);
}

// A file of a few bytes that declares 4 GB of pages is refused before anything is allocated for them.
TEST(SnapshotTest, ForgedSizeIsRefusedBeforeDecompressing) {
    // qCompress output starts with the uncompressed length as a 4-byte big-endian number.
    // Overwriting it with 0xFFFFFFF0 claims about 4 GB from a one-byte payload.
    QByteArray compressed = qCompress(QByteArray("x"));
    compressed[0] = '\xFF';
    compressed[1] = '\xFF';
    compressed[2] = '\xFF';
    compressed[3] = '\xF0';
    QByteArray file("MERLEG-NDR\n");
    QDataStream header(&file, QIODevice::Append);
    header.setVersion(QDataStream::Qt_6_4);
    // The header has a version number and the compressed length in Qt 6.4 stream format, so only
    // the inner length is forged.
    header << quint32(1) << static_cast<quint32>(compressed.size());
    file += compressed;
    try {
        SnapshotFromBytes(file, QStringLiteral("forged.ndr"));
        ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("forged.ndr cannot be read: the file is damaged"))) << e.what();
    }
}

// what names the test instance, change damages a sample document, and accepted says whether
// loading must still succeed.
struct OddValue {
    const char* what;
    std::function<void(RenderedDocument&)> change;
    bool accepted;
};

class SnapshotValues : public ::testing::TestWithParam<OddValue> {};

// A snapshot only ever holds what a layout produced: NaN, infinity and sizes far beyond any paper are damage,
// refused before the painter or the text export (which lays positions out on a character grid) meet them.
TEST_P(SnapshotValues, AreRefusedBeyondAnyLayout) {
    RenderedDocument doc = SampleDocument();
    GetParam().change(doc);
    // Writing takes any values. Only loading is expected to check them.
    const QByteArray bytes = SnapshotBytes(doc);
    if (GetParam().accepted) {
        // An accepted document must come back equal to what was written.
        EXPECT_EQ(SnapshotFromBytes(bytes, QStringLiteral("ok.ndr")), doc);
    } else {
        EXPECT_THROW(SnapshotFromBytes(bytes, QStringLiteral("odd.ndr")), ReportError);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// AtTheLimits shows that ±1000 is still accepted for positions, widths and font size, while 1e9,
// -1e9 and 1e7 are refused. The name generator uses what as the test suffix, which gtest requires
// to be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, SnapshotValues,
    ::testing::Values(OddValue{"NaNPosition", [](RenderedDocument& d) { d.pages[0].items[0].y = kNaN; }, false},
                      OddValue{"FarDown", [](RenderedDocument& d) { d.pages[0].items[1].y = 1e9; }, false},
                      OddValue{"FarLeft", [](RenderedDocument& d) { d.pages[0].items[1].x = -1e9; }, false},
                      OddValue{"InfiniteLine", [](RenderedDocument& d) { d.pages[0].items[4].w = kInfinity; }, false},
                      OddValue{"NoPageWidth", [](RenderedDocument& d) { d.pages[0].width = kNaN; }, false},
                      OddValue{"HugeFont", [](RenderedDocument& d) { d.fonts[0].Size = 1e7; }, false},
                      OddValue{"NaNFont", [](RenderedDocument& d) { d.fonts[1].Size = kNaN; }, false},
                      OddValue{"AtTheLimits",
                               [](RenderedDocument& d) {
                                   d.pages[0].width = 1000;
                                   d.pages[0].items[1].x = -1000;
                                   d.pages[0].items[1].y = 1000;
                                   d.fonts[0].Size = 1000;
                               },
                               true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace merleg
