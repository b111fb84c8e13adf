// The page of the preview: one rendered page drawn at a zoom, on a grey margin with a shadow.
#pragma once

#include <QWidget>
#include <memory>

namespace merleg {

class RenderedDocument;

class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void setDocument(std::shared_ptr<const RenderedDocument> document);
    void setPage(int index);
    void setZoom(double percent);
    double zoom() const { return zoom_; }
    int page() const { return page_; }
    // Size of the current page in pixels at 100 %.
    QSizeF pageSizeAt100() const;
    int margin() const { return kMargin; }
    int shadow() const { return kShadow; }
    // How many times a page has been painted (the first paint is what the operator waits for).
    int paintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kMargin = 5;
    static constexpr int kShadow = 2;
    void updateSize();
    std::shared_ptr<const RenderedDocument> doc_;
    int page_ = 0;
    double zoom_ = 100;
    int paintCount_ = 0;
};

} // namespace merleg
