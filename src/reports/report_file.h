// Writing an export or layout file whole: the old file stays until the new one is complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace merleg {

// Throws ReportError naming the path when the file cannot be written.
void WriteReportFile(const QString& path, const QByteArray& bytes);

} // namespace merleg
