// The report project: reports loaded from a layout file or built in code, named string parameters,
// data connections and views, and running a report into rendered pages.
#pragma once

#include "reports/report_data.h"
#include "reports/report_model.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace merleg {

class RenderedDocument;
class ReportSystem;

class TRvProject {
public:
    TRvProject();
    ~TRvProject();
    TRvProject(const TRvProject&) = delete;
    TRvProject& operator=(const TRvProject&) = delete;

    // The layout file of Open.
    QString ProjectFile;

    // Discards the reports, data views and connections and makes report "Report1" with page "Page1".
    // Parameters stay.
    void New();
    // Loads ProjectFile; a missing or malformed file fails with an error naming the path. Parameters
    // set before stay in force.
    void Open();
    // Discards everything the project holds, parameters included.
    void Close();
    bool isOpen() const { return open_; }

    // "report.element", e.g. "merlegjegy.Page1"; null when either part does not exist.
    TRaveComponent* FindRaveComponent(const QString& fullName) const;
    // An element on a page by its own name; null when none.
    static TRaveComponent* FindOnPage(const TRavePage* page, const QString& name);

    // A new element of the kind as the last child of parent (a page, region or band).
    TRaveComponent* CreateElement(ElementKind kind, const QString& name, TRaveComponent* parent);
    template <class T> T* Create(const QString& name, TRaveComponent* parent);

    // A data connection owning the source, and a data view with one field per field of the source.
    ReportDataConnection* CreateDataConnection(const QString& name, std::unique_ptr<ReportDataSource> source);
    TRaveDataView* CreateDataView(const QString& name, ReportDataConnection* connection);
    // A data view without a connection yet (layout files); it is attached by name when a report runs.
    TRaveDataView* AddDataView(const QString& name, const QString& connectionName);
    TRaveDataView* FindDataView(const QString& name) const;
    const std::vector<std::unique_ptr<TRaveDataView>>& dataViews() const { return views_; }
    // Sources of the program (such as the weighing list) that layout files name; they outlive New and
    // Close. A null source removes the name.
    void RegisterDataConnection(const QString& name, ReportDataSource* source);
    ReportDataConnection* FindDataConnection(const QString& name) const;

    void SetParam(const QString& name, const QString& value);
    QString GetParam(const QString& name) const;
    void ClearParams() { params_.clear(); }
    const QHash<QString, QString>& params() const { return params_; } // names in lower case

    TRaveReport* AddReport(const QString& name);
    TRaveReport* FindReport(const QString& name) const;
    const std::vector<std::unique_ptr<TRaveReport>>& reports() const { return reports_; }
    TRaveReport* ActiveReport = nullptr;

    // Renders the report into pages without showing them (exports, tests, benchmarks).
    std::shared_ptr<RenderedDocument> Render(const TRaveReport& report, ReportSystem* system = nullptr) const;
    // Renders the active report and shows it in the system's previewer; returns the pages.
    std::shared_ptr<RenderedDocument> Execute(ReportSystem& system);
    // The same with the report of that name; a missing report is an error.
    std::shared_ptr<RenderedDocument> ExecuteReport(const QString& name, ReportSystem& system);

    // Discards reports, data views and connections, keeping parameters and the program's sources.
    void DiscardLayout();

private:
    std::vector<std::unique_ptr<TRaveReport>> reports_;
    std::vector<std::unique_ptr<TRaveDataView>> views_;
    std::vector<std::unique_ptr<ReportDataConnection>> connections_;
    std::vector<std::unique_ptr<ReportDataConnection>> programConnections_;
    QHash<QString, QString> params_;
    bool open_ = false;
};

template <class T> T* TRvProject::Create(const QString& name, TRaveComponent* parent) {
    auto element = std::make_unique<T>();
    element->Name = name;
    if (!parent)
        throw ReportError(QStringLiteral("No parent for the new element %1").arg(name));
    return static_cast<T*>(parent->addChild(std::move(element)));
}

} // namespace merleg
