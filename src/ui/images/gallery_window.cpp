// TminiGaleria, the gallery of one weighing's snapshots.
#include "ui/images/gallery_window.h"

#include "ui/dialogs/screen_fit.h"
#include "ui/images/image_control.h"
#include "ui/images/image_view.h"
#include "ui/window_translation.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace merleg {
// Thumbnails sit side by side, each kThumbWidth + kGap from the last. Example: heights 150, 113,
// 150 give lefts 0, 204, 408 and a width of 612 - 4 + 25 = 633. With availableWidth 500, the width
// becomes 490, the strip height becomes 150 + 25 + 25 = 200, and scrolls is set.
GalleryLayout LayoutGallery(const QList<int>& thumbHeights, int availableWidth, int buttonWidth) {
    GalleryLayout g;
    int offset = 0;
    int tallest = 0;
    for (int h : thumbHeights) {
        g.lefts << offset;
        offset += GalleryLayout::kThumbWidth + GalleryLayout::kGap;
        tallest = std::max(tallest, h);
    }
    // The gap after the last thumbnail is taken back and the right margin added instead.
    g.clientWidth = offset - GalleryLayout::kGap + GalleryLayout::kMargin;
    // Without thumbnails the window still shows its close button whole.
    g.clientWidth = std::max(g.clientWidth, buttonWidth + 2 * GalleryLayout::kMargin);
    int stripHeight = tallest + GalleryLayout::kMargin;
    // Zero or less means the free area is not known, and the width stays as computed; a clipped
    // window keeps 10 pixels clear and grows by room for the sideways scroll bar.
    if (availableWidth > 0 && availableWidth < g.clientWidth) {
        g.clientWidth = availableWidth - 10;
        stripHeight += GalleryLayout::kScrollBarRoom;
        g.scrolls = true;
    }
    g.strip = QSize(g.clientWidth, stripHeight);
    g.clientHeight = stripHeight + GalleryLayout::kControlHeight;
    // Example: width 633 and a 75-pixel button give 279.
    g.buttonLeft = static_cast<int>(std::lround((g.clientWidth - buttonWidth) / 2.0));
    return g;
}

// The thumbnails, names_ and pending_ are all filled before any decode job starts, so each queued
// result finds its thumbnail already in thumbs_.
TminiGaleria::TminiGaleria(QWidget* owner, const QString& folder, const QString& list, const QString& title)
    : QDialog(owner) {
    setObjectName(QStringLiteral("fgaleria"));
    setWindowTitle(QStringLiteral("Galéria"));

    pnThn = new QScrollArea(this);
    pnThn->setObjectName(QStringLiteral("pnThn"));
    pnThn->setFrameShape(QFrame::NoFrame);
    pnThn->setWidgetResizable(false);
    // Tab goes from picture to picture (the strip follows the focus), not to the strip itself.
    pnThn->setFocusPolicy(Qt::NoFocus);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("pnThnStrip"));

    // This creates pnControll and btnBezar, which are used below.
    AddCloseBar(this, pnThn, &pnControll, &btnBezar);

    TranslateWindow(this, QStringLiteral("fgaleria"));
    // Set after TranslateWindow, so whatever the translation does to the title, the caller's title
    // is the one that stays.
    setWindowTitle(title);

    folder_ = folder;
    // One trailing separator is dropped: "c:/snap/" becomes "c:/snap".
    if (!folder_.isEmpty() && (folder_.back() == QLatin1Char('/') || folder_.back() == QLatin1Char('\\')))
        folder_.chop(1);
    names_ = SnapshotNameList(list);

    // The slots are laid out from the pictures' headers at once; the pictures themselves are decoded in the
    // background, so a weighing with many large snapshots opens without a pause.
    QList<int> heights;
    QStringList jobs;
    for (const QString& name : names_) {
        const QString path = SnapshotFilePath(folder_, name);
        auto* thumb = new TeImage(strip);
        thumb->setObjectName(QStringLiteral("thumb%1").arg(thumbs_.size() + 1));
        thumb->setToolTip(path);
        // A missing file gives a zero natural width, so its slot takes the empty frame's
        // proportions: 200 * 150 / 200 = 150.
        const PictureFile header = QFileInfo(path).isFile() ? ReadPictureSize(path) : PictureFile{};
        // Example: a 1920 x 1080 header gives lround(112.5) = 113.
        const int height =
            header.naturalWidth > 0
                ? ProportionalHeight(GalleryLayout::kThumbWidth, header.naturalWidth, header.naturalHeight)
                : ProportionalHeight(GalleryLayout::kThumbWidth, TeImage::kEmptyFrame.width(),
                                     TeImage::kEmptyFrame.height());
        thumb->resize(GalleryLayout::kThumbWidth, height);
        heights << height;
        // Only existing files get a click action and a decode job; thumbs_.size() is still the
        // index this thumbnail is about to get, so pending_[j] names the thumbnail of job j.
        if (QFileInfo(path).isFile()) {
            thumb->SetClickAction([this, path] { ShowPicture(this, path, path); });
            pending_ << thumbs_.size();
            jobs << path;
        }
        thumbs_ << thumb;
    }

    // Polishing first lets sizeHint reflect the style and font before the layout uses the button's
    // width.
    btnBezar->ensurePolished();
    layout_ = LayoutGallery(heights, AvailableArea(this).width(), btnBezar->sizeHint().width());
    int tallest = 0;
    for (int i = 0; i < thumbs_.size(); ++i) {
        thumbs_[i]->move(layout_.lefts.at(i), 0);
        tallest = std::max(tallest, heights.at(i));
    }
    // The right edge of the last thumbnail, or 0 without thumbnails.
    const int stripWidth = layout_.lefts.isEmpty() ? 0 : layout_.lefts.back() + GalleryLayout::kThumbWidth;
    strip->resize(stripWidth, tallest);
    pnThn->setWidget(strip);
    pnThn->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(layout_.clientWidth, layout_.clientHeight);
    FitToScreen(this);

    // Nothing to decode: ready at once, without the signal.
    if (jobs.isEmpty()) {
        ready_ = true;
        return;
    }
    // At least one thread, whatever idealThreadCount reports.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // Counts down in thumbnailDecoded, once per job.
    remaining_ = static_cast<int>(jobs.size());
    for (int j = 0; j < jobs.size(); ++j) {
        const int index = pending_.at(j);
        const QString path = jobs.at(j);
        // Decoding runs on a pool thread; the queued call brings the result back to this object's
        // thread, where the thumbnail widget may be touched.
        pool_.start([this, index, path] {
            PictureFile picture = ReadPictureAtWidth(path, GalleryLayout::kThumbWidth);
            QMetaObject::invokeMethod(
                this, [this, index, picture = std::move(picture)] { thumbnailDecoded(index, picture); },
                Qt::QueuedConnection);
        });
    }
}

// pool_ is a member, so without this wait a running job could still post back while the dialog is
// torn down.
TminiGaleria::~TminiGaleria() {
    // Jobs not yet started are dropped; a running one finishes before the thumbnails go.
    pool_.clear();
    pool_.waitForDone();
}

// A picture that does not decode still arrives with a null image and still counts toward
// remaining_.
void TminiGaleria::thumbnailDecoded(int index, const PictureFile& picture) {
    TeImage* thumb = thumbs_.value(index);
    if (thumb)
        thumb->SetPicture(SnapshotFilePath(folder_, names_.at(index)), picture);
    if (--remaining_ == 0) {
        // ready_ is set before the signal, so a listener already sees ThumbnailsReady as true.
        ready_ = true;
        emit thumbnailsReady();
    }
}

bool TminiGaleria::ThumbnailsReady() const {
    return ready_;
}

// The local loop quits on whichever comes first, the signal or the timer; ready_ tells which one
// it was.
bool TminiGaleria::WaitForThumbnails(int timeoutMs) {
    if (ready_)
        return true;
    QEventLoop loop;
    connect(this, &TminiGaleria::thumbnailsReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ready_;
}

void ShowGallery(QWidget* owner, const QString& folder, const QString& list, const QString& title) {
    // On the stack, so the dialog is freed when exec returns.
    TminiGaleria gallery(owner, folder, list, title);
    gallery.exec();
}

} // namespace merleg
