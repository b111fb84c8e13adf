// TImageView, one snapshot at full size (or as large as the screen's free area allows).
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

class QPushButton;
class QScrollArea;
class QWidget;

namespace merleg {

class TeImage;

// Sizes of the viewer for a picture of the given natural size in a free area of the given size.
struct ViewerLayout {
    static constexpr int kControlHeight = 41; // pnControll

    QSize picture; // the picture control
    QSize strip;   // pnThn
    int clientWidth = 0;
    int clientHeight = 0;
    int buttonLeft = 0;
};
ViewerLayout LayoutViewer(const QSize& natural, const QSize& available, int buttonWidth);

// The layout the gallery and the viewer share: content above, the bottom bar (pnControll, 41 pixels) with the
// centred close button (btnBezar, the default button) below.
void AddCloseBar(QDialog* window, QWidget* content, QWidget** pnControll, QPushButton** btnBezar);

class TImageView : public QDialog {
    Q_OBJECT
public:
    TImageView(QWidget* owner, const QString& path, const QString& title);

    const ViewerLayout& Layout() const { return layout_; }

    QScrollArea* pnThn = nullptr;
    QWidget* pnControll = nullptr;
    QPushButton* btnBezar = nullptr;
    TeImage* image = nullptr;

private:
    ViewerLayout layout_;
};

// Shows the viewer modally and frees it when it closes.
void ShowPicture(QWidget* owner, const QString& path, const QString& title);

} // namespace merleg
