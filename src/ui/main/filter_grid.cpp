// A panel of filter fields that wraps to further rows on a narrow window.
#include "ui/main/filter_grid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QResizeEvent>

namespace merleg {

void TabStopOnCheckedButton(QButtonGroup* group) {
    // Each pass resets every button in the group: a checked one gets StrongFocus and so a Tab
    // stop, the rest get ClickFocus, which keeps them out of the Tab chain but still lets a click
    // focus them.
    auto update = [group] {
        for (QAbstractButton* b : group->buttons())
            b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(group, &QButtonGroup::idToggled, group, update);
    // Applies the policies once for the current check state, because idToggled fires only on later
    // changes.
    update();
}
namespace {

// Pixels between a caption and its box inside one cell; cellMinimum adds it, and arrange subtracts
// it from the box width.
constexpr int kCaptionGap = 6;

// The widgets of a field that take the focus, in the order they were made (the order of reading).
void addFocusable(QWidget* w, QList<QWidget*>& out) {
    // A null caption or a hidden widget adds nothing.
    if (!w || w->isHidden())
        return;
    // A widget that takes focus itself is added without searching its children; only a NoFocus
    // container is searched, depth-first over its direct children, so nested controls keep their
    // creation order.
    if (w->focusPolicy() != Qt::NoFocus) {
        out << w;
        return;
    }
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        addFocusable(child, out);
}

} // namespace

// With height-for-width set, the parent layout asks heightForWidth, so the grid grows taller when
// its fields wrap to more rows.
FilterGrid::FilterGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Both widgets are reparented onto the grid, because arrange places them with setGeometry in the
// grid's own coordinates; a null caption is allowed, and a span below 1 is stored as 1.
void FilterGrid::addField(QWidget* caption, QWidget* box, int span) {
    for (QWidget* w : {caption, box})
        if (w && w->parentWidget() != this)
            w->setParent(this);
    fields_.push_back({caption, box, qMax(1, span)});
    // updateGeometry tells the parent layout that the hints changed, and arrange at the current
    // width places the new field at once.
    updateGeometry();
    arrange(width(), true);
}

void FilterGrid::setTrailing(QWidget* box) {
    if (box->parentWidget() != this)
        box->setParent(this);
    // A later call replaces the trailing box; the earlier one stays a child of the grid but is no
    // longer placed.
    trailing_ = {nullptr, box, 1};
    updateGeometry();
    arrange(width(), true);
}

std::vector<FilterGrid::Field> FilterGrid::visibleFields() const {
    std::vector<Field> out;
    for (const Field& f : fields_)
        if (!f.box->isHidden())
            out.push_back(f);
    if (trailing_.box && !trailing_.box->isHidden())
        out.push_back(trailing_);
    return out;
}

// The widest caption among the shown fields, so every captioned box starts at the same x inside
// its cell.
int FilterGrid::captionWidth() const {
    int w = 0;
    for (const Field& f : fields_)
        if (f.caption && !f.box->isHidden())
            w = qMax(w, f.caption->sizeHint().width());
    return w;
}

int FilterGrid::cellMinimum() const {
    int cell = captionWidth() + kCaptionGap + kMinBoxWidth;
    // A field without a caption (the movement kinds, the buttons) needs its own width in its span.
    for (const Field& f : visibleFields())
        if (!f.caption && f.span == 1)
            cell = qMax(cell, f.box->minimumSizeHint().width());
    return cell;
}

// Example: a caption width of 80 gives a cell minimum of 80 + 6 + 150 = 236; at width 1000, (1000
// + 12) / (236 + 12) = 4 columns, and at 500 it is 2. The result is held between 1 and
// kMaxColumns.
int FilterGrid::columnsFor(int width) const {
    return qBound(1, (width + kSpacing) / (cellMinimum() + kSpacing), kMaxColumns);
}

int FilterGrid::arrange(int width, bool apply) const {
    const std::vector<Field> fields = visibleFields();
    if (fields.empty())
        return 0;
    const int columns = columnsFor(width);
    // The cells share the width left after the gaps, but never drop below the minimum; at 1000 px
    // with 4 columns each cell is (1000 - 36) / 4 = 241. On a window narrower than one cell the
    // fields run past the right edge.
    const int cell = qMax(cellMinimum(), (width - (columns - 1) * kSpacing) / columns);
    const int caption = captionWidth();
    int column = 0;
    int y = 0;
    int rowHeight = 0;
    // Each row is measured first, so its fields share one height and stand on one line.
    std::vector<std::pair<const Field*, int>> row; // field and its column
    auto flush = [&] {
        for (const auto& [f, c] : row) {
            // A span wider than the current column count is cut to fit, so such a field fills a
            // whole row.
            const int span = qMin(f->span, columns);
            const int x = c * (cell + kSpacing);
            const int w = span * cell + (span - 1) * kSpacing;
            // When only measuring, no geometry is set, but y still advances below, so the returned
            // height is the same.
            if (!apply)
                continue;
            if (f->caption) {
                const int ch = f->caption->sizeHint().height();
                f->caption->setGeometry(x, y + (rowHeight - ch) / 2, caption, ch);
                // The box uses the larger of its size hint and minimum hint, capped at the row
                // height, and is centred vertically like its caption.
                const int bh = qMin(rowHeight, qMax(f->box->sizeHint().height(), f->box->minimumSizeHint().height()));
                f->box->setGeometry(x + caption + kCaptionGap, y + (rowHeight - bh) / 2, w - caption - kCaptionGap, bh);
            } else {
                // A field without a caption fills its whole span and the full row height.
                f->box->setGeometry(x, y, w, rowHeight);
            }
        }
        y += rowHeight + 4;
        row.clear();
        rowHeight = 0;
        column = 0;
    };
    for (const Field& f : fields) {
        const int span = qMin(f.span, columns);
        // A field that would run past the last column closes the current row first. Since span is
        // capped at columns, the first field of a row never triggers this, so an empty row is
        // never flushed.
        if (column + span > columns)
            flush();
        int h = f.box->sizeHint().height();
        if (f.caption)
            h = qMax(h, f.caption->sizeHint().height());
        rowHeight = qMax(rowHeight, h);
        row.emplace_back(&f, column);
        column += span;
    }
    // This places the last row, which may be only partly filled.
    flush();
    // This drops the gap after the last row: two rows 30 high give 30 + 4 + 30 + 4 - 4 = 64.
    return y - 4;
}

// This follows fields_ rather than visibleFields, so it includes fields whose box is hidden;
// addFocusable then skips every hidden widget.
QList<QWidget*> FilterGrid::readingOrder() const {
    QList<QWidget*> out;
    for (const Field& f : fields_) {
        addFocusable(f.caption, out);
        addFocusable(f.box, out);
    }
    if (trailing_.box)
        addFocusable(trailing_.box, out);
    return out;
}

QSize FilterGrid::sizeHint() const {
    // The preferred width gives all kMaxColumns columns 60 px more than their minimum, and the
    // height is measured at that width.
    const int w = kMaxColumns * (cellMinimum() + 60) + (kMaxColumns - 1) * kSpacing;
    return {w, arrange(w, false)};
}

QSize FilterGrid::minimumSizeHint() const {
    // The minimum width is one cell. The height is measured at the current width, or at one cell
    // if the grid is narrower, so it follows the wrapped rows.
    return {cellMinimum(), arrange(qMax(width(), cellMinimum()), false)};
}

int FilterGrid::heightForWidth(int width) const {
    return arrange(width, false);
}

void FilterGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
    // The number of rows may have changed: the page gives the grid the height it now needs.
    if (height() != arrange(width(), false))
        updateGeometry();
}

bool FilterGrid::event(QEvent* event) {
    // Layout requests, showing, and font or style changes can alter the children's size hints, so
    // both the hints and the placement are redone.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
        event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

} // namespace merleg
