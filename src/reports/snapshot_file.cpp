// Snapshot files: a short header, then the pages as a compressed QDataStream.
#include "reports/snapshot_file.h"
#include "reports/report_file.h"

#include "reports/rendered_document.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace merleg {
namespace {

const QByteArray kMagic("MERLEG-NDR\n");
constexpr quint32 kVersion = 1;
// Limits that no real report reaches; a damaged file must not make the reader allocate without end.
constexpr quint32 kMaxPages = 100000;
constexpr quint32 kMaxItems = 1000000;
constexpr quint32 kMaxTable = 65535;
// Pages and positions in inches, font sizes in points: far beyond any layout, yet small enough that the
// painter and the text export, which lay positions out on a character grid, stay within bounds.
constexpr double kMaxInches = 1000;
constexpr double kMaxPoints = 1000;
// Deflate cannot shrink data more than about 1032 to 1: a larger declared size is a damaged or forged file,
// and must not make the reader allocate it.
constexpr qint64 kMaxDeflateRatio = 1032;

void WritePayload(QDataStream& s, const RenderedDocument& doc) {
    s << doc.title;
    s << static_cast<quint32>(doc.fonts.size());
    for (const ReportFont& f : doc.fonts)
        s << f.Name << f.Size << static_cast<qint32>(f.Style);
    s << static_cast<quint32>(doc.images.size());
    for (const RenderedImage& img : doc.images)
        s << img.data;
    s << static_cast<quint32>(doc.pages.size());
    for (const RenderedPage& p : doc.pages) {
        s << p.width << p.height << static_cast<qint32>(p.paperSize) << p.wasteFit;
        s << static_cast<quint32>(p.items.size());
        for (const PageItem& it : p.items) {
            s << static_cast<quint8>(it.type) << it.justify << it.lineStyle << it.font << it.image << it.x << it.y
              << it.w << it.h << it.text;
        }
    }
}

class PayloadReader {
public:
    PayloadReader(QDataStream& s, const QString& source) : s_(s), source_(source) {}

    RenderedDocument read() {
        RenderedDocument doc;
        s_ >> doc.title;
        const quint32 fonts = count(kMaxTable);
        for (quint32 i = 0; i < fonts; ++i) {
            ReportFont f;
            qint32 style = 0;
            s_ >> f.Name >> f.Size >> style;
            f.Style = style;
            within(f.Size, 0, kMaxPoints);
            doc.fonts.push_back(f);
        }
        const quint32 images = count(kMaxTable);
        for (quint32 i = 0; i < images; ++i) {
            RenderedImage img;
            s_ >> img.data;
            doc.images.push_back(std::move(img));
        }
        const quint32 pages = count(kMaxPages);
        doc.pages.reserve(pages);
        for (quint32 i = 0; i < pages; ++i) {
            RenderedPage p;
            qint32 paper = 0;
            s_ >> p.width >> p.height >> paper >> p.wasteFit;
            p.paperSize = paper;
            within(p.width, 0, kMaxInches);
            within(p.height, 0, kMaxInches);
            const quint32 items = count(kMaxItems);
            // Reserved as far as a plausible page goes; a forged count must not claim the memory up front.
            p.items.reserve(std::min<quint32>(items, 4096));
            for (quint32 k = 0; k < items; ++k) {
                PageItem it;
                quint8 type = 0;
                s_ >> type >> it.justify >> it.lineStyle >> it.font >> it.image >> it.x >> it.y >> it.w >> it.h >>
                    it.text;
                if (type > static_cast<quint8>(PageItem::Type::Picture))
                    fail(QStringLiteral("unknown item"));
                for (const double v : {it.x, it.y, it.w, it.h})
                    within(v, -kMaxInches, kMaxInches);
                it.type = static_cast<PageItem::Type>(type);
                if (it.type == PageItem::Type::Text && it.font >= doc.fonts.size())
                    fail(QStringLiteral("a text names a missing font"));
                if (it.type == PageItem::Type::Picture &&
                    (it.image < 0 || it.image >= static_cast<qint32>(doc.images.size())))
                    fail(QStringLiteral("a picture is missing"));
                p.items.push_back(std::move(it));
            }
            check();
            doc.pages.push_back(std::move(p));
        }
        check();
        if (!s_.atEnd())
            fail(QStringLiteral("unexpected data after the last page"));
        return doc;
    }

private:
    quint32 count(quint32 max) {
        quint32 n = 0;
        s_ >> n;
        check();
        if (n > max)
            fail(QStringLiteral("implausible size"));
        return n;
    }
    // NaN, infinity and sizes beyond reason are damage: a snapshot only ever holds what a layout produced.
    void within(double v, double low, double high) {
        check();
        if (!(v >= low && v <= high))
            fail(QStringLiteral("a size or position is out of range"));
    }
    void check() {
        if (s_.status() != QDataStream::Ok)
            fail(QStringLiteral("the file is cut short or damaged"));
    }
    [[noreturn]] void fail(const QString& why) {
        throw ReportError(QStringLiteral("The snapshot file %1 cannot be read: %2").arg(source_, why));
    }

    QDataStream& s_;
    const QString& source_;
};

} // namespace

QByteArray SnapshotBytes(const RenderedDocument& document) {
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        WritePayload(s, document);
    }
    const QByteArray compressed = qCompress(payload);
    QByteArray out = kMagic;
    QDataStream header(&out, QIODevice::Append);
    header.setVersion(QDataStream::Qt_6_4);
    header << kVersion << static_cast<quint32>(compressed.size());
    out += compressed;
    return out;
}

RenderedDocument SnapshotFromBytes(const QByteArray& bytes, const QString& sourceName) {
    auto fail = [&sourceName](const QString& why) {
        return ReportError(QStringLiteral("The snapshot file %1 cannot be read: %2").arg(sourceName, why));
    };
    if (!bytes.startsWith(kMagic))
        throw fail(QStringLiteral("it is not a snapshot of this program"));
    constexpr qsizetype kHeaderSize = 8;
    QDataStream header(bytes.mid(kMagic.size(), kHeaderSize));
    header.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    quint32 size = 0;
    header >> version >> size;
    if (header.status() != QDataStream::Ok)
        throw fail(QStringLiteral("the file is cut short"));
    if (version != kVersion)
        throw fail(QStringLiteral("version %1 is not known").arg(version));
    if (bytes.size() != kMagic.size() + kHeaderSize + static_cast<qsizetype>(size))
        throw fail(QStringLiteral("the file is cut short or has extra data"));
    const QByteArray compressed = bytes.mid(kMagic.size() + kHeaderSize);
    // The compressed block starts with the size of the pages, big-endian; the decompressor allocates that much
    // before it reads anything, so it is checked first.
    if (compressed.size() <= 4)
        throw fail(QStringLiteral("the file is damaged"));
    const qint64 declared = qFromBigEndian<quint32>(compressed.constData());
    if (declared > static_cast<qint64>(compressed.size() - 4) * kMaxDeflateRatio + 64)
        throw fail(QStringLiteral("the file is damaged"));
    const QByteArray payload = qUncompress(compressed);
    if (payload.isEmpty() || payload.size() != declared)
        throw fail(QStringLiteral("the file is damaged"));
    QDataStream s(payload);
    s.setVersion(QDataStream::Qt_6_4);
    return PayloadReader(s, sourceName).read();
}

void SaveSnapshot(const RenderedDocument& document, const QString& path) {
    WriteReportFile(path, SnapshotBytes(document));
}

RenderedDocument LoadSnapshot(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The snapshot file %1 cannot be read: %2").arg(path, file.errorString()));
    return SnapshotFromBytes(file.readAll(), path);
}

} // namespace merleg
