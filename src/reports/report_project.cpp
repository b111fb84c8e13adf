// The report project: life cycle, look-up and creation of elements, parameters and running reports.
#include "reports/report_project.h"

#include "reports/layout_file.h"
#include "reports/rendered_document.h"
#include "reports/report_renderer.h"
#include "reports/report_system.h"

#include <QFileInfo>

namespace merleg {

TRvProject::TRvProject() = default;

TRvProject::~TRvProject() {
    DiscardLayout();
}

// ActiveReport is cleared first because it points into reports_. Registered program connections
// and parameters are not touched here.
void TRvProject::DiscardLayout() {
    ActiveReport = nullptr;
    reports_.clear();
    views_.clear();
    connections_.clear();
}

void TRvProject::New() {
    DiscardLayout();
    TRaveReport* report = AddReport(QStringLiteral("Report1"));
    report->addPage(QStringLiteral("Page1"));
    ActiveReport = report;
    open_ = true;
}

// open_ is cleared before loading. A missing file, or a LoadLayoutFile that throws, therefore
// leaves the project closed and without any layout.
void TRvProject::Open() {
    DiscardLayout();
    open_ = false;
    if (!QFileInfo(ProjectFile).isFile())
        throw ReportError(QStringLiteral("The report file %1 does not exist").arg(ProjectFile));
    LoadLayoutFile(ProjectFile, *this);
    open_ = true;
}

void TRvProject::Close() {
    DiscardLayout();
    params_.clear();
    open_ = false;
}

// Splits at the first dot, so "merlegjegy.Page1" looks up report "merlegjegy" and then element
// "Page1". Any further dots stay in the element name. No dot, or a leading dot, gives null.
TRaveComponent* TRvProject::FindRaveComponent(const QString& fullName) const {
    const int dot = fullName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return nullptr;
    const TRaveReport* report = FindReport(fullName.left(dot));
    if (!report)
        return nullptr;
    return report->findElement(fullName.mid(dot + 1));
}

TRaveComponent* TRvProject::FindOnPage(const TRavePage* page, const QString& name) {
    if (!page)
        return nullptr;
    // The cast is needed because findByName is non-const. The page itself matches if the name is
    // its own.
    return const_cast<TRavePage*>(page)->findByName(name);
}

// Throws when parent is null. addChild also throws when the parent's kind cannot hold this kind,
// and in that case the new element is destroyed.
TRaveComponent* TRvProject::CreateElement(ElementKind kind, const QString& name, TRaveComponent* parent) {
    if (!parent)
        throw ReportError(QStringLiteral("No parent for the new element %1").arg(name));
    auto element = MakeElement(kind);
    element->Name = name;
    return parent->addChild(std::move(element));
}

ReportDataConnection* TRvProject::CreateDataConnection(const QString& name, std::unique_ptr<ReportDataSource> source) {
    connections_.push_back(std::make_unique<ReportDataConnection>(name, std::move(source)));
    return connections_.back().get();
}

// A null connection gives a view with an empty connection name and no fields. A view created this
// way already has its connection pointer, so the renderer does not look it up by name.
TRaveDataView* TRvProject::CreateDataView(const QString& name, ReportDataConnection* connection) {
    TRaveDataView* view = AddDataView(name, connection ? connection->Name : QString());
    view->connection = connection;
    if (connection && connection->source())
        view->fields = connection->source()->fieldNames();
    return view;
}

TRaveDataView* TRvProject::AddDataView(const QString& name, const QString& connectionName) {
    auto view = std::make_unique<TRaveDataView>();
    view->Name = name;
    view->ConnectionName = connectionName;
    views_.push_back(std::move(view));
    return views_.back().get();
}

TRaveDataView* TRvProject::FindDataView(const QString& name) const {
    for (auto& v : views_)
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

// Removes the first earlier registration of the name (compared without regard to case), so
// registering a name twice keeps only the latest source. A null source only removes.
void TRvProject::RegisterDataConnection(const QString& name, ReportDataSource* source) {
    for (auto it = programConnections_.begin(); it != programConnections_.end(); ++it) {
        if ((*it)->Name.compare(name, Qt::CaseInsensitive) == 0) {
            programConnections_.erase(it);
            break;
        }
    }
    if (source)
        programConnections_.push_back(std::make_unique<ReportDataConnection>(name, source));
}

// The project's own connections are searched before the program's, so a connection made with
// CreateDataConnection hides a program source of the same name.
ReportDataConnection* TRvProject::FindDataConnection(const QString& name) const {
    for (auto& c : connections_)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    for (auto& c : programConnections_)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void TRvProject::SetParam(const QString& name, const QString& value) {
    // Names are stored in lower case so that GetParam and Param.name terms match without regard to
    // case. Setting an existing name replaces its value.
    params_.insert(name.toLower(), value);
}

QString TRvProject::GetParam(const QString& name) const {
    return params_.value(name.toLower());
}

TRaveReport* TRvProject::AddReport(const QString& name) {
    reports_.push_back(std::make_unique<TRaveReport>(name));
    return reports_.back().get();
}

TRaveReport* TRvProject::FindReport(const QString& name) const {
    for (auto& r : reports_)
        if (r->Name.compare(name, Qt::CaseInsensitive) == 0)
            return r.get();
    return nullptr;
}

// With a status object, begin and end always bracket the run, even when rendering throws. Each new
// page steps the status with "%p" replaced by the page number counted from 1, so "Page %p" shows
// "Page 3". The text is copied into the callback.
std::shared_ptr<RenderedDocument> TRvProject::Render(const TRaveReport& report, ReportSystem* system) const {
    ReportRenderer renderer(*this, report);
    if (system && system->status) {
        ReportStatus* status = system->status;
        const QString text = system->StatusTextGenerate;
        status->begin(system->StatusTitle);
        renderer.onNewPage = [status, text](int page) {
            status->step(QString(text).replace(QLatin1String("%p"), QString::number(page)));
        };
        try {
            auto doc = renderer.render();
            status->end();
            return doc;
        } catch (...) {
            status->end();
            throw;
        }
    }
    return renderer.render();
}

std::shared_ptr<RenderedDocument> TRvProject::Execute(ReportSystem& system) {
    if (!ActiveReport)
        throw ReportError(QStringLiteral("The report project %1 has no report to run").arg(ProjectFile));
    auto doc = Render(*ActiveReport, &system);
    // The title is set only after rendering succeeded. A missing previewer just returns the pages.
    doc->title = system.JobTitle;
    if (system.previewer)
        system.previewer->ShowPreview(doc, system);
    return doc;
}

std::shared_ptr<RenderedDocument> TRvProject::ExecuteReport(const QString& name, ReportSystem& system) {
    TRaveReport* report = FindReport(name);
    if (!report)
        throw ReportError(QStringLiteral("The report %1 does not exist").arg(name));
    // ActiveReport stays switched to this report after the call, even when rendering throws.
    ActiveReport = report;
    return Execute(system);
}

} // namespace merleg
