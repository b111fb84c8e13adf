// The page of the preview.
#include "ui/reports/page_view.h"

#include "reports/page_painter.h"
#include "reports/rendered_document.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace merleg {

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel of the widget, starting with the background, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

// A new document always starts at its first page. The size is recomputed because the new pages may
// differ in size.
void ReportPageView::setDocument(std::shared_ptr<const RenderedDocument> document) {
    doc_ = std::move(document);
    page_ = 0;
    updateSize();
    update();
}

void ReportPageView::setPage(int index) {
    page_ = index;
    updateSize();
    update();
}

void ReportPageView::setZoom(double percent) {
    zoom_ = percent;
    updateSize();
    update();
}

// Page width and height are in inches, multiplied by the vertical logical dpi. With no document or
// an out-of-range page, the A4 fallback is used: at 96 dpi that is about 794 × 1123 pixels.
QSizeF ReportPageView::pageSizeAt100() const {
    if (!doc_ || page_ < 0 || page_ >= doc_->pageCount())
        return QSizeF(8.268, 11.693) * logicalDpiY();
    const RenderedPage& p = doc_->pages[static_cast<size_t>(page_)];
    return QSizeF(p.width, p.height) * logicalDpiY();
}

void ReportPageView::updateSize() {
    // The zoomed page, rounded up, plus a margin on both sides and the shadow. For example, a
    // 794-pixel page at 50 % gives 397 + 10 + 2 = 409.
    const QSizeF s = pageSizeAt100() * (zoom_ / 100.0);
    setFixedSize(qCeil(s.width()) + 2 * kMargin + kShadow, qCeil(s.height()) + 2 * kMargin + kShadow);
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QSizeF s = pageSizeAt100() * (zoom_ / 100.0);
    const QRectF paper(kMargin, kMargin, s.width(), s.height());
    // The shadow rectangle, offset by kShadow, is painted first, and the white paper goes over it,
    // so only its right and bottom edges stay visible.
    painter.fillRect(paper.translated(kShadow, kShadow), Qt::black);
    painter.fillRect(paper, Qt::white);
    if (doc_ && page_ >= 0 && page_ < doc_->pageCount()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(zoom_ / 100.0, zoom_ / 100.0);
        // One unit is 1/logical-dpi inch, so point sizes come out right on this widget.
        PagePainter(*doc_, logicalDpiY(), this).paint(painter, page_);
    }
    // Counted even when the page is blank for want of a document.
    ++paintCount_;
}

} // namespace merleg
