// Writing an export or layout file whole.
#include "reports/report_file.h"

#include "base/atomic_file.h"
#include "reports/report_model.h"

namespace merleg {

void WriteReportFile(const QString& path, const QByteArray& bytes) {
    // Through the program's own file layer, so that a full disk is told the same way for every file it writes.
    try {
        AtomicFile file(path);
        file.write(bytes);
        file.commit();
    } catch (const FileWriteError& e) {
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2").arg(path, e.reason()));
    }
}

} // namespace merleg
