// The output settings shared by every report run, with the fixed texts they start from.
#include "reports/report_system.h"

namespace merleg {

ReportSystem::ReportSystem()
    : JobTitle(QStringLiteral("Mérleg nyomtatás")), PreviewTitle(QStringLiteral("nyomtatás előnézet - Report Preview")),
      StatusTitle(QStringLiteral("Report Status")), StatusTextGenerate(QStringLiteral("Generating page %p")),
      StatusTextPrint(QStringLiteral("Printing page %p")) {}

} // namespace merleg
