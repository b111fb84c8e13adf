// Camera snapshots of a weighing: the trigger line goes up when the measurement starts, the pictures the camera
// program drops into the source folder are moved into the picture store, and their names go to the ticket.
#pragma once

#include "scale/scale_module.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace merleg {

class IniFile;
class Timer;

struct SnapshotSettings {
    bool enabled = false; // img1
    QString source;       // img1.src: where the camera program writes
    QString store;        // img1.tar: the picture store
    QString mask = QStringLiteral("*.*");
    int count = 1;        // img1.kepszam: pictures after which collection ends
    int waitMs = 1000;    // img1.vartido: collection ends this long after the measurement start anyway
    int cycleMs = 300;    // img1.ciklus: between two looks into the source folder
    QStringList problems; // refused values, each naming its key
};

SnapshotSettings LoadSnapshotSettings(const IniFile& ini, const QString& section);

// The name a picture is stored under in a ticket: its path with the store folder in front removed, so it
// begins with a separator unless the store was given with one at its end.
QString SnapshotStoredName(const QString& store, const QString& path);
// The file of a stored name; names written on another system may use "\" or "/".
QString SnapshotFilePath(const QString& store, const QString& storedName);
// The names of a ticket's snapshot list ("," between names); empty names are skipped.
QStringList SnapshotNameList(const QString& list);
// A file or folder name the ticket can hold: characters Windows-1250 lacks, separators of the name list and
// control characters become "_".
QString SafeSnapshotName(const QString& name);

class SnapshotCollector : public MeasurementHook {
public:
    explicit SnapshotCollector(Tserial& scale);
    ~SnapshotCollector() override;
    SnapshotCollector(const SnapshotCollector&) = delete;
    SnapshotCollector& operator=(const SnapshotCollector&) = delete;

    void LoadSettings(const IniFile& ini, const QString& section);
    void SetSettings(const SnapshotSettings& settings);
    const SnapshotSettings& Settings() const { return settings_; }
    bool Enabled() const { return settings_.enabled; }

    // Collection of the last measurement still runs: a new one must wait.
    bool Busy() const;
    // The names collected by the last measurement, "," between them.
    const QString& Names() const { return names_; }

    // Where problems with folders and files are written (the program's log when not set).
    void SetLog(std::function<void(const QString&)> log) { log_ = std::move(log); }

    void MeasurementStarted(const QDateTime& start) override;
    void MeasurementFinished() override;
    // One look into the source folder (the imgTimer step).
    void imgTimerTimer();

private:
    void Step();
    void ClearSource();
    // Moves the settled pictures of one folder (and its subfolders) and returns their stored names.
    QStringList MoveFolder(const QString& sourceDir, const QString& storeDir, int depth);
    bool MovePicture(const QString& path, const QString& storeDir, QString* storedName);
    void StoreFailed(const QString& path, const QString& reason);
    void Finish(bool timedOut);
    void SetTrigger(bool on);
    qint64 Elapsed() const;
    // Written once per weighing for each distinct text.
    void LogOnce(const QString& text);
    void Log(const QString& text);

    Tserial& scale_;
    SnapshotSettings settings_;
    std::unique_ptr<Timer> imgTimer_;
    Tserial::WaitSignal endWait_;
    qint64 startMs_ = 0;
    QString names_;
    int collected_ = 0;
    // Sizes seen at the previous look: a picture is moved once its size held still between two looks.
    QHash<QString, qint64> sizes_;
    // Pictures that could not be stored stay in the source folder and are left alone from then on.
    QSet<QString> kept_;
    QSet<QString> logged_;
    bool failureShown_ = false;
    bool inStep_ = false;
    QString pendingFailure_; // shown when the step is over
    std::function<void(const QString&)> log_;
};

} // namespace merleg
