// The printing path (QPrinter) with a printer that writes PDF: every page arrives, a short ticket goes on
// A4 paper from the top, and pages that should fit the printable area are shrunk into it.
#include "ui/reports/printer_backend.h"

#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// Runs an external tool, waits up to 30 seconds and returns only its standard output as UTF-8. The
// exit status and stderr are ignored, so a tool that fails or is absent shows up as an empty
// string in the checks that follow.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Records only the texts passed to step. The test compares them with the expected per-page
// progress messages.
class CountingStatus : public ReportStatus {
public:
    void begin(const QString&) override {}
    void step(const QString& text) override { steps << text; }
    void end() override {}
    QStringList steps;
};

TEST(PrintingTest, TicketLayoutPrintsOnA4FromTheTop) {
    TRvProject project;
    project.SetParam(QStringLiteral("c_merlegjegy"), QStringLiteral("Mérlegjegy"));
    project.SetParam(QStringLiteral("id"), QStringLiteral("24/0015"));
    project.SetParam(QStringLiteral("partnernev"), QStringLiteral("Őszi Árpád Zrt."));
    project.SetParam(QStringLiteral("keszult"), QStringLiteral("Készült: 2024-03-05 14:07"));
    project.ProjectFile = QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts/rvmerlegjegy.rav");
    project.Open();
    auto doc = project.Render(*project.ActiveReport);
    // Pushing a copy of the first page makes a two-page document, so the test can check that each
    // page is printed and reported. The ticket text should therefore appear exactly twice.
    doc->pages.push_back(doc->pages.front());

    test::TempDir dir;
    // If MERLEG_KEEP_PRINT is set, the PDF goes to that path and stays for inspection. Otherwise
    // it lands in the temporary directory and is removed with it.
    const QString path = qEnvironmentVariableIsSet("MERLEG_KEEP_PRINT") ? qEnvironmentVariable("MERLEG_KEEP_PRINT")
                                                                        : dir.file(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CountingStatus status;
    // The test expects "%p" in the template to be replaced by the 1-based page number, once per
    // printed page.
    PrintDocument(*doc, printer, &status, QStringLiteral("Printing page %p"));
    EXPECT_EQ(status.steps, (QStringList{"Printing page 1", "Printing page 2"}));
    const QString info = Tool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
    // 595 x 842 points is the A4 sheet size as pdfinfo reports it; the spacing in both strings is
    // matched literally.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    const QString text = Tool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("Mérlegjegy 24/0015")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Őszi Árpád Zrt.")));
    // The ticket occupies the upper half of the sheet.
    const QString bbox =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // pdftotext -bbox gives each word a box measured down from the top of the page. The largest
    // yMax on page 1 is therefore the lowest text on the sheet.
    QRegularExpression yMax(QStringLiteral("yMax=\"([0-9.]+)\""));
    double lowest = 0;
    for (auto it = yMax.globalMatch(bbox); it.hasNext();)
        lowest = std::max(lowest, it.next().captured(1).toDouble());
    // The ticket must reach below 300 pt, so it is not empty or squeezed. It must also end above
    // 431 pt (842 / 2 in integer arithmetic is 421, plus 10 pt slack), so it stays in the upper
    // half.
    EXPECT_GT(lowest, 300);
    EXPECT_LT(lowest, 842 / 2 + 10);
}

} // namespace
} // namespace merleg
