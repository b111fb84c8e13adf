// Runs one report of a project: flows its bands over pages and renders every element into a page list.
#pragma once

#include <functional>
#include <memory>

namespace merleg {

class RenderedDocument;
class TRaveReport;
class TRvProject;

// How a region fills its pages: the bands of a region stack from its top down. Bands that belong to a
// detail band (their ControllerBand) print around its rows by print location: body headers, then per
// row group headers (when the group key changes), row headers, the detail band, detail bands, row
// footers and group footers (after the last row of a run sharing the group key), then body footers.
// Bands of the region without a controller print once, before the rows when their lowest print location
// is below "detail", after them otherwise. A band that does not fit below moves to a new page; there the
// body and group headers (and region bands) marked "every new page" print first. Elements placed on the
// page itself print on every page, after the regions have filled it. Report.TotalPages is filled in
// once the last page is known.
class ReportRenderer {
public:
    ReportRenderer(const TRvProject& project, const TRaveReport& report);
    ~ReportRenderer();
    // Called with the number of each new page as it starts.
    std::function<void(int page)> onNewPage;
    std::shared_ptr<RenderedDocument> render();

private:
    const TRvProject& project_;
    const TRaveReport& report_;
};

} // namespace merleg
