// The picture control: the formats it reads, the proportional size at a given width, and the pictures that do
// not decode (missing, empty, cut off by a camera still writing, not a picture at all).
#include "picture_files.h"
#include "ui/images/image_control.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each test gets its own QTemporaryDir, so file names never collide across tests; path() only
// joins a name onto that folder and never checks that the file exists, which the missing.jpg case
// relies on.
class ImageControl : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// One parameter row holds the file name to write and load and the Qt writer name that encodes it;
// the extension and its case come from the name alone, as with X.JPEG.
struct FormatCase {
    const char* name;
    const char* format;
};

class ImageFormats : public ImageControl, public ::testing::WithParamInterface<FormatCase> {};

// Worked: 2000 × 1000 shown at width 200 gives a height of 200 × 1000 / 2000 = 100.
TEST_P(ImageFormats, A2000By1000PictureAtWidth200IsShown200By100) {
    const FormatCase c = GetParam();
    ASSERT_TRUE(test::WritePicture(path(c.name), 2000, 1000, c.format));
    TeImage image;
    image.LoadPictureAtWidth(path(c.name), 200);
    EXPECT_TRUE(image.HasPicture()) << c.name;
    EXPECT_EQ(image.FileName(), path(c.name));
    EXPECT_EQ(image.NaturalWidth(), 2000);
    EXPECT_EQ(image.NaturalHeight(), 1000);
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_FALSE(image.isHidden());
    // Decoded at the size it is shown, not at 2000 x 1000.
    EXPECT_EQ(image.Picture().size(), QSize(200, 100));
    // The picture's own colours, not an empty frame.
    const QImage shown = image.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(200, 100));
    // TestPicture fills with (200, 40, 40) and paints (20, 20, 120) over rows height/3 to
    // 2·height/3, so at 100 high row 10 is in the red top third and row 50 in the dark band; the
    // loose thresholds leave room for JPEG colour loss.
    EXPECT_EQ(QColor(shown.pixel(100, 10)).red() > 150, true) << c.name;
    EXPECT_EQ(QColor(shown.pixel(100, 50)).blue() > 90, true) << c.name;
}

// The generator joins format and index, so the two jpeg rows are named jpeg0 and jpeg1 instead of
// clashing.
INSTANTIATE_TEST_SUITE_P(Formats, ImageFormats,
                         ::testing::Values(FormatCase{"a.jpg", "jpeg"}, FormatCase{"X.JPEG", "jpeg"},
                                           FormatCase{"b.png", "png"}, FormatCase{"c.tif", "tiff"},
                                           FormatCase{"d.bmp", "bmp"}),
                         [](const auto& info) { return std::string(info.param.format) + std::to_string(info.index); });

// Without a width, LoadPicture keeps the file's 640 × 480 for both the control and the decoded
// picture.
TEST_F(ImageControl, AtNaturalSizeThePictureTakesItsOwnSize) {
    ASSERT_TRUE(test::WritePicture(path("n.jpg"), 640, 480));
    TeImage image;
    image.LoadPicture(path("n.jpg"));
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(image.Picture().size(), QSize(640, 480));
}

TEST_F(ImageControl, ASmallPictureIsStretchedKeepingItsProportions) {
    ASSERT_TRUE(test::WritePicture(path("s.png"), 100, 50, "png"));
    TeImage image;
    image.LoadPictureAtWidth(path("s.png"), 200);
    EXPECT_EQ(image.size(), QSize(200, 100));
    image.resize(200, 200); // taller than the picture: it stays 200 x 100, centred
    const QImage shown = image.grab().toImage();
    // After the resize the 200 × 100 picture spans rows 50 to 150, so row 60 lies in its red top
    // third (50 to about 83), while rows 10 and 190 lie outside the picture.
    EXPECT_GT(QColor(shown.pixel(100, 60)).red(), 150);
    EXPECT_EQ(shown.pixel(100, 10), shown.pixel(100, 190)); // the bands above and below are alike (background)
    EXPECT_NE(shown.pixel(100, 10), shown.pixel(100, 60));
}

// Pictures that do not decode stay empty frames of the usual proportions, with no message.
TEST_F(ImageControl, PicturesThatDoNotDecodeStayEmptyFrames) {
    // Truncate keeps half the bytes of a 1600 × 1200 JPEG, so the file starts validly but has no
    // end.
    ASSERT_TRUE(test::WritePicture(path("cut.jpg"), 1600, 1200));
    ASSERT_TRUE(test::Truncate(path("cut.jpg"), 0.5));
    // The file is opened for writing and dropped at once, which leaves a zero-byte file.
    QFile(path("empty.jpg")).open(QIODevice::WriteOnly);
    QFile text(path("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    // Real PNG data under a .jpg name is expected to count as undecodable as well.
    ASSERT_TRUE(test::WritePicture(path("png-named.jpg"), 300, 200, "png"));

    // missing.jpg is never written, so it covers the absent file.
    for (const QString name : {"cut.jpg", "empty.jpg", "text.png", "missing.jpg", "png-named.jpg"}) {
        QWidget host;
        // The parent is never shown, so any visible top-level window found afterwards would be a
        // message raised by the control.
        TeImage image(&host);
        image.LoadPictureAtWidth(path(name), 200);
        EXPECT_FALSE(image.HasPicture()) << name.toStdString();
        EXPECT_EQ(image.NaturalWidth(), 0) << name.toStdString();
        EXPECT_EQ(image.NaturalHeight(), 0) << name.toStdString();
        // With no natural size the frame still takes 200 × 150 at width 200, the same proportions
        // as a 4:3 picture.
        EXPECT_EQ(image.size(), QSize(200, 150)) << name.toStdString();
        EXPECT_EQ(image.FileName(), path(name));
        EXPECT_FALSE(image.grab().isNull());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name.toStdString();
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
    }
}

TEST_F(ImageControl, AWholeJpegWithATrailerAfterItsEndMarkerStillDecodes) {
    ASSERT_TRUE(test::WritePicture(path("t.jpg"), 400, 300));
    QFile f(path("t.jpg"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // These are 100 zero bytes after the JPEG end marker; the picture must still decode and show
    // 200 × 300 / 400 = 150 high.
    f.write(QByteArray(100, '\0'));
    f.close();
    TeImage image;
    image.LoadPictureAtWidth(path("t.jpg"), 200);
    EXPECT_TRUE(image.HasPicture());
    EXPECT_EQ(image.size(), QSize(200, 150));
}

TEST(ImageSizes, ProportionalHeightRoundsToTheNearestPixel) {
    struct Row {
        int width, naturalWidth, naturalHeight, height;
    };
    // Worked rows: 200 × 2 / 3 = 133.3 rounds to 133; a tall 1000 × 3000 gives 600; a zero natural
    // width or height gives height 0.
    for (const Row r : {Row{200, 2000, 1000, 100}, Row{200, 4000, 3000, 150}, Row{200, 3, 2, 133},
                        Row{200, 1000, 3000, 600}, Row{200, 0, 0, 0}, Row{200, 300, 0, 0}})
        EXPECT_EQ(ProportionalHeight(r.width, r.naturalWidth, r.naturalHeight), r.height)
            << r.naturalWidth << "x" << r.naturalHeight;
}

} // namespace
