// Camera snapshots of a weighing.
#include "scale/snapshot_collector.h"

#include "base/clock.h"
#include "base/file_mover.h"
#include "base/ini_file.h"
#include "base/program_logs.h"
#include "base/win1250.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "scale/scale_ui.h"
#include "scale/settings_value.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace merleg {
namespace {

// Subfolders deeper than this are not followed (a link loop, or a camera gone wild).
constexpr int kMaxDepth = 16;
// Taken names tried before a picture is given up: name_(1) .. name_(kMaxSuffix).
constexpr int kMaxSuffix = 100000;

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString withoutTrailingSeparators(QString path) {
    while (path.size() > 1 && isSeparator(path.back()))
        path.chop(1);
    return path;
}

QString joinPath(const QString& dir, const QString& name) {
    return dir.isEmpty() || isSeparator(dir.back()) ? dir + name : dir + QLatin1Char('/') + name;
}

// A picture as it lies in the folder: a camera that writes the same name again makes a new picture.
QString pictureKey(const QFileInfo& file) {
    return QStringLiteral("%1|%2|%3")
        .arg(file.filePath())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch());
}

// name.ext -> name_(n).ext; a name without extension gets the number at its end.
QString numberedName(const QString& fileName, int n) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("_(%1)").arg(n);
    if (dot <= 0)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

} // namespace

SnapshotSettings LoadSnapshotSettings(const IniFile& ini, const QString& section) {
    SnapshotSettings s;
    s.enabled = ini.value(section, QStringLiteral("img1"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    // Folder names keep their case: the file system may care.
    s.source = ini.value(section, QStringLiteral("img1.src")).trimmed();
    s.store = ini.value(section, QStringLiteral("img1.tar")).trimmed();
    s.mask = ini.value(section, QStringLiteral("img1.mask"), QStringLiteral("*.*")).trimmed();
    if (s.mask.isEmpty())
        s.mask = QStringLiteral("*.*");
    s.count = SettingsIntValue(ini, section, QStringLiteral("img1.kepszam"), 1, 1, 1000, s.problems);
    s.waitMs = SettingsIntValue(ini, section, QStringLiteral("img1.vartido"), 1000, 0, 3600000, s.problems);
    // A look every millisecond would keep the thread busy with the folder; 10 ms is plenty for any camera.
    s.cycleMs = SettingsIntValue(ini, section, QStringLiteral("img1.ciklus"), 300, 10, 3600000, s.problems);
    return s;
}

QString SnapshotStoredName(const QString& store, const QString& path) {
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    QString name = path.startsWith(store, cs) ? path.mid(store.size()) : path;
    return QDir::toNativeSeparators(name);
}

QString SnapshotFilePath(const QString& store, const QString& storedName) {
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    const QString root = withoutTrailingSeparators(QDir::fromNativeSeparators(store));
    if (root.isEmpty())
        return name;
    return root.endsWith(QLatin1Char('/')) ? root + name : root + QLatin1Char('/') + name;
}

QStringList SnapshotNameList(const QString& list) {
    QStringList names;
    for (const QString& n : list.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return names;
}

QString SafeSnapshotName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A character outside the basic plane comes as two halves: one "_" for the pair.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            safe += QLatin1Char('_');
            ++i;
            continue;
        }
        const bool bad = c.unicode() < 32 || c == QLatin1Char(',') || isSeparator(c) || !FitsWin1250(QString(c));
        safe += bad ? QLatin1Char('_') : c;
    }
    return safe;
}

SnapshotCollector::SnapshotCollector(Tserial& scale) : scale_(scale), imgTimer_(scale.clock().createTimer()) {
    imgTimer_->setSingleShot(false);
    imgTimer_->onTimeout([this] { imgTimerTimer(); });
}

SnapshotCollector::~SnapshotCollector() {
    imgTimer_->stop();
}

void SnapshotCollector::LoadSettings(const IniFile& ini, const QString& section) {
    SetSettings(LoadSnapshotSettings(ini, section));
}

void SnapshotCollector::SetSettings(const SnapshotSettings& settings) {
    settings_ = settings;
    for (const QString& problem : std::as_const(settings_.problems))
        Log(problem);
}

bool SnapshotCollector::Busy() const {
    return imgTimer_->isActive();
}

qint64 SnapshotCollector::Elapsed() const {
    return scale_.clock().monotonicMs() - startMs_;
}

void SnapshotCollector::Log(const QString& text) {
    if (log_)
        log_(text);
    else
        WriteStartupLog(QStringLiteral("img: ") + text);
    scale_.LogLine(QStringLiteral("img!") + text);
}

void SnapshotCollector::LogOnce(const QString& text) {
    if (logged_.contains(text))
        return;
    logged_.insert(text);
    Log(text);
}

void SnapshotCollector::SetTrigger(bool on) {
    // A port that cannot drive the line does not stop the weighing; the camera may be triggered otherwise.
    try {
        scale_.SetSignal(scale_.Settings().cameraTrigger, on);
    } catch (const SerialPortError& e) {
        LogOnce(QStringLiteral("the camera trigger cannot be set: %1").arg(QString::fromStdString(e.what())));
    }
}

void SnapshotCollector::MeasurementStarted(const QDateTime&) {
    if (!settings_.enabled)
        return;
    startMs_ = scale_.clock().monotonicMs();
    logged_.clear();
    sizes_.clear();
    failureShown_ = false;
    ClearSource();
    SetTrigger(true);
    names_.clear();
    collected_ = 0;
    endWait_.value = 0;
    imgTimer_->start(settings_.cycleMs);
}

void SnapshotCollector::MeasurementFinished() {
    if (!settings_.enabled || !imgTimer_->isActive())
        return;
    const qint64 left = settings_.waitMs - Elapsed();
    if (left > 0)
        scale_.WaitForSignal(endWait_, static_cast<int>(left));
    // The names go to the ticket now: a picture moved after this would be stored but belong to no ticket.
    if (imgTimer_->isActive() && Elapsed() >= settings_.waitMs)
        Finish(true);
}

void SnapshotCollector::ClearSource() {
    if (settings_.source.isEmpty()) {
        LogOnce(QStringLiteral("no source folder is set (img1.src)"));
        return;
    }
    const QFileInfo root(settings_.source);
    if (!root.isDir() || !root.isReadable()) {
        LogOnce(QStringLiteral("the source folder %1 does not exist or cannot be read").arg(settings_.source));
        return;
    }
    // Pictures left from an earlier weighing are never attached to this one.
    QDirIterator it(settings_.source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (kept_.contains(pictureKey(info)) || !info.isFile())
            continue;
        if (!info.isWritable())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (!QFile::remove(path))
            LogOnce(QStringLiteral("%1 cannot be deleted").arg(path));
    }
}

void SnapshotCollector::imgTimerTimer() {
    // A message shown from a step keeps events running; a look that starts meanwhile would move the files
    // this one is still going through.
    if (!imgTimer_->isActive() || inStep_)
        return;
    inStep_ = true;
    Step();
    inStep_ = false;
    if (!pendingFailure_.isEmpty()) {
        const QString text = pendingFailure_;
        pendingFailure_.clear();
        if (ScaleUi* ui = scale_.Ui())
            ui->ShowMessage(text);
    }
}

void SnapshotCollector::Step() {
    QStringList moved;
    if (settings_.source.isEmpty() || !QFileInfo(settings_.source).isDir()) {
        LogOnce(QStringLiteral("the source folder %1 does not exist or cannot be read").arg(settings_.source));
    } else {
        moved = MoveFolder(settings_.source, settings_.store, 0);
    }
    const QString list = moved.join(QLatin1Char(','));
    scale_.LogLine(QStringLiteral("img=") + list + QLatin1Char('|'));
    if (!moved.isEmpty()) {
        SetTrigger(false);
        names_ = names_.isEmpty() ? list : names_ + QLatin1Char(',') + list;
        collected_ += static_cast<int>(moved.size());
        if (collected_ >= settings_.count) {
            Finish(false);
            return;
        }
    }
    if (Elapsed() > settings_.waitMs)
        Finish(true);
}

void SnapshotCollector::Finish(bool timedOut) {
    SetTrigger(false);
    imgTimer_->stop();
    endWait_.value = 1;
    if (timedOut && collected_ == 0) {
        if (ScaleUi* ui = scale_.Ui())
            ui->ShowMessage(Message(QStringLiteral("meres.noimg")));
    }
}

QStringList SnapshotCollector::MoveFolder(const QString& sourceDir, const QString& storeDir, int depth) {
    QStringList stored;
    QDir dir(sourceDir);
    if (!dir.isReadable()) {
        LogOnce(QStringLiteral("the source folder %1 does not exist or cannot be read").arg(sourceDir));
        return stored;
    }
    // Sorted by name, so that a burst of numbered pictures keeps its order in the ticket.
    // "*.*" is the camera folder's "every file", names without an extension included.
    const QString mask = settings_.mask == QLatin1String("*.*") ? QStringLiteral("*") : settings_.mask;
    const QFileInfoList files = dir.entryInfoList(QStringList{mask}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString path = file.filePath();
        if (kept_.contains(pictureKey(file)))
            continue;
        // A picture the camera is still writing grows between looks; an empty one is not written yet.
        const qint64 size = file.size();
        const auto seen = sizes_.constFind(path);
        const bool settled = seen != sizes_.constEnd() && *seen == size && size > 0;
        sizes_[path] = size;
        if (!settled)
            continue;
        QString name;
        if (MovePicture(path, storeDir, &name)) {
            sizes_.remove(path);
            stored << name;
        }
    }
    if (depth >= kMaxDepth)
        return stored;
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& folder : folders) {
        const QString safe = SafeSnapshotName(folder.fileName());
        if (safe != folder.fileName())
            LogOnce(QStringLiteral("folder %1 is stored as %2").arg(folder.filePath(), safe));
        stored += MoveFolder(folder.filePath(), joinPath(storeDir, safe), depth + 1);
    }
    return stored;
}

bool SnapshotCollector::MovePicture(const QString& path, const QString& storeDir, QString* storedName) {
    const QString storeRoot = settings_.store;
    if (storeRoot.isEmpty() || !QFileInfo(storeRoot).isDir()) {
        StoreFailed(path, QStringLiteral("the picture store %1 does not exist (img1.tar)").arg(storeRoot));
        return false;
    }
    // The store itself must be there (a share may be offline); its subfolders are made as needed.
    if (!QDir().mkpath(storeDir)) {
        StoreFailed(path, QStringLiteral("the folder %1 cannot be made").arg(storeDir));
        return false;
    }
    const QString original = QFileInfo(path).fileName();
    const QString safe = SafeSnapshotName(original);
    for (int n = 0; n <= kMaxSuffix; ++n) {
        const QString target = joinPath(storeDir, n == 0 ? safe : numberedName(safe, n));
        QString error;
        switch (MoveFileSafely(path, target, &error)) {
        case MoveOutcome::TargetExists:
            continue;
        case MoveOutcome::Failed:
            StoreFailed(path, error);
            return false;
        case MoveOutcome::Moved:
            if (!error.isEmpty()) {
                // Stored, but still in the source folder: it must not be stored again at the next look.
                kept_.insert(pictureKey(QFileInfo(path)));
                Log(error);
            }
            if (safe != original)
                Log(QStringLiteral("%1 is stored as %2").arg(path, target));
            *storedName = SnapshotStoredName(storeRoot, target);
            return true;
        }
    }
    StoreFailed(path, QStringLiteral("no free name for %1 in %2").arg(safe, storeDir));
    return false;
}

void SnapshotCollector::StoreFailed(const QString& path, const QString& reason) {
    // The picture is never lost: it stays where the camera put it, and later weighings leave it alone.
    kept_.insert(pictureKey(QFileInfo(path)));
    Log(QStringLiteral("%1 stays in the source folder: %2").arg(path, reason));
    if (failureShown_)
        return;
    failureShown_ = true;
    pendingFailure_ = FormatText(Message(QStringLiteral("meres.imgtarolas")), {path, reason});
}

} // namespace merleg
