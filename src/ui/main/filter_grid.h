// A panel of filter fields, each a caption and its box, laid out in as many columns as fit, in reading order:
// on a narrow window the fields wrap to further rows instead of shrinking below a usable width.
#pragma once

#include <QWidget>
#include <vector>

class QButtonGroup;

namespace merleg {

// Tab stops once in a group of radio buttons, on the chosen one; the arrow keys move between them.
void TabStopOnCheckedButton(QButtonGroup* group);

class FilterGrid : public QWidget {
    Q_OBJECT
public:
    // A box is never narrower than this; neighbouring fields keep kSpacing between them.
    static constexpr int kMinBoxWidth = 150;
    static constexpr int kSpacing = 12;
    static constexpr int kMaxColumns = 4;

    explicit FilterGrid(QWidget* parent = nullptr);
    // A field after the ones added before; without a caption the box takes the whole cell. span: how many
    // columns the field takes when that many fit.
    void addField(QWidget* caption, QWidget* box, int span = 1);
    // The field that always comes last (the search buttons).
    void setTrailing(QWidget* box);
    int columns() const { return columnsFor(width()); }
    int columnsFor(int width) const;
    // The focusable controls of the fields in reading order.
    QList<QWidget*> readingOrder() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Field {
        QWidget* caption = nullptr;
        QWidget* box = nullptr;
        int span = 1;
    };
    std::vector<Field> visibleFields() const;
    int captionWidth() const;
    int cellMinimum() const;
    // Lays the fields out for a width; returns the height they take. Only measures when apply is false.
    int arrange(int width, bool apply) const;

    std::vector<Field> fields_;
    Field trailing_;
};

} // namespace merleg
