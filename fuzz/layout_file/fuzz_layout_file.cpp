// Arbitrary bytes as a layout file: reading must fail cleanly or give a project that is written and read back
// unchanged.
#include "base/win1250.h"
#include "reports/layout_file.h"
#include "reports/report_file.h"
#include "reports/report_project.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace merleg;
    const QString text = DecodeTextFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TRvProject first;
    try {
        LoadLayoutText(text, first, QStringLiteral("fuzz.rav"));
    } catch (const ReportError&) {
        if (!first.reports().empty() || !first.dataViews().empty())
            std::abort(); // a refused file must leave nothing half read behind
        return 0;
    }
    // What was read is written; what is written must read back as the same layout.
    QString saved;
    try {
        saved = SaveLayoutText(first);
    } catch (const ReportError&) {
        std::abort();
    }
    TRvProject second;
    try {
        LoadLayoutText(saved, second, QStringLiteral("saved.rav"));
    } catch (const ReportError&) {
        std::abort();
    }
    if (SaveLayoutText(second) != saved)
        std::abort();
    return 0;
}
