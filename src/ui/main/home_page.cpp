// The main window's home page.
#include "ui/main/home_page.h"

#include "base/text_utils.h"
#include "ui/main/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merleg {

// The base handler runs first. The signal fires only for a left-button release inside the label,
// so dragging off the label before releasing cancels the click.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// The wallpaper gets stretch 1, so it takes all spare height; the supplier row and the bottom bar
// keep their natural height.
HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mlogin"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 10);
    layout->setSpacing(10);

    wallpaper = new ClickableLabel(this);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    wallpaper->setAlignment(Qt::AlignCenter);
    wallpaper->setMinimumSize(200, 120);
    wallpaper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    wallpaper->setCursor(Qt::PointingHandCursor);
    layout->addWidget(wallpaper, 1);

    auto* supplier = new QWidget(this);
    supplier->setObjectName(QStringLiteral("pnlmake"));
    auto* supplierLayout = new QHBoxLayout(supplier);
    supplierLayout->setContentsMargins(0, 0, 0, 0);
    lmakecim = new QLabel(QStringLiteral("Forgalmazó:"), supplier);
    lmakecim->setObjectName(QStringLiteral("lmakecim"));
    // The caption is top-aligned so it stays level with the first line when the supplier text
    // spans several lines.
    lmakecim->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lmake = new QLabel(supplier);
    lmake->setObjectName(QStringLiteral("lmake"));
    lmake->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lmake->font();
    bold.setBold(true);
    lmake->setFont(bold);
    supplierLayout->addWidget(lmakecim, 0, Qt::AlignTop);
    supplierLayout->addWidget(lmake, 1);
    layout->addWidget(supplier);

    auto* bottom = new QHBoxLayout;
    btnDbSel = new QPushButton(QStringLiteral("Adatbázis választása"), this);
    btnDbSel->setObjectName(QStringLiteral("btnDbSel"));
    // The menu is parented to the button, so it is destroyed with it. A click opens it just below
    // the button's bottom-left corner, mapped to global coordinates.
    MnuDbSel = new QMenu(btnDbSel);
    MnuDbSel->setObjectName(QStringLiteral("MnuDbSel"));
    connect(btnDbSel, &QPushButton::clicked, this,
            [this] { MnuDbSel->popup(btnDbSel->mapToGlobal(QPoint(0, btnDbSel->height()))); });
    bottom->addWidget(btnDbSel, 0, Qt::AlignLeft | Qt::AlignBottom);
    bottom->addStretch(1);

    pnlloginbtns = new QWidget(this);
    pnlloginbtns->setObjectName(QStringLiteral("pnlloginbtns"));
    auto* buttons = new QHBoxLayout(pnlloginbtns);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each call creates one auto-raised tool button in the panel with a 28 px MainIcon and a UTF-8
    // tooltip, and appends it to the row, so the call order is the order on screen.
    auto tool = [&](QToolButton*& b, const char* name, const char* icon, const char* hint) {
        b = new QToolButton(pnlloginbtns);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MainIcon(QString::fromLatin1(icon)));
        b->setIconSize(QSize(28, 28));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        buttons->addWidget(b);
    };
    tool(btnEkaer, "btnEkaer", "truck", "EKAER program indítása");
    tool(btnhlp, "btnhlp", "help", "Súgó");
    tool(btnhlppdf, "btnhlppdf", "manual", "Kézikönyv");
    tool(btnsave, "btnsave", "backup", "Mentés");
    tool(btnexport, "btnexport", "export", "Export");
    bottom->addWidget(pnlloginbtns, 0, Qt::AlignRight | Qt::AlignBottom);
    layout->addLayout(bottom);
    // This is called once during construction so the label has a pixmap, the banner, before any
    // picture is set.
    showPicture();
}

void HomePage::setSupplier(const QString& text) {
    lmake->setText(BarsToLines(text));
}

void HomePage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    showPicture();
}

// Every resize redraws the pixmap at the new label size.
void HomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showPicture();
}

void HomePage::showPicture() {
    // The size is capped at 1600x1000, so a 2000x800 label gets a 1600x800 pixmap. picture_ keeps
    // its full size, so each resize scales from the stored picture and not from an earlier scaled
    // one.
    const QSize size = wallpaper->size().boundedTo(QSize(1600, 1000));
    if (picture_.isNull())
        wallpaper->setPixmap(DefaultBanner(size));
    else
        wallpaper->setPixmap(picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap DefaultBanner(const QSize& wanted) {
    // The banner is never smaller than 200x120, the wallpaper's minimum size; a wanted size of
    // 150x300 gives 200x300.
    const QSize size = wanted.expandedTo(QSize(200, 120));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1e, 0x3a, 0x5f));
    sky.setColorAt(1, QColor(0x3b, 0x6e, 0x8f));
    p.setBrush(sky);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 14, 14);

    // A truck on the weighbridge.
    const double w = size.width();
    const double h = size.height();
    const double base = h * 0.78;
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawRect(QRectF(w * 0.12, base, w * 0.76, h * 0.05));
    p.setBrush(QColor(0x90, 0xa4, 0xae));
    p.drawRect(QRectF(w * 0.10, base + h * 0.05, w * 0.80, h * 0.025));
    const double tw = w * 0.5;
    const double tx = w * 0.25;
    p.setBrush(QColor(0xff, 0xb3, 0x00));
    p.drawRoundedRect(QRectF(tx, base - h * 0.30, tw * 0.68, h * 0.24), 6, 6);
    p.setBrush(QColor(0xf5, 0xf5, 0xf5));
    p.drawRoundedRect(QRectF(tx + tw * 0.70, base - h * 0.24, tw * 0.28, h * 0.18), 6, 6);
    p.setBrush(QColor(0x4f, 0xc3, 0xf7));
    p.drawRect(QRectF(tx + tw * 0.78, base - h * 0.21, tw * 0.14, h * 0.07));
    p.setBrush(QColor(0x26, 0x32, 0x38));
    for (double x : {tx + tw * 0.12, tx + tw * 0.45, tx + tw * 0.85})
        p.drawEllipse(QPointF(x, base - h * 0.04), h * 0.05, h * 0.05);

    QFont f = p.font();
    // The title is 16% of the banner height but at least 18 px: a height of 120 gives 19, and 1000
    // gives 160.
    f.setPixelSize(qMax(18, static_cast<int>(h * 0.16)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.06, w, h * 0.22), Qt::AlignCenter, QStringLiteral("Mérleg"));
    return pm;
}

} // namespace merleg
