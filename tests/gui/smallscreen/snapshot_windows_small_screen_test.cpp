// The snapshot gallery and viewer on a 1024x700 screen: five thumbnails (1041 pixels) scroll sideways inside
// the screen, and a large picture shrinks in proportion to fit.
#include "../images/picture_files.h"
#include "support/window_checks.h"
#include "ui/images/gallery_window.h"
#include "ui/images/image_control.h"
#include "ui/images/image_view.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace merleg;

namespace {

// MERLEG_SCREENSHOT_DIR=folder keeps a picture of the window as it stands on the small screen.
void keepPicture(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + "-1024x700.png")));
    }
}

TEST(SnapshotWindowsOnASmallScreen, FiveThumbnailsScrollSidewaysInsideTheScreen) {
    QTemporaryDir dir;
    QStringList names;
    for (int i = 1; i <= 5; ++i) {
        names << QString("\\p%1.jpg").arg(i);
        ASSERT_TRUE(test::WritePicture(dir.filePath(QString("p%1.jpg").arg(i)), 800, 600));
    }
    TminiGaleria g(nullptr, dir.path(), names.join(','), "Galéria");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_TRUE(g.WaitForThumbnails());
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width();
    ASSERT_LT(available, 1041);
    EXPECT_TRUE(g.Layout().scrolls);
    EXPECT_EQ(g.width(), available - 10);
    EXPECT_EQ(g.pnThn->height(), 150 + 25 + 25);
    EXPECT_TRUE(test::FitsTheScreen(&g));
    QScrollBar* bar = g.pnThn->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The last thumbnail comes into view when the strip is scrolled to its end; the thumbnails stay whole.
    bar->setValue(bar->maximum());
    const TeImage* last = g.Thumbnails().back();
    const QRect shown(last->mapTo(g.pnThn->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(g.pnThn->viewport()->rect().contains(shown));
    keepPicture(&g, "gallery-five");
}

TEST(SnapshotWindowsOnASmallScreen, AnEightMegapixelPictureShrinksToTheScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::WritePicture(dir.filePath("big.jpg"), 3264, 2448));
    TImageView v(nullptr, dir.filePath("big.jpg"), dir.filePath("big.jpg"));
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_TRUE(test::FitsTheScreen(&v));
    EXPECT_EQ(v.image->NaturalWidth(), 3264);
    const QSize picture = v.image->size();
    EXPECT_LE(picture.height(), QGuiApplication::primaryScreen()->availableGeometry().height() - 10 - 41);
    EXPECT_NEAR(static_cast<double>(picture.width()) / picture.height(), 3264.0 / 2448.0, 0.01);
    EXPECT_EQ(v.pnThn->horizontalScrollBar()->isVisible(), false);
    keepPicture(&v, "image-view");
}

} // namespace
