// TeImage, the picture control of the snapshot windows: loads a snapshot file and shows it stretched within
// its own size, keeping the picture's natural proportions.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

namespace merleg {

// What a look at a picture file found: its natural size (0 x 0 when it does not decode) and, when asked for,
// the decoded picture.
struct PictureFile {
    int naturalWidth = 0;
    int naturalHeight = 0;
    QImage image; // null when the file does not decode
};

// Reads the natural size from the file's header only; a missing, empty, truncated or unknown file gives 0 x 0.
// A name ending in .jpg or .jpeg (in any case) is read as JPEG only; other names by whichever of the installed
// picture readers (BMP, PNG, TIFF, ...) knows the content.
PictureFile ReadPictureSize(const QString& fileName);
// Decodes the picture at its natural size.
PictureFile ReadPicture(const QString& fileName);
// Decodes the picture straight at width pixels (height in proportion): JPEG decoding then skips most of the
// work, so thumbnails of large snapshots cost little.
PictureFile ReadPictureAtWidth(const QString& fileName, int width);

// Height of a picture shown width pixels wide: round(width * natural height / natural width); 0 without a
// natural width.
int ProportionalHeight(int width, int naturalWidth, int naturalHeight);

class TeImage : public QWidget {
    Q_OBJECT
public:
    // A picture that does not decode keeps this frame (a camera's usual 4:3) so its slot stays visible.
    static constexpr QSize kEmptyFrame{200, 150};

    explicit TeImage(QWidget* parent = nullptr);

    // Loads the file at its natural size and takes that size.
    void LoadPicture(const QString& fileName);
    // Loads the file for showing width pixels wide, takes width x the proportional height and shows itself.
    void LoadPictureAtWidth(const QString& fileName, int width);
    // Takes a picture decoded elsewhere (off the user-interface thread) for the file it was loaded from.
    void SetPicture(const QString& fileName, const PictureFile& picture);

    QString FileName() const { return fileName_; }
    int NaturalWidth() const { return naturalWidth_; }
    int NaturalHeight() const { return naturalHeight_; }
    bool HasPicture() const { return !image_.isNull(); }
    const QImage& Picture() const { return image_; }

    // A click (or Enter / Space when it has the focus) runs action; with an action the control takes the focus
    // by Tab and shows a pointing hand.
    void SetClickAction(std::function<void()> action);
    bool HasClickAction() const { return static_cast<bool>(action_); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void take(const QString& fileName, const PictureFile& picture);

    QString fileName_;
    int naturalWidth_ = 0;
    int naturalHeight_ = 0;
    QImage image_;
    QPixmap scaled_; // the picture at the size last painted, so repaints do not scale again
    std::function<void()> action_;
};

} // namespace merleg
