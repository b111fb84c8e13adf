// The requests of the quality-data TCP server and how a byte stream is cut into them.
#include "scale/quality_request.h"

#include "base/clock.h"
#include "base/text_utils.h"
#include "base/win1250.h"
#include "scale/scale_module.h"
#include "weighing/drying_calculation.h"

#include <array>

namespace merleg {
namespace {

// The values of one article already read.
class FixedArticle : public ArticleDryingSource {
public:
    explicit FixedArticle(const ArticleDrying& article) : article_(article) {}
    ArticleDrying CikkSzaritasAdatok(int) override { return article_; }

private:
    ArticleDrying article_;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

enum class Start { No, Maybe, Yes };

// Whether text begins a request; Maybe while it is a beginning cut short ("S", "SM", "V").
Start StartsRequest(const QByteArray& text) {
    if (text.startsWith('M') || text.startsWith("V|") || text.startsWith("SM|"))
        return Start::Yes;
    if (text == "V" || text == "S" || text == "SM")
        return Start::Maybe;
    return Start::No;
}

// A field that holds the separator or a quote goes back quoted, so that the caller splits it as it was meant.
QString QuoteField(const QString& field) {
    if (!field.contains(QLatin1Char('|')) && !field.contains(QLatin1Char('"')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString FieldName(const QString& field) {
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    return eq < 0 ? field : field.left(eq);
}

qsizetype FindField(const QStringList& fields, const QString& name) {
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (FieldName(fields.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString FieldValue(const QStringList& fields, const QString& name) {
    const qsizetype i = FindField(fields, name);
    if (i < 0)
        return {};
    const QString& field = fields.at(i);
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : field.mid(eq + 1);
}

} // namespace

ScaleReading ReadingOf(Tserial& scale) {
    ScaleReading reading;
    reading.valid = scale.Valid();
    reading.stable = scale.Stable();
    reading.weight = scale.Weight();
    const qint64 last = scale.LastFrameMs();
    reading.ageMs = last < 0 ? -1 : scale.clock().monotonicMs() - last;
    return reading;
}

std::optional<QByteArray> QualityRequestHandler::Answer(const QByteArray& request) {
    if (request == "M") {
        const ScaleReading reading = context_.reading ? context_.reading() : ScaleReading{};
        return WeightAnswer(reading, context_.prefix);
    }
    if (request.startsWith("V|"))
        return QualityAnswer(request.mid(2), context_.articles, context_.preScreeningPercent);
    if (request.startsWith("SM|")) {
        if (context_.message)
            context_.message(MessageText(request.mid(3)));
        return QByteArrayLiteral("OK");
    }
    return std::nullopt;
}

QByteArray QualityRequestHandler::WeightAnswer(const ScaleReading& reading, const QString& prefix) {
    if (!reading.valid || reading.ageMs < 0 || reading.ageMs >= kStaleMs)
        return QByteArrayLiteral("HI");
    QByteArray answer = ToWin1250Lossy(prefix) + QByteArray::number(reading.weight);
    if (reading.stable)
        answer += 'S';
    return answer;
}

QByteArray QualityRequestHandler::QualityAnswer(const QByteArray& fieldText, ArticleDryingSource* articles,
                                                double preScreening) {
    // Byte for byte: the fields the caller sent come back exactly as they came.
    QStringList fields;
    for (const QString& field : SplitFields(QLatin1Char('|'), QString::fromLatin1(fieldText))) {
        if (field.isEmpty())
            break; // the list ends at the first empty field
        fields << field;
    }
    const double viz = StrToFloatLoose(FieldValue(fields, QStringLiteral("viz")));
    const double szemet = StrToFloatLoose(FieldValue(fields, QStringLiteral("szemet")));
    const int algorithm = StrToIntDigits(FieldValue(fields, QStringLiteral("szaritalg")));
    const int cikkid = StrToIntDigits(FieldValue(fields, QStringLiteral("cikkid")));
    const int netto = StrToIntDigits(FieldValue(fields, QStringLiteral("netto")));

    // An algorithm the site does not know deducts nothing rather than reporting a clean weight of zero.
    DryingResult result{0, 0, 0, netto};
    if (algorithm >= 0 && algorithm <= 3) {
        const ArticleDrying article =
            algorithm == 0 || !articles ? ArticleDrying{} : articles->CikkSzaritasAdatok(cikkid);
        DryingNote note = DryingNote::None;
        ComputeDrying(netto, algorithm, szemet, viz, article, preScreening, result, &note);
        // An article whose base moisture defeats the formula is noted once, as for every caller. Absurd values
        // of a request are the caller's own and not noted: a client could fill the log one article id at a time.
        if (note == DryingNote::BaseMoistureTooHigh) {
            FixedArticle fixed(article);
            Szaritaskalkulacio(netto, cikkid, algorithm, szemet, viz, result, fixed, preScreening);
        }
    }

    const std::array<std::pair<QString, int>, 4> values{{{QStringLiteral("elorosta"), result.elorosta},
                                                         {QStringLiteral("rosta"), result.rosta},
                                                         {QStringLiteral("vizelvonas"), result.vizelvonas},
                                                         {QStringLiteral("tiszta"), result.tiszta}}};
    for (const auto& [name, value] : values) {
        const QString field = name + QLatin1Char('=') + QString::number(value);
        const qsizetype i = FindField(fields, name);
        if (i >= 0)
            fields[i] = field;
        else
            fields << field;
    }
    QString answer;
    for (const QString& field : std::as_const(fields))
        answer += QuoteField(field) + QLatin1Char('|');
    return answer.toLatin1();
}

QString QualityRequestHandler::MessageText(const QByteArray& line) {
    QString text = FromWin1250(line.left(kMaxMessage * 2));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = QLatin1Char(' ');
    }
    return text.left(kMaxMessage);
}

std::vector<QByteArray> QualityRequestFramer::Feed(const QByteArray& bytes) {
    pending_ += bytes;
    std::vector<QByteArray> requests;
    qsizetype pos = 0;
    const qsizetype size = pending_.size();
    while (pos < size) {
        const char c = pending_.at(pos);
        if (IsLineEnd(c)) {
            ++pos; // the end of the line before, or an empty line
            continue;
        }
        if (c == 'M') {
            if (pos + 1 == size) {
                requests.push_back(QByteArrayLiteral("M"));
                ++pos;
                break;
            }
            if (IsLineEnd(pending_.at(pos + 1))) {
                // "M" with a line end is a text of its own, which gets no answer.
                requests.push_back(pending_.mid(pos, 2));
                pos += 2;
                continue;
            }
            const Start next = StartsRequest(pending_.mid(pos + 1, 3));
            if (next == Start::Yes) {
                requests.push_back(QByteArrayLiteral("M"));
                ++pos;
                continue;
            }
            if (next == Start::Maybe)
                break; // what follows decides
        }
        qsizetype end = pos;
        while (end < size && !IsLineEnd(pending_.at(end)))
            ++end;
        if (end == size)
            break; // the rest of the line (or a pause) is still to come
        requests.push_back(pending_.mid(pos, end - pos));
        pos = end + 1;
    }
    pending_.remove(0, pos);
    return requests;
}

std::optional<QByteArray> QualityRequestFramer::TakePending() {
    if (pending_.isEmpty())
        return std::nullopt;
    QByteArray request;
    request.swap(pending_);
    return request;
}

} // namespace merleg
