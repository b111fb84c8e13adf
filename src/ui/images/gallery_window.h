// TminiGaleria, the gallery of one weighing's snapshots (one thumbnail each), and the layout arithmetic it
// shares with its tests.
#pragma once

#include "scale/snapshot_collector.h" // the stored names of the snapshots and their paths

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

class QPushButton;
class QScrollArea;
class QWidget;

namespace merleg {

class TeImage;
struct PictureFile;

// Sizes of the gallery for thumbnails of the given heights (one per name, missing files included).
struct GalleryLayout {
    static constexpr int kThumbWidth = 200;
    static constexpr int kGap = 4;
    static constexpr int kMargin = 25;        // right of the last thumbnail and below the tallest one
    static constexpr int kControlHeight = 41; // pnControll
    static constexpr int kScrollBarRoom = 25; // added below when the strip must scroll sideways

    int clientWidth = 0;
    int clientHeight = 0;
    QSize strip;          // pnThn
    QList<int> lefts;     // the left edge of each thumbnail in the strip
    int buttonLeft = 0;   // btnBezar, centred
    bool scrolls = false; // wider than the free area
};
GalleryLayout LayoutGallery(const QList<int>& thumbHeights, int availableWidth, int buttonWidth);

class TminiGaleria : public QDialog {
    Q_OBJECT
public:
    // Builds the gallery of folder's snapshots named in list (comma-separated). Thumbnails of existing files are
    // decoded off the user-interface thread and appear as they are ready.
    TminiGaleria(QWidget* owner, const QString& folder, const QString& list, const QString& title);
    ~TminiGaleria() override;

    const QString& Folder() const { return folder_; }
    const QStringList& Names() const { return names_; }
    const QList<TeImage*>& Thumbnails() const { return thumbs_; }
    const GalleryLayout& Layout() const { return layout_; }
    // True once every thumbnail that has a file has been decoded (or found not to decode).
    bool ThumbnailsReady() const;
    // Waits (running the event loop) until the thumbnails are ready; false after timeoutMs.
    bool WaitForThumbnails(int timeoutMs = 30000);

    QScrollArea* pnThn = nullptr;
    QWidget* pnControll = nullptr;
    QPushButton* btnBezar = nullptr;

signals:
    void thumbnailsReady();

private:
    void thumbnailDecoded(int index, const PictureFile& picture);

    QString folder_;
    QStringList names_;
    QList<TeImage*> thumbs_;
    QList<int> pending_; // thumbnail index of each decode job
    QThreadPool pool_;
    int remaining_ = 0;
    GalleryLayout layout_;
    bool ready_ = false;
};

// Shows the gallery modally and frees it when it closes.
void ShowGallery(QWidget* owner, const QString& folder, const QString& list, const QString& title);

} // namespace merleg
