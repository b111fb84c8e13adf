// TeImage, the picture control of the snapshot windows.
#include "ui/images/image_control.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace merleg {
namespace {

bool hasJpegName(const QString& fileName) {
    const QString lower = fileName.toLower();
    return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"));
}

// A camera that is still writing leaves a JPEG without its end marker; the decoder would fill the missing part
// with grey and call it a success. Only markers may hold 0xFF 0xD9 (the coded data stuffs every 0xFF), so the
// end marker near the end of the file tells a whole picture from a cut one.
bool jpegIsComplete(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kTail = 4096; // room for padding or a maker's trailer after the end marker
    const qint64 size = f.size();
    if (size < 4)
        return false;
    f.seek(std::max<qint64>(0, size - kTail));
    const QByteArray tail = f.readAll();
    return tail.contains(QByteArrayLiteral("\xFF\xD9"));
}

// The reader for a file, or false when it cannot be a picture at all.
bool openReader(QImageReader& reader, const QString& fileName) {
    reader.setFileName(fileName);
    reader.setAutoTransform(false);
    if (hasJpegName(fileName)) {
        reader.setFormat("jpeg");
        reader.setDecideFormatFromContent(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    if (!reader.canRead())
        return false;
    if (reader.format() == "jpeg" && !jpegIsComplete(fileName))
        return false;
    return true;
}

PictureFile readSized(const QString& fileName, bool decode, int width) {
    PictureFile out;
    QImageReader reader;
    if (!openReader(reader, fileName))
        return out;
    const QSize natural = reader.size();
    if (natural.isValid()) {
        out.naturalWidth = natural.width();
        out.naturalHeight = natural.height();
    }
    if (!decode)
        return out;
    if (width > 0 && natural.isValid()) {
        const int height = std::max(1, ProportionalHeight(width, natural.width(), natural.height()));
        // Never scaled up: a small picture is decoded whole and stretched when painted.
        if (width < natural.width())
            reader.setScaledSize(QSize(width, height));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return PictureFile{};
    if (!natural.isValid()) {
        // A reader that cannot tell the size beforehand (some TIFF files): the decoded picture's own.
        out.naturalWidth = image.width();
        out.naturalHeight = image.height();
    }
    out.image = std::move(image);
    return out;
}

} // namespace

PictureFile ReadPictureSize(const QString& fileName) {
    return readSized(fileName, false, 0);
}

PictureFile ReadPicture(const QString& fileName) {
    return readSized(fileName, true, 0);
}

PictureFile ReadPictureAtWidth(const QString& fileName, int width) {
    return readSized(fileName, true, width);
}

int ProportionalHeight(int width, int naturalWidth, int naturalHeight) {
    if (naturalWidth <= 0 || naturalHeight <= 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(width) * naturalHeight / naturalWidth));
}

TeImage::TeImage(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(kEmptyFrame);
}

void TeImage::take(const QString& fileName, const PictureFile& picture) {
    fileName_ = fileName;
    naturalWidth_ = picture.image.isNull() ? 0 : picture.naturalWidth;
    naturalHeight_ = picture.image.isNull() ? 0 : picture.naturalHeight;
    image_ = picture.image;
    scaled_ = QPixmap();
    update();
}

void TeImage::LoadPicture(const QString& fileName) {
    take(fileName, ReadPicture(fileName));
    resize(HasPicture() ? QSize(naturalWidth_, naturalHeight_) : kEmptyFrame);
}

void TeImage::LoadPictureAtWidth(const QString& fileName, int width) {
    take(fileName, ReadPictureAtWidth(fileName, width));
    // A picture that does not decode has no proportions; its frame keeps the empty one's.
    const int height = HasPicture() ? ProportionalHeight(width, naturalWidth_, naturalHeight_)
                                    : ProportionalHeight(width, kEmptyFrame.width(), kEmptyFrame.height());
    resize(width, height);
    setVisible(true);
}

void TeImage::SetPicture(const QString& fileName, const PictureFile& picture) {
    take(fileName, picture);
}

void TeImage::SetClickAction(std::function<void()> action) {
    action_ = std::move(action);
    setFocusPolicy(action_ ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize TeImage::sizeHint() const {
    return size();
}

void TeImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.isNull()) {
        // The empty frame: the slot of a picture that is missing or does not decode.
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    const QSize target = image_.size().scaled(size(), Qt::KeepAspectRatio);
    if (scaled_.size() != target)
        scaled_ = QPixmap::fromImage(
            image_.size() == target ? image_ : image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap((width() - target.width()) / 2, (height() - target.height()) / 2, scaled_);
}

void TeImage::mouseReleaseEvent(QMouseEvent* event) {
    if (action_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        action_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TeImage::keyPressEvent(QKeyEvent* event) {
    if (action_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        action_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace merleg
