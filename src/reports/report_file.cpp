// Writing an export or layout file whole.
#include "reports/report_file.h"

#include "reports/report_model.h"

#include <QSaveFile>

namespace merleg {

void WriteReportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
}

} // namespace merleg
