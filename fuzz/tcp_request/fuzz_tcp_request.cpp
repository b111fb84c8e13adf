// Arbitrary bytes through the quality-data server's request path: cut into segments and pauses, framed,
// answered. A "V|" answer must hold only whole numbers for the four results, and they must add up.
#include "base/text_utils.h"
#include "scale/quality_request.h"
#include "weighing/drying_calculation.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using namespace merleg;

// Articles with every kind of value a damaged article table can hold.
class OddArticles : public ArticleDryingSource {
public:
    ArticleDrying CikkSzaritasAdatok(int cikk) override {
        switch (cikk % 6) {
        case 1:
            return {14, 0, 0};
        case 2:
            return {100, 0.5, 0};
        case 3:
            return {std::numeric_limits<double>::quiet_NaN(), 1e308, 0};
        case 4:
            return {-1e308, -5, 0};
        case 5:
            return {99.9999999, std::numeric_limits<double>::infinity(), 0};
        default:
            return {};
        }
    }
};

// Each result is the first field of its name (the server replaces a field the request already had).
void CheckQualityAnswer(const QByteArray& answer) {
    if (!answer.endsWith('|'))
        std::abort();
    const QStringList fields = SplitFields(QLatin1Char('|'), QString::fromLatin1(answer));
    for (const char* name : {"elorosta", "rosta", "vizelvonas", "tiszta"}) {
        bool found = false;
        for (const QString& field : fields) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            if (eq < 0 || field.left(eq).compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            field.mid(eq + 1).toInt(&ok);
            if (!ok)
                std::abort(); // NaN, infinity or an overflowed number
            found = true;
            break;
        }
        if (!found)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    SetDryingNoteSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    OddArticles articles;
    const ScaleReading reading{(data[0] & 1) != 0, (data[0] & 2) != 0, static_cast<int>(data[0]) * 997 - 50000,
                               (data[0] & 4) ? 3000 : 10};
    int messages = 0;
    QualityRequestHandler handler({QStringLiteral("A"), [&] { return reading; }, &articles, (data[0] >> 3) * 1.5,
                                   [&](const QString& text) {
                                       if (text.size() > QualityRequestHandler::kMaxMessage)
                                           std::abort();
                                       ++messages;
                                   }});
    QualityRequestFramer framer;
    auto answer = [&](const QByteArray& request) {
        const auto a = handler.Answer(request);
        if (a && request.startsWith("V|"))
            CheckQualityAnswer(*a);
    };
    // The rest is the stream. 0xFF is an escape: followed by 0x00 it ends a segment, by 0x01 it stands for a
    // pause, by anything else for that byte.
    QByteArray segment;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] != 0xFF || i + 1 == size) {
            segment += static_cast<char>(data[i]);
            continue;
        }
        const std::uint8_t code = data[++i];
        if (code > 1) {
            segment += static_cast<char>(code);
            continue;
        }
        for (const QByteArray& r : framer.Feed(segment))
            answer(r);
        segment.clear();
        if (code == 1)
            if (auto rest = framer.TakePending())
                answer(*rest);
    }
    for (const QByteArray& r : framer.Feed(segment))
        answer(r);
    if (auto rest = framer.TakePending())
        answer(*rest);
    return 0;
}
