// Snapshot files (".ndr"): the rendered pages of a run, saved so they can be reopened, viewed and
// printed later exactly as they were.
#pragma once

#include <QByteArray>
#include <QString>

namespace merleg {

class RenderedDocument;

QByteArray SnapshotBytes(const RenderedDocument& document);
// Throws ReportError for anything that is not an intact snapshot.
RenderedDocument SnapshotFromBytes(const QByteArray& bytes, const QString& sourceName);

void SaveSnapshot(const RenderedDocument& document, const QString& path);
RenderedDocument LoadSnapshot(const QString& path);

} // namespace merleg
