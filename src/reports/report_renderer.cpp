// Runs one report of a project: band flow over pages and rendering of elements into page items.
#include "reports/report_renderer.h"

#include "config/message_table.h"
#include "reports/display_format.h"
#include "reports/rendered_document.h"
#include "reports/report_expression.h"
#include "reports/report_project.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace merleg {
namespace {

// Tolerance for the fit test. Five bands of 0.2 inch add up to slightly more than 1.0 in floating
// point, yet they still fit a region 1.0 inch high.
constexpr double kEpsilon = 1e-9;

// The rows of one data view during a run.
struct ViewRun {
    const TRaveDataView* view = nullptr;
    // Null when the view has no connection; fetch then yields no rows.
    ReportDataSource* source = nullptr;
    // The source's field names when there is a source, otherwise the names stored on the view. Row
    // values and bound field indexes refer to this list.
    QStringList fields;
    std::vector<QVariant> row; // the current row
    // False until the first row is fetched, and also when the source is empty. Elements showing
    // this view then print blank fields.
    bool hasRow = false;
};

struct Calc {
    ViewRun* view = nullptr;
    // -1 unless the DataField is exactly one bound field. In that case accumulate never adds
    // anything and the sum stays 0.
    int field = -1;
    // Running total since the last time it was printed or taken at page end.
    double sum = 0;
    bool onPage = false; // placed on the page itself, so its value is taken when a page ends
    // The band whose placements add rows to the sum (see accumulate).
    const TRaveComponent* controller = nullptr;
};

struct CompiledElement {
    const TRaveComponent* e = nullptr;
    // Index into the document's font table, from RenderedDocument::fontIndex.
    quint16 font = 0;
    quint8 justify = JustifyLeft;
    QString text;
    ReportExpression expr;
    bool hasExpr = false;
    ViewRun* view = nullptr;
    QString displayFormat;
    // Index into RenderRun::calcs for a CalcText, otherwise -1.
    int calc = -1;
    // Index into the document's image table, or -1 when the picture could not be read; emitElement
    // then prints nothing for it.
    qint32 image = -1;
    double imageW = 0;
    double imageH = 0;
};

struct CompiledBand {
    const TRaveBand* band = nullptr;
    std::vector<CompiledElement> elements;
    ViewRun* view = nullptr; // the rows the band shows
    ReportExpression groupKey;
    // Indexes of the calcs whose controller is this band, filled by render after compiling.
    std::vector<int> controlledCalcs;
    bool wantsFirstRow = false; // page elements show fields of this view
};

struct PageBuild {
    const TRavePage* layout = nullptr;
    std::vector<PageItem> items;
    bool hasTotalPages = false;
    // The first row of each view placed on this page, which the page's own data texts show.
    std::map<const ViewRun*, std::vector<QVariant>> firstRows;
    // Page-level calc sums taken when this page ended, keyed by calc index.
    std::map<int, double> calcValues;
};

// Converts "a\r\nb\rc" to "a\nb\nc". Pairs are replaced before lone carriage returns; the other
// order would turn each pair into two line breaks.
QString NormalizeLineBreaks(QString text) {
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

struct RenderRun {
    const TRvProject& project;
    std::shared_ptr<RenderedDocument> doc = std::make_shared<RenderedDocument>();
    std::function<void(int)> onNewPage;
    QLocale locale = UiLocale();
    // One ViewRun per data view, so all elements showing a view share a single cursor and current
    // row.
    std::unordered_map<const TRaveDataView*, std::unique_ptr<ViewRun>> views;
    std::unordered_map<const TRaveBand*, std::unique_ptr<CompiledBand>> bands;
    std::vector<Calc> calcs;
    std::vector<PageBuild> pages;
    std::vector<const ViewRun*> pageFieldViews; // views whose first row per page is kept

    explicit RenderRun(const TRvProject& p) : project(p) {}

    // Resolves the source once and caches it. An explicit connection pointer comes first, then a
    // lookup by ConnectionName. A name that matches no connection throws. No name at all gives a
    // view without rows.
    ViewRun* viewRun(const TRaveDataView* view) {
        if (!view)
            return nullptr;
        auto it = views.find(view);
        if (it != views.end())
            return it->second.get();
        auto run = std::make_unique<ViewRun>();
        run->view = view;
        ReportDataConnection* connection = view->connection;
        if (!connection && !view->ConnectionName.isEmpty()) {
            connection = project.FindDataConnection(view->ConnectionName);
            if (!connection)
                throw ReportError(QStringLiteral("The data connection %1 of the data view %2 does not exist")
                                      .arg(view->ConnectionName, view->Name));
        }
        run->source = connection ? connection->source() : nullptr;
        run->fields = run->source ? run->source->fieldNames() : view->fields;
        ViewRun* raw = run.get();
        views.emplace(view, std::move(run));
        return raw;
    }

    static const TRaveBand* ownerBand(const TRaveComponent* e) {
        const TRaveComponent* p = e->parent();
        return p && p->isBand() ? static_cast<const TRaveBand*>(p) : nullptr;
    }

    // A data band shows its own view, another band shows its controller's view, and otherwise the
    // band's GroupDataView (which may be null).
    static const TRaveDataView* bandView(const TRaveBand* band) {
        if (!band)
            return nullptr;
        if (band->kind() == ElementKind::DataBand)
            return static_cast<const TRaveDataBand*>(band)->DataView;
        if (band->ControllerBand)
            return band->ControllerBand->DataView;
        return band->GroupDataView;
    }

    // The detail band of the region that holds e, for elements that name no controller.
    static const TRaveDataBand* firstDataBand(const TRaveComponent* container) {
        if (!container)
            return nullptr;
        for (auto& c : container->children()) {
            if (c->kind() == ElementKind::DataBand)
                return static_cast<const TRaveDataBand*>(c.get());
            if (c->kind() == ElementKind::Region)
                if (const TRaveDataBand* d = firstDataBand(c.get()))
                    return d;
        }
        return nullptr;
    }

    CompiledElement compile(const TRaveComponent* e, const TRaveDataView* containerView) {
        CompiledElement ce;
        ce.e = e;
        if (e->isText()) {
            const auto* t = static_cast<const TRaveTextBase*>(e);
            ce.font = doc->fontIndex(t->Font);
            ce.justify = static_cast<quint8>(t->FontJustify);
        }
        switch (e->kind()) {
        case ElementKind::Text:
            ce.text = NormalizeLineBreaks(static_cast<const TRaveText*>(e)->Text);
            break;
        case ElementKind::DataText: {
            const auto* d = static_cast<const TRaveDataText*>(e);
            // A data text without its own view uses the view of its container (the band's view, or
            // the page's first data band's view).
            ce.view = viewRun(d->DataView ? d->DataView : containerView);
            try {
                ce.expr = ReportExpression::Parse(d->DataField);
            } catch (const ReportError& err) {
                // Parse errors get the element's name appended so the failing element can be found
                // in the layout.
                throw ReportError(QStringLiteral("%1 (%2)").arg(err.message(), e->Name));
            }
            ce.hasExpr = true;
            if (ce.view)
                ce.expr.bind(ce.view->fields, ce.view->view->Name);
            ce.displayFormat = d->DisplayFormat;
            break;
        }
        case ElementKind::CalcText: {
            const auto* c = static_cast<const TRaveCalcText*>(e);
            Calc calc;
            calc.view = viewRun(c->DataView ? c->DataView : containerView);
            if (calc.view) {
                ReportExpression field = ReportExpression::Parse(c->DataField);
                field.bind(calc.view->fields, calc.view->view->Name);
                if (field.isSingleField())
                    calc.field = field.terms()[0].field;
            }
            calc.controller = c->Controller;
            // The controller is chosen in this order: the explicit Controller; then the owning
            // data band, or the owning band's ControllerBand; then the first data band under the
            // band's region, or under the page when the element sits on the page.
            const TRaveBand* band = ownerBand(e);
            if (!calc.controller && band)
                calc.controller = band->kind() == ElementKind::DataBand ? band : band->ControllerBand;
            if (!calc.controller)
                calc.controller = firstDataBand(band ? band->parent() : e->parent());
            // A calc placed directly on the page is printed from per-page snapshots, not when a
            // band prints.
            calc.onPage = !band;
            ce.calc = static_cast<int>(calcs.size());
            ce.displayFormat = c->DisplayFormat;
            calcs.push_back(calc);
            break;
        }
        case ElementKind::Bitmap: {
            const auto* b = static_cast<const TRaveBitmap*>(e);
            if (!b->Visible || b->FileLink.isEmpty())
                break;
            QFile file(b->FileLink);
            if (!file.open(QIODevice::ReadOnly))
                break; // a missing picture leaves its place empty
            // The whole file is read once, both to measure it and to store its bytes in the
            // document. An unreadable or empty-sized image leaves image at -1.
            const QByteArray data = file.readAll();
            QBuffer buffer;
            buffer.setData(data);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            if (!size.isValid() || size.isEmpty())
                break;
            ce.image = doc->imageIndex(data);
            const double aspect = static_cast<double>(size.height()) / size.width();
            // A missing size is derived from the picture's pixel proportions. A 200×100 pixel
            // picture with Width and Height both 0 becomes 200/96 ≈ 2.08 × 1.04 inches; with only
            // Height 1 it becomes 2 × 1 inches.
            ce.imageW = b->Width > 0 ? b->Width : (b->Height > 0 ? b->Height / aspect : size.width() / 96.0);
            ce.imageH = b->Height > 0 ? b->Height : ce.imageW * aspect;
            break;
        }
        default:
            break;
        }
        return ce;
    }

    CompiledBand* compileBand(const TRaveBand* band) {
        auto cb = std::make_unique<CompiledBand>();
        cb->band = band;
        const TRaveDataView* view = bandView(band);
        cb->view = viewRun(view);
        for (auto& child : band->children())
            cb->elements.push_back(compile(child.get(), view));
        if (!band->GroupKey.isEmpty()) {
            try {
                cb->groupKey = ReportExpression::Parse(band->GroupKey);
            } catch (const ReportError& err) {
                throw ReportError(QStringLiteral("%1 (%2)").arg(err.message(), band->Name));
            }
            // A band without its own view evaluates its group key over GroupDataView.
            ViewRun* keyView = cb->view ? cb->view : viewRun(band->GroupDataView);
            if (keyView)
                cb->groupKey.bind(keyView->fields, keyView->view->Name);
        }
        CompiledBand* raw = cb.get();
        bands.emplace(band, std::move(cb));
        return raw;
    }

    // Only compiled bands are keys in the map, so any other element gives null.
    CompiledBand* bandOf(const TRaveComponent* band) {
        auto it = bands.find(static_cast<const TRaveBand*>(band));
        return it == bands.end() ? nullptr : it->second.get();
    }

    // Appends pages up to index and reports each new page count. With 2 pages and index 3, it adds
    // two pages and calls onNewPage(3) and then onNewPage(4).
    void ensurePage(int index, const TRavePage* layout) {
        while (static_cast<int>(pages.size()) <= index) {
            pages.emplace_back();
            pages.back().layout = layout;
            if (onNewPage)
                onNewPage(static_cast<int>(pages.size()));
        }
    }

    // Renders one element at the origin (ox, oy) of its parent.
    void emitElement(const CompiledElement& ce, double ox, double oy, std::vector<PageItem>& items, bool& hasTotal,
                     int pageNumber, const std::vector<QVariant>* rowOverride = nullptr) {
        const TRaveComponent* e = ce.e;
        if (!e->Visible)
            return;
        PageItem item;
        item.x = ox + e->Left;
        item.y = oy + e->Top;
        switch (e->kind()) {
        case ElementKind::Text:
            item.type = PageItem::Type::Text;
            item.w = e->Width;
            item.font = ce.font;
            item.justify = ce.justify;
            item.text = ce.text;
            break;
        case ElementKind::DataText: {
            item.type = PageItem::Type::Text;
            item.w = e->Width;
            item.font = ce.font;
            item.justify = ce.justify;
            ReportExpression::Context ctx;
            // The per-page first row passed by render takes precedence over the view's current
            // row.
            ctx.row = rowOverride ? rowOverride : (ce.view && ce.view->hasRow ? &ce.view->row : nullptr);
            ctx.params = &project.params();
            ctx.currentPage = pageNumber;
            // A display format applies only to a single-field expression with a row. A null value
            // prints blank instead of a formatted 0.
            if (!ce.displayFormat.isEmpty() && ce.expr.isSingleField() && ctx.row) {
                const int f = ce.expr.terms()[0].field;
                const QVariant v =
                    f >= 0 && f < static_cast<int>(ctx.row->size()) ? (*ctx.row)[static_cast<size_t>(f)] : QVariant();
                item.text = v.isNull() ? QString() : FormatNumber(ce.displayFormat, FieldValueNumber(v), locale);
            } else {
                item.text = NormalizeLineBreaks(ce.expr.evaluate(ctx));
            }
            if (ce.expr.usesTotalPages())
                hasTotal = true;
            break;
        }
        case ElementKind::CalcText:
            item.type = PageItem::Type::Text;
            item.w = e->Width;
            item.font = ce.font;
            item.justify = ce.justify;
            // Printing resets the sum, so each print shows only the rows added since the previous
            // print. For example, a group-footer total restarts for each group.
            item.text = FormatNumber(ce.displayFormat, calcs[static_cast<size_t>(ce.calc)].sum, locale);
            calcs[static_cast<size_t>(ce.calc)].sum = 0;
            break;
        case ElementKind::HLine: {
            const auto* l = static_cast<const TRaveHLine*>(e);
            item.type = PageItem::Type::Line;
            item.w = e->Width;
            // For lines, h carries the pen width in points, not a height in inches.
            item.h = l->LineWidth;
            item.lineStyle = static_cast<quint8>(l->LineStyle);
            break;
        }
        case ElementKind::Bitmap:
            if (ce.image < 0)
                return;
            item.type = PageItem::Type::Picture;
            item.image = ce.image;
            item.w = ce.imageW;
            item.h = ce.imageH;
            break;
        default:
            return;
        }
        items.push_back(std::move(item));
    }

    // Adds the current row's field value to every calc this band controls. render adds each calc's
    // index once per controller band, so a single placement adds the row at most once.
    void accumulate(const CompiledBand& band) {
        for (int i : band.controlledCalcs) {
            Calc& c = calcs[static_cast<size_t>(i)];
            if (c.view && c.view->hasRow && c.field >= 0 && c.field < static_cast<int>(c.view->row.size()))
                c.sum += FieldValueNumber(c.view->row[static_cast<size_t>(c.field)]);
        }
    }
};

struct Section {
    CompiledBand* data = nullptr;
    // The bands gathered around one data band, by their print locations.
    std::vector<CompiledBand*> bodyHeaders, groupHeaders, rowHeaders, details, rowFooters, groupFooters, bodyFooters;
};

// The flow of one region over the pages of one page layout.
class RegionFlow {
public:
    RegionFlow(RenderRun& run, const TRavePage* layout, const TRaveRegion* region, int firstPage)
        : run_(run), layout_(layout), region_(region), firstPage_(firstPage) {}

    // Sections follow the order of the data bands in the region. A band can land in several lists
    // of its section, because each set bit of PrintLoc is checked separately.
    void prepare() {
        std::vector<CompiledBand*> all;
        for (auto& child : region_->children())
            if (CompiledBand* b = run_.bandOf(child.get()))
                all.push_back(b);
        for (CompiledBand* b : all) {
            if (b->band->kind() == ElementKind::DataBand) {
                Section s;
                s.data = b;
                sections_.push_back(s);
            }
        }
        for (CompiledBand* b : all) {
            if (b->band->kind() == ElementKind::DataBand)
                continue;
            Section* s = sectionOf(b->band->ControllerBand);
            if (!s) {
                const int loc = b->band->BandStyle.PrintLoc;
                // A band without a controller in this region goes before or after all sections, by
                // its lowest location bit. 0 counts as BodyHeader. 6 (GroupHeader|RowHeader) has
                // lowest bit 2 and goes in pre_. 160 (RowFooter|BodyFooter) has lowest bit 32 and
                // goes in post_.
                const int lowest = loc == 0 ? PrintLoc::BodyHeader : (loc & -loc);
                (lowest < PrintLoc::Detail ? pre_ : post_).push_back(b);
                continue;
            }
            const int loc = b->band->BandStyle.PrintLoc;
            if (loc & PrintLoc::BodyHeader)
                s->bodyHeaders.push_back(b);
            if (loc & PrintLoc::GroupHeader)
                s->groupHeaders.push_back(b);
            if (loc & PrintLoc::RowHeader)
                s->rowHeaders.push_back(b);
            if (loc & (PrintLoc::Master | PrintLoc::Detail))
                s->details.push_back(b);
            if (loc & PrintLoc::RowFooter)
                s->rowFooters.push_back(b);
            if (loc & PrintLoc::GroupFooter)
                s->groupFooters.push_back(b);
            if (loc & PrintLoc::BodyFooter)
                s->bodyFooters.push_back(b);
        }
    }

    // Returns the number of pages used.
    int run() {
        page_ = 0;
        run_.ensurePage(firstPage_, layout_);
        for (CompiledBand* b : pre_)
            if (b->band->BandStyle.PrintOcc & PrintOcc::First)
                place(b);
        for (Section& s : sections_)
            runSection(s);
        for (CompiledBand* b : post_)
            place(b);
        finishPage();
        return page_ + 1;
    }

private:
    Section* sectionOf(const TRaveDataBand* data) {
        for (Section& s : sections_)
            if (s.data->band == data)
                return &s;
        return nullptr;
    }

    bool fetch(ViewRun* v, std::vector<QVariant>& row) {
        // Returns false at the end of the rows or without a source. Otherwise it reads one value
        // per field by index into row.
        if (!v || !v->source || !v->source->next())
            return false;
        const int n = static_cast<int>(v->fields.size());
        row.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            row[static_cast<size_t>(i)] = v->source->value(i);
        return true;
    }

    QString key(const CompiledBand* b, const std::vector<QVariant>& row) const {
        ReportExpression::Context ctx;
        ctx.row = &row;
        ctx.params = &run_.project.params();
        return b->groupKey.evaluate(ctx);
    }

    // Reads one row ahead into next. Group footers compare the current row's key with the next
    // row's key to know where a group ends.
    void runSection(Section& s) {
        active_ = &s;
        ViewRun* v = s.data->view;
        std::vector<QVariant> next;
        bool hasRow = false;
        bool hasNext = false;
        if (v && v->source) {
            v->source->first();
            hasRow = fetch(v, v->row);
            v->hasRow = hasRow;
            hasNext = hasRow && fetch(v, next);
        }
        for (CompiledBand* b : s.bodyHeaders)
            if (b->band->BandStyle.PrintOcc & PrintOcc::First)
                place(b);
        inRows_ = true;
        std::vector<QString> headerKeys(s.groupHeaders.size());
        bool firstRow = true;
        while (hasRow) {
            std::vector<CompiledBand*> starting;
            double startingHeight = 0;
            for (size_t i = 0; i < s.groupHeaders.size(); ++i) {
                const QString k = key(s.groupHeaders[i], v->row);
                // On the first row every group header starts. After that, only headers whose key
                // changed start again.
                if (firstRow || k != headerKeys[i]) {
                    headerKeys[i] = k;
                    if ((s.groupHeaders[i]->band->BandStyle.PrintOcc & PrintOcc::First) &&
                        s.groupHeaders[i]->band->Visible) {
                        starting.push_back(s.groupHeaders[i]);
                        startingHeight += s.groupHeaders[i]->band->Height;
                    }
                }
            }
            if (!starting.empty()) {
                // A group header is never left alone at the foot of a page: it goes over with its first row.
                if (!fresh_ && y_ + startingHeight + s.data->band->Height > region_->Height + kEpsilon) {
                    skipRepeat_ = starting;
                    newPage();
                    skipRepeat_.clear();
                }
                for (CompiledBand* b : starting)
                    place(b);
            }
            for (CompiledBand* b : s.rowHeaders)
                place(b);
            place(s.data);
            for (CompiledBand* b : s.details)
                place(b);
            for (CompiledBand* b : s.rowFooters)
                place(b);
            // A footer closes its group when there is no next row or when the next row's key
            // differs for that footer.
            for (CompiledBand* b : s.groupFooters)
                if (!hasNext || key(b, v->row) != key(b, next))
                    place(b);
            if (!hasNext)
                break;
            // The look-ahead row becomes the current row, and the next row is fetched.
            std::swap(v->row, next);
            hasNext = fetch(v, next);
            firstRow = false;
        }
        inRows_ = false;
        for (CompiledBand* b : s.bodyFooters)
            place(b);
        active_ = nullptr;
    }

    void place(CompiledBand* b) {
        const TRaveBand* band = b->band;
        if (!band->Visible)
            return;
        const double h = band->Height;
        // The overflow test is skipped during header repeats and on a fresh page. A band taller
        // than the region is therefore placed anyway instead of forcing endless new pages.
        if (!inRepeat_ && !fresh_ && y_ + h > region_->Height + kEpsilon)
            newPage();
        PageBuild& pb = run_.pages[static_cast<size_t>(firstPage_ + page_)];
        // Only the first row of each view on a page is recorded; later rows on the same page do
        // not replace it.
        if (b->wantsFirstRow && b->view && b->view->hasRow && !pb.firstRows.count(b->view))
            pb.firstRows.emplace(b->view, b->view->row);
        // Rows are added before the elements print, so a calc inside the controlling band already
        // includes this row.
        run_.accumulate(*b);
        const double ox = region_->Left;
        const double oy = region_->Top + y_;
        const int pageNumber = firstPage_ + page_ + 1;
        for (const CompiledElement& ce : b->elements)
            run_.emitElement(ce, ox, oy, pb.items, pb.hasTotalPages, pageNumber);
        y_ += h;
        // Repeated headers leave fresh_ set, so the first real band on the new page still skips
        // the overflow test.
        if (!inRepeat_)
            fresh_ = false;
    }

    void finishPage() {
        PageBuild& pb = run_.pages[static_cast<size_t>(firstPage_ + page_)];
        for (size_t i = 0; i < run_.calcs.size(); ++i) {
            Calc& c = run_.calcs[i];
            // Only page-level calcs whose controller sits directly in this region are taken. Each
            // sum is stored for this page and then reset, so the next page counts from 0.
            if (!c.onPage || !ownsController(c.controller))
                continue;
            pb.calcValues[static_cast<int>(i)] = c.sum;
            c.sum = 0;
        }
    }

    bool ownsController(const TRaveComponent* controller) const {
        return controller && controller->parent() == region_;
    }

    // Order: close the current page, then repeat the pre_ bands, the section's body headers and,
    // while rows are running, the group headers marked for NewPage.
    void newPage() {
        finishPage();
        ++page_;
        run_.ensurePage(firstPage_ + page_, layout_);
        y_ = 0;
        fresh_ = true;
        inRepeat_ = true;
        for (CompiledBand* b : pre_)
            if (b->band->BandStyle.PrintOcc & PrintOcc::NewPage)
                place(b);
        if (active_) {
            for (CompiledBand* b : active_->bodyHeaders)
                if (b->band->BandStyle.PrintOcc & PrintOcc::NewPage)
                    place(b);
            if (inRows_)
                for (CompiledBand* b : active_->groupHeaders)
                    if ((b->band->BandStyle.PrintOcc & PrintOcc::NewPage) &&
                        std::find(skipRepeat_.begin(), skipRepeat_.end(), b) == skipRepeat_.end())
                        place(b);
        }
        inRepeat_ = false;
    }

    RenderRun& run_;
    const TRavePage* layout_;
    const TRaveRegion* region_;
    int firstPage_;
    int page_ = 0;
    double y_ = 0;
    bool fresh_ = true;
    bool inRepeat_ = false;
    bool inRows_ = false;
    Section* active_ = nullptr;
    std::vector<CompiledBand*> skipRepeat_; // group headers about to print anyway on the new page
    std::vector<CompiledBand*> pre_, post_;
    std::vector<Section> sections_;
};

} // namespace

ReportRenderer::ReportRenderer(const TRvProject& project, const TRaveReport& report)
    : project_(project), report_(report) {}

ReportRenderer::~ReportRenderer() = default;

std::shared_ptr<RenderedDocument> ReportRenderer::render() {
    RenderRun run(project_);
    run.onNewPage = onNewPage;

    for (auto& layoutPtr : report_.pages()) {
        const TRavePage* layout = layoutPtr.get();
        // Compile the bands of every region and the page's own elements.
        std::vector<CompiledElement> pageElements;
        std::vector<const TRaveRegion*> regions;
        // The page's own data texts and calcs with no view fall back to the first data band of
        // this layout.
        const TRaveDataBand* firstData = RenderRun::firstDataBand(layout);
        const TRaveDataView* pageView = firstData ? firstData->DataView : nullptr;
        for (auto& child : layout->children()) {
            if (child->kind() == ElementKind::Region) {
                if (!child->Visible)
                    continue;
                regions.push_back(static_cast<const TRaveRegion*>(child.get()));
                for (auto& band : child->children())
                    run.compileBand(static_cast<const TRaveBand*>(band.get()));
            } else {
                pageElements.push_back(run.compile(child.get(), pageView));
            }
        }
        // Each calc is linked to the compiled band of its controller. The find prevents duplicate
        // links, because calcs from earlier layouts are visited again on each layout.
        for (size_t i = 0; i < run.calcs.size(); ++i)
            if (CompiledBand* b = run.bandOf(run.calcs[i].controller))
                if (std::find(b->controlledCalcs.begin(), b->controlledCalcs.end(), static_cast<int>(i)) ==
                    b->controlledCalcs.end())
                    b->controlledCalcs.push_back(static_cast<int>(i));
        for (const CompiledElement& ce : pageElements) {
            // Bands showing a view that a page element needs start recording the first row of each
            // page.
            if (ce.hasExpr && ce.view && ce.expr.usesFields())
                for (auto& [band, cb] : run.bands)
                    if (cb->view == ce.view)
                        cb->wantsFirstRow = true;
        }

        const int firstPage = static_cast<int>(run.pages.size());
        run.ensurePage(firstPage, layout);
        int used = 1;
        // Each region flows independently from the same first page. The layout then fills as many
        // pages as its longest region.
        for (const TRaveRegion* region : regions) {
            RegionFlow flow(run, layout, region, firstPage);
            flow.prepare();
            used = std::max(used, flow.run());
        }
        // The page's own elements, on every page this layout filled.
        for (int p = firstPage; p < firstPage + used; ++p) {
            PageBuild& pb = run.pages[static_cast<size_t>(p)];
            std::vector<PageItem> items;
            for (const CompiledElement& ce : pageElements) {
                if (ce.calc >= 0) {
                    auto it = pb.calcValues.find(ce.calc);
                    // emitElement reads calcs[].sum, so the sum stored for this page is put back
                    // before the page element is emitted.
                    run.calcs[static_cast<size_t>(ce.calc)].sum = it == pb.calcValues.end() ? 0 : it->second;
                }
                const std::vector<QVariant>* row = nullptr;
                if (ce.view) {
                    auto it = pb.firstRows.find(ce.view);
                    if (it != pb.firstRows.end())
                        row = &it->second;
                }
                run.emitElement(ce, 0, 0, items, pb.hasTotalPages, p + 1, row);
            }
            // Page elements go before the band items in the item list.
            items.insert(items.end(), std::make_move_iterator(pb.items.begin()),
                         std::make_move_iterator(pb.items.end()));
            pb.items = std::move(items);
        }
    }

    RenderedDocument& doc = *run.doc;
    doc.pages.reserve(run.pages.size());
    // Every page gets the count of the whole document, across all layouts, in place of the
    // placeholder. Only pages flagged as using it are scanned.
    const QString total = QString::number(run.pages.size());
    for (PageBuild& pb : run.pages) {
        RenderedPage page;
        page.width = pb.layout->PageWidth;
        page.height = pb.layout->PageHeight;
        page.paperSize = pb.layout->PaperSize;
        page.wasteFit = pb.layout->WasteFit;
        page.items = std::move(pb.items);
        if (pb.hasTotalPages)
            for (PageItem& item : page.items)
                if (item.type == PageItem::Type::Text && item.text.contains(QChar(kTotalPagesMark)))
                    item.text.replace(QChar(kTotalPagesMark), total);
        doc.pages.push_back(std::move(page));
    }
    return run.doc;
}

} // namespace merleg
