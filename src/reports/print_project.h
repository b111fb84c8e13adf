// PrintProject: the one procedure through which every layout-file report runs (ticket, delivery note,
// lists, settlement sheet), with the preview size and copies remembered in the parameters.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>

namespace merleg {

class Clock;
class ParamStore;
class ReportSystem;
class TRvProject;

namespace fb {
class Statement;
}

// Stores a parameter for good (the row of TPAR and the cache).
class ParameterWriter {
public:
    virtual ~ParameterWriter() = default;
    virtual void SetParameter(const QString& key, const QString& value, const QString& def) = 0;
};

// Writes through the parameter store into the system database.
class DatabaseParameterWriter : public ParameterWriter {
public:
    DatabaseParameterWriter(ParamStore& store, fb::Statement& systemSql) : store_(store), sql_(systemSql) {}
    void SetParameter(const QString& key, const QString& value, const QString& def) override;

private:
    ParamStore& store_;
    fb::Statement& sql_;
};

// What a report run needs from the program.
struct PrintEnvironment {
    TRvProject& project;
    ReportSystem& system;
    const ParamStore& params;
    ParameterWriter& writer;
    Clock& clock;
    QString programFolder;
    // Mode 2: whether the list of that key prints on portrait pages.
    std::function<bool(const QString& listKey)> isPortraitList;
    // The adjustments of the opened project (mode 0: ticket page, mode 2: list columns).
    std::function<void(TRvProject& project, int mode, const QString& key)> RaveProjectBeallitasok;
};

// Stops the main window's inactivity refresh for the length of a print and starts it again, whatever happens.
class InactivityPause {
public:
    InactivityPause(const std::function<void()>& suspend, std::function<void()> resume) : resume_(std::move(resume)) {
        if (suspend)
            suspend();
    }
    ~InactivityPause() {
        if (resume_)
            resume_();
    }
    InactivityPause(const InactivityPause&) = delete;
    InactivityPause& operator=(const InactivityPause&) = delete;

private:
    std::function<void()> resume_;
};

inline constexpr const char* kRavePreviewDefault = "780|560|94";

// The layout file a run of this mode and key opens.
QString ProjectFilePath(const PrintEnvironment& env, int mode, const QString& key, const QString& defaultProject);
// Parameter "keszult": the made-at line of every report.
void SetStdRVParams(TRvProject& project, const QDateTime& now);
// Runs one layout-file report through the preview. Mode 0: ticket or delivery note (copies remembered),
// 1: fixed layouts, 2: the list of key. Errors end the run and reach the caller; the project is closed.
void PrintProject(PrintEnvironment& env, int mode, const QString& key, const QString& title,
                  const QString& defaultProject);

} // namespace merleg
