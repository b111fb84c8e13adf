// The snapshot gallery and the picture viewer: names to paths, the layout arithmetic, thumbnails decoded in the
// background, missing files, the viewer opened from a thumbnail, and the keyboard.
#include "picture_files.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/images/gallery_window.h"
#include "ui/images/image_control.h"
#include "ui/images/image_view.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// SnapshotFilePath puts exactly one slash between folder and name, whether the folder ends in one
// or the name starts with a slash or backslash. Backslashes inside the name become slashes and
// letter case is kept. For example, "/data/kep" and "\\Kamera1\\Img_(1).JPG" give
// "/data/kep/Kamera1/Img_(1).JPG".
TEST(SnapshotPaths, StoredNamesFollowTheStoreFolderWithOneSeparator) {
    struct Row {
        const char* folder;
        const char* name;
        const char* path;
    };
    for (const Row r : {
             Row{"/data/kep/", "a.jpg", "/data/kep/a.jpg"},
             Row{"/data/kep/", "\\b.jpg", "/data/kep/b.jpg"},
             Row{"/data/kep", "\\b.jpg", "/data/kep/b.jpg"},
             Row{"/data/kep", "a.jpg", "/data/kep/a.jpg"},
             Row{"/data/kep", "/c.jpg", "/data/kep/c.jpg"},
             Row{"/data/kep", "\\Kamera1\\Img_(1).JPG", "/data/kep/Kamera1/Img_(1).JPG"},
             Row{"/data/Kep/", "sub/d.jpg", "/data/Kep/sub/d.jpg"},
         })
        EXPECT_EQ(SnapshotFilePath(r.folder, r.name), QString(r.path)) << r.folder << " + " << r.name;
}

// Empty pieces are dropped, so an empty string or leading and trailing commas add no names. A
// leading backslash stays in the name here; it is only removed when SnapshotFilePath joins the
// name to the folder.
TEST(SnapshotPaths, AListIsSplitAtCommas) {
    EXPECT_EQ(SnapshotNameList("a.jpg,\\b.jpg"), (QStringList{"a.jpg", "\\b.jpg"}));
    EXPECT_EQ(SnapshotNameList(""), QStringList{});
    EXPECT_EQ(SnapshotNameList(",a.jpg,"), QStringList{"a.jpg"});
}

// LayoutGallery takes the thumbnail heights, the screen width and the button width. Slots start
// 204 pixels apart, the last gap of 4 is dropped and a margin of 25 is added: 5*204-4+25 = 1041.
// The height is the tallest thumbnail (267) plus 25, plus 41 for the button row.
TEST(GalleryLayoutArithmetic, FiveThumbnailsMake1041PixelsAndScrollOnANarrowerScreen) {
    const QList<int> five{150, 150, 100, 150, 267};
    const GalleryLayout wide = LayoutGallery(five, 1920, 80);
    EXPECT_EQ(wide.clientWidth, 5 * 204 - 4 + 25);
    EXPECT_EQ(wide.clientWidth, 1041);
    EXPECT_EQ(wide.lefts, (QList<int>{0, 204, 408, 612, 816}));
    EXPECT_EQ(wide.strip, QSize(1041, 267 + 25));
    EXPECT_EQ(wide.clientHeight, 267 + 25 + 41);
    // The exact half, 480.5, rounds up.
    EXPECT_EQ(wide.buttonLeft, 481); // round((1041 - 80) / 2)
    EXPECT_FALSE(wide.scrolls);

    // 1041 does not fit 1024, so the width becomes 1024-10 = 1014 and the strip grows by 25 to
    // make room for the horizontal scroll bar.
    const GalleryLayout small = LayoutGallery(five, 1024, 80);
    EXPECT_TRUE(small.scrolls);
    EXPECT_EQ(small.clientWidth, 1014);
    EXPECT_EQ(small.strip.height(), 267 + 25 + 25);
    EXPECT_EQ(small.clientHeight, 267 + 25 + 25 + 41);

    // Without pictures the close button still fits.
    const GalleryLayout none = LayoutGallery({}, 1920, 80);
    // With no heights at all, the width still has to hold the 80-pixel button.
    EXPECT_GE(none.clientWidth, 80);
    EXPECT_TRUE(none.lefts.isEmpty());
}

// LayoutViewer keeps the width margin of 10 and the button row of 41 seen in the gallery, and a
// 700-high area leaves at most 649 rows for the picture. For example, 4000x3000 scales by 649/3000
// to 865.3 wide, which rounds to 865. The client is then 865 wide and 649+41 = 690 high.
TEST(ViewerLayoutArithmetic, APictureLargerThanTheFreeAreaShrinksInProportion) {
    struct Row {
        QSize natural;
        QSize available;
        QSize picture;
        int clientWidth;
        int clientHeight;
    };
    for (const Row r : {
             // A picture that is only too wide is not shrunk: 1200x300 keeps its size in a client
             // 1014 wide and 341 high.
             Row{{640, 480}, {1920, 1040}, {640, 480}, 640, 521}, Row{{4000, 3000}, {1024, 700}, {865, 649}, 865, 690},
             Row{{1200, 300}, {1024, 700}, {1200, 300}, 1014, 341}, // only too wide: scrolls sideways
             Row{{6000, 800}, {1024, 700}, {4868, 649}, 1014, 690}, // still too wide after shrinking
             Row{{0, 0}, {1024, 700}, {200, 150}, 200, 191},        // does not decode: the empty frame
         }) {
        const ViewerLayout v = LayoutViewer(r.natural, r.available, 80);
        EXPECT_EQ(v.picture, r.picture) << r.natural.width() << "x" << r.natural.height();
        EXPECT_EQ(v.clientWidth, r.clientWidth) << r.natural.width();
        EXPECT_EQ(v.clientHeight, r.clientHeight) << r.natural.width();
        // The button is centred, with odd halves rounding up. For example, (640-80+1)/2 = 280.
        EXPECT_EQ(v.buttonLeft, (v.clientWidth - 80 + 1) / 2);
    }
}

// The fixture writes pictures of known sizes, one of them in a subfolder. cut.jpg is then
// truncated so that, as the later tests expect, it fails to decode.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::WritePicture(dir.filePath("a.jpg"), 800, 600));
        ASSERT_TRUE(test::WritePicture(dir.filePath("b.png"), 600, 800, "png", QColor(30, 160, 30)));
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        ASSERT_TRUE(test::WritePicture(dir.filePath("sub/c.jpg"), 400, 200));
        ASSERT_TRUE(test::WritePicture(dir.filePath("cut.jpg"), 800, 600));
        ASSERT_TRUE(test::Truncate(dir.filePath("cut.jpg"), 0.4));
    }
    // Runs action on the modal dialog that the next exec() shows.
    static void onNextDialog(std::function<void(QDialog*)> action) {
        // A zero timer fires only once the event loop runs, which is inside the exec() of the next
        // modal dialog. The action must therefore be queued before the click that opens the
        // dialog. ASSERT_NE only leaves the lambda, not the test.
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
    }
    QTemporaryDir dir;
};

// Thumbnails are 200 wide with the height taken from the aspect ratio. 800x600 gives 150, 600x800
// gives 266.7, rounded to 267, and 400x200 gives 100. A missing or undecodable file gets the
// 200x150 empty frame.
TEST_F(Gallery, ShowsOneSlotPerNameWithThumbnailsOfTheFilesThatExist) {
    // The store folder as configured, with its separator; a name deleted since keeps its slot.
    TminiGaleria g(nullptr, dir.path() + "/", "a.jpg,\\b.png,\\gone.jpg,\\sub\\c.jpg,cut.jpg", "Bruttó mérés fotói");
    ASSERT_TRUE(g.WaitForThumbnails());
    EXPECT_EQ(g.windowTitle(), "Bruttó mérés fotói");
    // The trailing slash of the configured folder is not kept.
    EXPECT_EQ(g.Folder(), dir.path());
    ASSERT_EQ(g.Thumbnails().size(), 5);
    const QStringList paths{dir.filePath("a.jpg"), dir.filePath("b.png"), dir.filePath("gone.jpg"),
                            dir.filePath("sub/c.jpg"), dir.filePath("cut.jpg")};
    const QList<QSize> sizes{{200, 150}, {200, 267}, {200, 150}, {200, 100}, {200, 150}};
    for (int i = 0; i < 5; ++i) {
        TeImage* t = g.Thumbnails().at(i);
        EXPECT_EQ(t->toolTip(), paths.at(i)) << i;
        EXPECT_EQ(t->pos(), QPoint(204 * i, 0)) << i;
        EXPECT_EQ(t->size(), sizes.at(i)) << i;
    }
    const QList<bool> pictures{true, true, false, true, false};
    // The slot of cut.jpg still opens the viewer because the file exists, even though it did not
    // decode. The missing gone.jpg gets no click action.
    const QList<bool> clickable{true, true, false, true, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.Thumbnails().at(i)->HasPicture(), pictures.at(i)) << i;
        EXPECT_EQ(g.Thumbnails().at(i)->HasClickAction(), clickable.at(i)) << i;
    }
    EXPECT_EQ(g.pnThn->height(), g.Layout().strip.height());
    // Whether the strip grows by 25 for the scroll bar depends on the screen the test runs on.
    EXPECT_EQ(g.Layout().strip.height(), 267 + 25 + (g.Layout().scrolls ? 25 : 0));
}

TEST_F(Gallery, TheShownGalleryHasItsSizeAndThePicturesPixels) {
    TminiGaleria g(nullptr, dir.path(), "a.jpg,b.png", "Tára mérés fotói");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_TRUE(g.WaitForThumbnails());
    // Two slots make 2*204-4+25 = 429 pixels.
    EXPECT_EQ(g.width(), 2 * 204 - 4 + 25);
    EXPECT_EQ(g.height(), 267 + 25 + 41);
    EXPECT_TRUE(test::FitsTheScreen(&g));
    EXPECT_LE(std::abs(g.btnBezar->x() - g.Layout().buttonLeft), 1);
    const QImage shot = g.grab().toImage();
    ASSERT_EQ(shot.size(), g.size() * shot.devicePixelRatio());
    // Red on the first thumbnail's top band, green on the second's, the window's background between them.
    EXPECT_GT(QColor(shot.pixel(100, 10)).red(), 150);
    EXPECT_GT(QColor(shot.pixel(304, 10)).green(), 120);
    EXPECT_LT(QColor(shot.pixel(304, 10)).red(), 90);
    EXPECT_GT(QColor(shot.pixel(100, 75)).blue(), 90);
    // Column 202 lies in the 4-pixel gap after the first thumbnail, so it shows plain background
    // at both heights.
    EXPECT_EQ(shot.pixel(202, 10), shot.pixel(202, 200));
}

TEST_F(Gallery, AnEmptyListShowsNoThumbnailsButTheCloseButton) {
    TminiGaleria g(nullptr, dir.path(), "", "Galéria");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // An empty list has nothing to decode, so the thumbnails are ready without any waiting.
    EXPECT_TRUE(g.ThumbnailsReady());
    EXPECT_TRUE(g.Thumbnails().isEmpty());
    EXPECT_TRUE(test::FitsTheScreen(&g));
}

TEST_F(Gallery, FiveLargePicturesFitTheScreenOrScrollSideways) {
    // At 1600x1200 each thumbnail is 150 high, so five of them need the same 1041 pixels as in the
    // layout arithmetic.
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(test::WritePicture(dir.filePath(QString("p%1.jpg").arg(i)), 1600, 1200));
    TminiGaleria g(nullptr, dir.path(), "p1.jpg,p2.jpg,p3.jpg,p4.jpg,p5.jpg", "Galéria");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_TRUE(g.WaitForThumbnails());
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_EQ(g.Layout().clientWidth, available < 1041 ? available - 10 : 1041);
    EXPECT_TRUE(test::FitsTheScreen(&g));
    if (g.Layout().scrolls) {
        EXPECT_TRUE(g.pnThn->horizontalScrollBar()->isVisible());
        // The scrolled content is the strip without its 25-pixel margin, so the bar must cover at
        // least what the viewport cannot show.
        EXPECT_GE(g.pnThn->horizontalScrollBar()->maximum(), 1041 - 25 - g.pnThn->viewport()->width());
    }
}

TEST_F(Gallery, AClickOnAThumbnailOpensTheViewerWithItsPath) {
    TminiGaleria g(nullptr, dir.path(), "a.jpg,\\gone.jpg", "Galéria");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_TRUE(g.WaitForThumbnails());
    QString title;
    QSize picture;
    onNextDialog([&](QDialog* d) {
        auto* v = qobject_cast<TImageView*>(d);
        ASSERT_NE(v, nullptr);
        title = v->windowTitle();
        picture = v->image->size();
        v->btnBezar->click();
    });
    // The click blocks inside the viewer's exec() until the queued action presses its close
    // button. The title and size are therefore already filled when the click returns.
    QTest::mouseClick(g.Thumbnails().at(0), Qt::LeftButton);
    EXPECT_EQ(title, dir.filePath("a.jpg"));
    EXPECT_EQ(picture, QSize(800, 600));
    // The slot of a missing file does nothing.
    QTest::mouseClick(g.Thumbnails().at(1), Qt::LeftButton);
    // No modal widget means the click on the missing file's slot opened nothing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Gallery, TheKeyboardReachesThePicturesInOrderAndEnterOpensOne) {
    TminiGaleria g(nullptr, dir.path(), "a.jpg,gone.jpg,b.png", "Galéria");
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    ASSERT_TRUE(g.WaitForThumbnails());
    // The missing file's slot takes no focus, so the tab order skips from the first picture to the
    // third and then to the close button.
    EXPECT_TRUE(test::TabOrderIs(&g, {"thumb1", "thumb3", "btnBezar"}, g.Thumbnails().at(0)));
    g.Thumbnails().at(2)->setFocus();
    QString title;
    onNextDialog([&](QDialog* d) {
        title = d->windowTitle();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Escape closes only the viewer; the gallery stays open until Escape is pressed on it as well.
    QTest::keyClick(g.Thumbnails().at(2), Qt::Key_Return);
    EXPECT_EQ(title, dir.filePath("b.png"));
    EXPECT_TRUE(g.isVisible());
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
}

TEST_F(Gallery, TheViewerShowsThePictureAndItsPixels) {
    ASSERT_TRUE(test::WritePicture(dir.filePath("v.jpg"), 480, 360));
    TImageView v(nullptr, dir.filePath("v.jpg"), dir.filePath("v.jpg"));
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The expected layout uses the real button width, so the check holds for any style or screen.
    const ViewerLayout expected = LayoutViewer({480, 360}, available, v.btnBezar->sizeHint().width());
    EXPECT_EQ(v.image->size(), QSize(480, 360));
    EXPECT_EQ(v.image->size(), expected.picture);
    EXPECT_EQ(v.windowTitle(), dir.filePath("v.jpg"));
    EXPECT_EQ(v.size(), QSize(expected.clientWidth, expected.clientHeight));
    EXPECT_TRUE(test::FitsTheScreen(&v));
    const QImage shot = v.grab().toImage();
    EXPECT_EQ(shot.size(), v.size() * shot.devicePixelRatio());
    EXPECT_GT(QColor(shot.pixel(10, 10)).red(), 150);
    EXPECT_GT(QColor(shot.pixel(10, expected.picture.height() / 2)).blue(), 90);
}

TEST_F(Gallery, TheViewerOfAPictureThatDoesNotDecodeShowsAnEmptyFrame) {
    TImageView v(nullptr, dir.filePath("cut.jpg"), "cut");
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_FALSE(v.image->HasPicture());
    // The undecodable file still gets a viewer, sized to the empty frame rather than to a picture.
    EXPECT_EQ(v.image->size(), TeImage::kEmptyFrame);
    EXPECT_TRUE(test::FitsTheScreen(&v));
}

} // namespace
