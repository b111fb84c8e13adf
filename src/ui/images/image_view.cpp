// TImageView, one snapshot at full size.
#include "ui/images/image_view.h"

#include "ui/dialogs/screen_fit.h"
#include "ui/images/image_control.h"
#include "ui/window_translation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace merleg {

// The stretch on each side keeps the button centred. Being the default button, it takes Enter, and
// its click accepts the dialog, which ends exec.
void AddCloseBar(QDialog* window, QWidget* content, QWidget** pnControll, QPushButton** btnBezar) {
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("pnControll"));
    bar->setFixedHeight(ViewerLayout::kControlHeight);
    auto* button = new QPushButton(QStringLiteral("Bezár"), bar);
    button->setObjectName(QStringLiteral("btnBezar"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, window, &QDialog::accept);
    auto* controls = new QHBoxLayout(bar);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch(1);
    controls->addWidget(button);
    controls->addStretch(1);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A stretch of 1 gives the content all height beyond the bar's fixed height.
    layout->addWidget(content, 1);
    layout->addWidget(bar);
    *pnControll = bar;
    *btnBezar = button;
}

// Example: a 4000 x 3000 picture in a free area of 1900 x 1000 with a 75-pixel button. The width
// clips to 1890 and the height to 990, leaving a picture height of 949. The picture width is then
// lround(949 * 4000 / 3000) = 1265, the client width is 1265 (which fits), and buttonLeft is 595.
ViewerLayout LayoutViewer(const QSize& natural, const QSize& available, int buttonWidth) {
    ViewerLayout v;
    // A picture that does not decode is shown as its empty frame.
    const QSize size = natural.isEmpty() ? TeImage::kEmptyFrame : natural;
    v.picture = size;
    v.strip = size;
    v.clientWidth = std::max(size.width(), buttonWidth);
    v.clientHeight = size.height() + ViewerLayout::kControlHeight;
    // Only too wide: the picture keeps its natural size and the strip scrolls.
    if (available.width() > 0 && available.width() < v.clientWidth)
        v.clientWidth = available.width() - 10;
    if (available.height() > 0 && available.height() < v.clientHeight) {
        v.clientHeight = available.height() - 10;
        // At least one pixel, even in a tiny free area.
        const int height = std::max(1, v.clientHeight - ViewerLayout::kControlHeight);
        const int width = static_cast<int>(std::lround(static_cast<double>(height) * size.width() / size.height()));
        v.picture = QSize(width, height);
        v.strip = v.picture;
        v.clientWidth = std::max(width, buttonWidth);
        // A picture far wider than high would still not fit: the strip scrolls sideways then.
        if (available.width() > 0 && v.clientWidth > available.width() - 10) {
            v.clientWidth = available.width() - 10;
            v.strip.setWidth(v.clientWidth);
        }
    }
    v.buttonLeft = static_cast<int>(std::lround((v.clientWidth - buttonWidth) / 2.0));
    return v;
}

TImageView::TImageView(QWidget* owner, const QString& path, const QString& title) : QDialog(owner) {
    setObjectName(QStringLiteral("fimageview"));
    setWindowTitle(QStringLiteral("ImageView"));

    pnThn = new QScrollArea(this);
    pnThn->setObjectName(QStringLiteral("pnThn"));
    pnThn->setFrameShape(QFrame::NoFrame);
    pnThn->setWidgetResizable(false);
    pnThn->setAlignment(Qt::AlignCenter);
    image = new TeImage;
    image->setObjectName(QStringLiteral("image"));
    // Loaded before the layout, which needs its natural size.
    image->LoadPicture(path);

    AddCloseBar(this, pnThn, &pnControll, &btnBezar);

    TranslateWindow(this, QStringLiteral("fimageview"));
    setWindowTitle(title);

    btnBezar->ensurePolished();
    layout_ = LayoutViewer(QSize(image->NaturalWidth(), image->NaturalHeight()), AvailableArea(this).size(),
                           btnBezar->sizeHint().width());
    // Sized before it goes into the scroll area, which keeps the widget's own size since it does
    // not resize it.
    image->resize(layout_.picture);
    pnThn->setWidget(image);
    resize(layout_.clientWidth, layout_.clientHeight);
    FitToScreen(this);
    // Focus on the close button, so Enter or Space closes the viewer at once.
    btnBezar->setFocus();
}

void ShowPicture(QWidget* owner, const QString& path, const QString& title) {
    TImageView view(owner, path, title);
    view.exec();
}

} // namespace merleg
