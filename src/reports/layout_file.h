// Layout files (".rav"): the readable text form of a report project, read by "Open project" and written
// by the layout tools. The format is described in docs/report-layouts.md.
#pragma once

#include <QString>

namespace merleg {

class TRvProject;

inline constexpr const char* kLayoutFileHeader = "merleg-report-layout 1";

// Replaces the project's reports and data views by those of the file. Fails with a ReportError naming
// the path (and the line for a malformed file).
void LoadLayoutFile(const QString& path, TRvProject& project);
void LoadLayoutText(const QString& text, TRvProject& project, const QString& sourceName);

// The project's reports and data views in the layout format (parameters are not part of a layout).
QString SaveLayoutText(const TRvProject& project);
void SaveLayoutFile(const TRvProject& project, const QString& path);

} // namespace merleg
