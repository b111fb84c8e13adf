// Arbitrary bytes as a snapshot file (".ndr"): reading must refuse what is not an intact snapshot with its own
// error, and what it accepts must save and reopen identically and go through every consumer of a reopened
// snapshot (the painter of the preview, printer and PDF, the text and RTF exports) without harm.
// The first byte chooses what the rest is: the whole file, or the pages only, which the target then packs into
// a file, so that the fuzzer can work on the pages behind the compression.
#include "reports/page_painter.h"
#include "reports/rendered_document.h"
#include "reports/report_file.h"
#include "reports/rtf_export.h"
#include "reports/snapshot_file.h"
#include "reports/text_export.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace merleg;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// What SnapshotBytes writes in front of the compressed pages.
QByteArray packed(const QByteArray& pages) {
    const QByteArray compressed = qCompress(pages);
    QByteArray out("MERLEG-NDR\n");
    QDataStream header(&out, QIODevice::Append);
    header.setVersion(QDataStream::Qt_6_4);
    header << quint32(1) << static_cast<quint32>(compressed.size());
    return out + compressed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run and never destroyed: tearing down the font engines at exit is Qt's business, and
    // what it leaves behind there is no finding of ours.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QByteArray file = (data[0] & 1) ? packed(rest) : rest;
    RenderedDocument doc;
    try {
        doc = SnapshotFromBytes(file, QStringLiteral("fuzz.ndr"));
    } catch (const ReportError& e) {
        check(e.message().contains(QLatin1String("fuzz.ndr")));
        return 0;
    }
    // Saved again, it reads back the same.
    const QByteArray saved = SnapshotBytes(doc);
    RenderedDocument back;
    try {
        back = SnapshotFromBytes(saved, QStringLiteral("saved.ndr"));
    } catch (const ReportError&) {
        std::abort();
    }
    check(back == doc);
    check(SnapshotBytes(back) == saved);

    // The consumers of a reopened snapshot.
    const QString text = RenderText(doc);
    check(text.count(QLatin1Char('\f')) == std::max(doc.pageCount() - 1, 0));
    const QByteArray rtf = RenderRtf(doc);
    check(rtf.startsWith("{\\rtf1") && rtf.endsWith("}\n"));
    QImage sheet(120, 170, QImage::Format_RGB32);
    PagePainter painter(doc, 12, &sheet);
    for (int page = 0; page < doc.pageCount() && page < 4; ++page) {
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        painter.paint(p, page);
    }
    // The font cache trims itself on a timer; without an event loop it would only grow.
    QCoreApplication::processEvents();
    return 0;
}
