// Saving rendered pages (PDF, RTF, text, the snapshot of a run) when the disk runs full: the failure is told
// with the system's reason, no piece of the new file stays, and a file of that name from before is kept whole.
#include "reports/pdf_export.h"
#include "reports/rendered_document.h"
#include "reports/report_model.h"
#include "reports/rtf_export.h"
#include "reports/snapshot_file.h"
#include "reports/text_export.h"
#include "support/failing_file.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace merleg {
namespace {

RenderedDocument TicketPage() {
    RenderedDocument doc;
    doc.title = QStringLiteral("Mérlegjegy 24/15");
    doc.fontIndex(ReportFont{QStringLiteral("Tahoma"), 9, 0});
    RenderedPage page;
    page.paperSize = 9;
    for (int row = 0; row < 40; ++row) {
        PageItem item;
        item.x = 0.5;
        item.y = 0.5 + row * 0.25;
        item.text = QStringLiteral("Bruttó: %1 kg, tára: 15 000 kg, nettó: %2 kg").arg(41250 + row).arg(26250 + row);
        page.items.push_back(item);
    }
    doc.pages = {page, page};
    return doc;
}

struct WriterCase {
    const char* name;
    const char* fileName;
    std::function<void(const RenderedDocument&, const QString&)> write;
    QByteArray marker; // what a whole file of the kind holds
};
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportFileOnAFullDisk : public ::testing::TestWithParam<WriterCase> {};

TEST_P(ReportFileOnAFullDisk, IsToldAndTheFileFromBeforeStaysWhole) {
    const WriterCase& c = GetParam();
    test::TempDir dir;
    const QString path = dir.file(QString::fromLatin1(c.fileName));
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("the file saved yesterday");
    }
    const RenderedDocument doc = TicketPage();
    QString told;
    {
        test::DiskFullScope full(256);
        try {
            c.write(doc, path);
        } catch (const ReportError& e) {
            told = QString::fromUtf8(e.what());
        }
    }
    EXPECT_TRUE(told.contains(QStringLiteral("No space left on device"))) << told.toStdString();
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.fileName)});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the file saved yesterday"));
    kept.close();

    // With room again the same call replaces it with a whole file.
    c.write(doc, path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains(c.marker));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportFileOnAFullDisk,
                         ::testing::Values(WriterCase{"Pdf", "jegy.pdf", ExportPdf, QByteArray("%PDF-")},
                                           WriterCase{"Rtf", "jegy.rtf", ExportRtf, QByteArray("{\\rtf1")},
                                           WriterCase{"Text", "jegy.txt", ExportText, QByteArray("Brutt")},
                                           WriterCase{"Snapshot", "jegy.ndr", SaveSnapshot, QByteArray("MERLEG-NDR")}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace merleg
