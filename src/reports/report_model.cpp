// The report model: element ownership, look-up by name and which element may hold which.
#include "reports/report_model.h"

namespace merleg {

// The lower-case kind names appear in error messages such as the one addChild throws. The trailing
// empty return is reached only for a value outside the enumeration.
QString ElementKindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::Page:
        return QStringLiteral("page");
    case ElementKind::Region:
        return QStringLiteral("region");
    case ElementKind::Band:
        return QStringLiteral("band");
    case ElementKind::DataBand:
        return QStringLiteral("databand");
    case ElementKind::Text:
        return QStringLiteral("text");
    case ElementKind::DataText:
        return QStringLiteral("datatext");
    case ElementKind::CalcText:
        return QStringLiteral("calctext");
    case ElementKind::HLine:
        return QStringLiteral("hline");
    case ElementKind::Bitmap:
        return QStringLiteral("bitmap");
    }
    return {};
}

TRaveComponent::~TRaveComponent() {
    destroyChildren();
}

// The containment rules are: a page holds printable elements and regions, a region holds only
// bands, and a band holds printable elements. Every other kind holds nothing. So a band placed
// directly on a page is refused.
bool TRaveComponent::canHold(ElementKind child) const {
    const bool printable = child == ElementKind::Text || child == ElementKind::DataText ||
                           child == ElementKind::CalcText || child == ElementKind::HLine ||
                           child == ElementKind::Bitmap;
    switch (kind_) {
    case ElementKind::Page:
        return printable || child == ElementKind::Region;
    case ElementKind::Region:
        return child == ElementKind::Band || child == ElementKind::DataBand;
    case ElementKind::Band:
    case ElementKind::DataBand:
        return printable;
    default:
        return false;
    }
}

// Walks up to the root element. Only pages get report_ (in TRaveReport::addPage), so an element
// whose root is not such a page gives null.
TRaveReport* TRaveComponent::report() const {
    const TRaveComponent* c = this;
    while (c->parent_)
        c = c->parent_;
    return c->report_;
}

// On refusal the child is destroyed with its by-value pointer when the exception leaves, and this
// element is unchanged. On success the returned raw pointer stays valid until this element
// destroys its children.
TRaveComponent* TRaveComponent::addChild(std::unique_ptr<TRaveComponent> child) {
    if (!canHold(child->kind()))
        throw ReportError(QStringLiteral("A %1 cannot hold a %2 (%3)")
                              .arg(ElementKindName(kind_), ElementKindName(child->kind()), child->Name));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// Popping from the back destroys the newest child first. Each child's destructor then does the
// same for its own children.
void TRaveComponent::destroyChildren() {
    while (!children_.empty())
        children_.pop_back();
}

// Searches depth-first, parents before children. On duplicate names the element itself wins, then
// the earlier child subtree.
TRaveComponent* TRaveComponent::findByName(const QString& name) {
    if (Name.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (auto& c : children_)
        if (TRaveComponent* found = c->findByName(name))
            return found;
    return nullptr;
}

// Returns null only for a value outside the enumeration.
std::unique_ptr<TRaveComponent> MakeElement(ElementKind kind) {
    switch (kind) {
    case ElementKind::Page:
        return std::make_unique<TRavePage>();
    case ElementKind::Region:
        return std::make_unique<TRaveRegion>();
    case ElementKind::Band:
        return std::make_unique<TRaveBand>();
    case ElementKind::DataBand:
        return std::make_unique<TRaveDataBand>();
    case ElementKind::Text:
        return std::make_unique<TRaveText>();
    case ElementKind::DataText:
        return std::make_unique<TRaveDataText>();
    case ElementKind::CalcText:
        return std::make_unique<TRaveCalcText>();
    case ElementKind::HLine:
        return std::make_unique<TRaveHLine>();
    case ElementKind::Bitmap:
        return std::make_unique<TRaveBitmap>();
    }
    return nullptr;
}

// Destroys the pages last-added first, mirroring destroyChildren.
TRaveReport::~TRaveReport() {
    while (!pages_.empty())
        pages_.pop_back();
}

// Setting report_ on the page is what lets report() find this report from any element under the
// page.
TRavePage* TRaveReport::addPage(const QString& name) {
    auto page = std::make_unique<TRavePage>();
    page->Name = name;
    page->report_ = this;
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

// Searches pages in order and returns the first match. A page's own name matches too.
TRaveComponent* TRaveReport::findElement(const QString& name) const {
    for (auto& p : pages_)
        if (TRaveComponent* found = p->findByName(name))
            return found;
    return nullptr;
}

} // namespace merleg
