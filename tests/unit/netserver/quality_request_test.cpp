// The requests of the quality-data server: weight answers, drying answers, operator messages and how a
// stream of bytes is cut into requests.
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/text_utils.h"
#include "scale/quality_request.h"
#include "support/qstring_printer.h"
#include "unit/scale/scale_rig.h"
#include "weighing/drying_calculation.h"

#include <QHash>
#include <gtest/gtest.h>
#include <limits>

namespace merleg {
namespace {

class TableArticles : public ArticleDryingSource {
public:
    ArticleDrying CikkSzaritasAdatok(int cikk) override { return articles.value(cikk); }
    QHash<int, ArticleDrying> articles{{7, {14.0, 0.0, 0.0}}, {8, {100.0, 0.0, 0.0}}};
};

// --- weight requests ------------------------------------------------------------------------------------------

struct WeightCase {
    bool valid;
    bool stable;
    int weight;
    qint64 ageMs;
    const char* prefix;
    const char* expected;
};

class WeightAnswer : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightAnswer, FollowsValidityAgeAndStability) {
    const WeightCase& c = GetParam();
    const QByteArray answer =
        QualityRequestHandler::WeightAnswer({c.valid, c.stable, c.weight, c.ageMs}, QString::fromUtf8(c.prefix));
    EXPECT_EQ(answer, QByteArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeightAnswer,
    ::testing::Values(WeightCase{true, true, 12340, 100, "A", "A12340S"},
                      WeightCase{true, false, 12340, 100, "A", "A12340"},
                      WeightCase{true, true, 12340, 2999, "", "12340S"}, WeightCase{true, true, 12340, 3000, "A", "HI"},
                      WeightCase{true, true, 12340, 5000, "A", "HI"}, WeightCase{false, true, 12340, 100, "A", "HI"},
                      WeightCase{true, true, 12340, -1, "A", "HI"}, WeightCase{true, false, -250, 10, "", "-250"},
                      // The prefix goes out in the site's code page.
                      WeightCase{true, true, 5, 10, "\xC5\x90",
                                 "\xD5"
                                 "5S"}));

// The age comes from the scale module's monotonic clock: turning the wall clock over midnight changes nothing.
TEST(WeightReading, AgesOnTheMonotonicClockAcrossMidnight) {
    test::ScaleRig rig(QStringLiteral("type=EMX\nauto=1\nerrcon=60\n"));
    rig.clock.setNow(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)));
    rig.scale->StartScale();
    EXPECT_EQ(ReadingOf(*rig.scale).ageMs, -1);
    rig.port->deliver("AX/B=  12340S\r\n");
    ASSERT_TRUE(rig.scale->Valid());
    rig.clock.advance(2999);
    EXPECT_EQ(QualityRequestHandler::WeightAnswer(ReadingOf(*rig.scale), {}), QByteArray("12340S"));
    rig.clock.advance(1001); // 00:00:02 of the next day: the reading is 4 s old though still marked valid
    EXPECT_TRUE(rig.scale->Valid());
    EXPECT_EQ(QualityRequestHandler::WeightAnswer(ReadingOf(*rig.scale), {}), QByteArray("HI"));
    // Setting the clock back does not make an old reading young again.
    rig.clock.setNow(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)));
    EXPECT_EQ(QualityRequestHandler::WeightAnswer(ReadingOf(*rig.scale), {}), QByteArray("HI"));
    rig.port->deliver("AX/B=  12345\r\n");
    EXPECT_EQ(QualityRequestHandler::WeightAnswer(ReadingOf(*rig.scale), {}), QByteArray("12345"));
}

// --- quality requests -----------------------------------------------------------------------------------------

struct QualityCase {
    const char* request;
    const char* expected;
};

class QualityAnswer : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityAnswer, ExtendsTheFieldsWithTheDeductions) {
    TableArticles articles;
    QualityRequestHandler handler({{}, {}, &articles, 0.0, {}});
    const auto answer = handler.Answer(QByteArray(GetParam().request));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QByteArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QualityAnswer,
    ::testing::Values(
        QualityCase{
            "V|viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000",
            "viz=18|szemet=2|szaritalg=1|cikkid=7|netto=10000|elorosta=0|rosta=200|vizelvonas=456|tiszta=9344|"},
        QualityCase{"V|netto=5000", "netto=5000|elorosta=0|rosta=0|vizelvonas=0|tiszta=5000|"},
        // Fields of the results that the request already has are replaced where they stand.
        QualityCase{"V|tiszta=1|lab=A 12|netto=100", "tiszta=100|lab=A 12|netto=100|elorosta=0|rosta=0|vizelvonas=0|"},
        // Names count without regard to case; decimal commas and points both read.
        QualityCase{
            "V|VIZ=18,0|Szemet=2.0|SZARITALG=1|CikkID=7|NETTO=10000",
            "VIZ=18,0|Szemet=2.0|SZARITALG=1|CikkID=7|NETTO=10000|elorosta=0|rosta=200|vizelvonas=456|tiszta=9344|"},
        // The list ends at the first empty field; a request with nothing in it still gets the results.
        QualityCase{"V|netto=100||viz=50|szaritalg=2", "netto=100|elorosta=0|rosta=0|vizelvonas=0|tiszta=100|"},
        QualityCase{"V|", "elorosta=0|rosta=0|vizelvonas=0|tiszta=0|"},
        // A quoted field keeps its separator, and goes back quoted.
        QualityCase{"V|note=\"a|b\"|netto=10", "\"note=a|b\"|netto=10|elorosta=0|rosta=0|vizelvonas=0|tiszta=10|"},
        // An algorithm the site does not know deducts nothing.
        QualityCase{"V|szaritalg=5|netto=800|viz=30",
                    "szaritalg=5|netto=800|viz=30|elorosta=0|rosta=0|vizelvonas=0|tiszta=800|"},
        // An unknown article has no base moisture: everything above 0 % is water.
        QualityCase{
            "V|viz=18|szemet=2|szaritalg=1|cikkid=999|netto=10000",
            "viz=18|szemet=2|szaritalg=1|cikkid=999|netto=10000|elorosta=0|rosta=200|vizelvonas=1764|tiszta=8036|"},
        // Absurd values: only digits count, so 1e308 reads as 1308 %; the clean weight cannot go below 0.
        QualityCase{"V|viz=1e308|szaritalg=1|cikkid=7|netto=10000",
                    "viz=1e308|szaritalg=1|cikkid=7|netto=10000|elorosta=0|rosta=0|vizelvonas=10000|tiszta=0|"},
        QualityCase{"V|netto=-5", "netto=-5|elorosta=0|rosta=0|vizelvonas=0|tiszta=-5|"},
        // An article with a base moisture of 100 % removes no water instead of dividing by zero.
        QualityCase{"V|viz=20|szaritalg=1|cikkid=8|netto=1000",
                    "viz=20|szaritalg=1|cikkid=8|netto=1000|elorosta=0|rosta=0|vizelvonas=0|tiszta=1000|"}));

// Whatever the numbers, the answer holds four whole numbers that add up to the net weight read.
TEST(QualityAnswerNumbers, AreWholeAndAddUpForAbsurdInputs) {
    SetDryingNoteSink([](const QString&) {});
    TableArticles articles;
    articles.articles.insert(9, {std::numeric_limits<double>::quiet_NaN(), 1e300, 0});
    const char* requests[] = {
        "V|viz=1e308|szemet=1e308|szaritalg=1|cikkid=7|netto=99999999999999999999",
        "V|viz=-1e308|szemet=-99999999999|szaritalg=3|cikkid=7|netto=-99999999999999999999",
        "V|viz=99.99999999|szemet=100|szaritalg=2|cikkid=9|netto=2147483647",
        "V|viz=--5..5|szemet=,,|szaritalg=1|cikkid=9|netto=1-2",
        "V|viz=1"
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000000000000000|szaritalg=1|netto=10",
    };
    for (const char* request : requests) {
        SCOPED_TRACE(request);
        const QByteArray answer = *QualityRequestHandler({{}, {}, &articles, 0.0, {}}).Answer(request);
        EXPECT_FALSE(answer.toLower().contains("nan"));
        EXPECT_FALSE(answer.toLower().contains("inf"));
        qint64 parts = 0;
        qint64 netto = 0;
        for (const QByteArray& field : answer.split('|')) {
            const QByteArray name = field.left(field.indexOf('='));
            const QByteArray value = field.mid(field.indexOf('=') + 1);
            if (name == "elorosta" || name == "rosta" || name == "vizelvonas" || name == "tiszta") {
                bool ok = false;
                parts += value.toInt(&ok);
                EXPECT_TRUE(ok) << value.constData();
            }
            if (name == "netto")
                netto = StrToIntDigits(QString::fromLatin1(value));
        }
        EXPECT_EQ(parts, netto);
    }
    SetDryingNoteSink({});
}

// A request with absurd values answers without a deduction and leaves no note (a client could otherwise fill
// the error log one article id at a time); an article whose base moisture defeats the formula is noted once.
TEST(QualityAnswerNotes, OnlyTheArticlesOwnFaultIsNotedAndOnce) {
    QStringList notes;
    SetDryingNoteSink([&](const QString& text) { notes << text; });
    TableArticles articles;
    QualityRequestHandler handler({{}, {}, &articles, 0.0, {}});
    for (int cikk = 100; cikk < 150; ++cikk)
        EXPECT_EQ(
            handler.Answer("V|viz=99999999999999999999|szaritalg=1|netto=10000|cikkid=" + QByteArray::number(cikk)),
            "viz=99999999999999999999|szaritalg=1|netto=10000|cikkid=" + QByteArray::number(cikk) +
                "|elorosta=0|rosta=0|vizelvonas=0|tiszta=10000|");
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
    handler.Answer("V|viz=20|szaritalg=1|cikkid=8|netto=1000");
    handler.Answer("V|viz=25|szaritalg=3|cikkid=8|netto=2000");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.at(0).contains(QStringLiteral("Article 8"))) << notes.at(0).toStdString();
    SetDryingNoteSink({});
}

// --- messages and other texts ---------------------------------------------------------------------------------

TEST(QualityMessages, AreShownAsPlainTextAndAnsweredOk) {
    QStringList shown;
    QualityRequestHandler handler({{}, {}, nullptr, 0.0, [&](const QString& text) { shown << text; }});
    EXPECT_EQ(handler.Answer("SM|Truck <b>ABC-123</b> at the gate"), QByteArray("OK"));
    EXPECT_EQ(handler.Answer("SM|"), QByteArray("OK"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), QStringLiteral("Truck <b>ABC-123</b> at the gate"));
    EXPECT_EQ(shown.at(1), QString());
}

TEST(QualityMessages, TextIsWindows1250WithoutControlCharactersAndCutShort) {
    // "ő" is 0xF5 in Windows-1250; 0x81 has no character there.
    EXPECT_EQ(QualityRequestHandler::MessageText(QByteArray("T\xF5zeg\0\r\nvan\x81", 12)),
              QStringLiteral("T\u0151zeg   van") + QChar(0xFFFD));
    const QString longText = QualityRequestHandler::MessageText(QByteArray(2000, 'x'));
    EXPECT_EQ(longText.size(), QualityRequestHandler::kMaxMessage);
}

TEST(QualityRequests, OtherTextsGetNoAnswer) {
    QualityRequestHandler handler({{}, [] { return ScaleReading{true, true, 1, 0}; }, nullptr, 0.0, {}});
    for (const char* text : {"M\r\n", "M\n", "m", "MM", " M", "", "V", "v|netto=1", "SM", "sm|x", "HELLO"})
        EXPECT_FALSE(handler.Answer(QByteArray(text)).has_value()) << text;
    EXPECT_EQ(handler.Answer("M"), QByteArray("1S"));
}

// --- cutting the stream ---------------------------------------------------------------------------------------

struct FramingCase {
    const char* name;
    std::vector<QByteArray> chunks; // each fed as it stands; "" stands for a pause
    std::vector<QByteArray> expected;
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, CutsRequestsWhateverTheSegments) {
    QualityRequestFramer framer;
    std::vector<QByteArray> got;
    for (const QByteArray& chunk : GetParam().chunks) {
        if (chunk.isEmpty()) {
            if (auto rest = framer.TakePending())
                got.push_back(*rest);
            continue;
        }
        for (const QByteArray& r : framer.Feed(chunk))
            got.push_back(r);
    }
    EXPECT_EQ(got, GetParam().expected);
}

std::vector<QByteArray> Bytes(const QByteArray& text) {
    std::vector<QByteArray> out;
    for (char c : text)
        out.emplace_back(1, c);
    return out;
}

std::vector<QByteArray> Then(std::vector<QByteArray> a, const std::vector<QByteArray>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    ::testing::Values(FramingCase{"WeightAlone", {"M"}, {"M"}}, FramingCase{"WeightWithLineEnd", {"M\r\n"}, {"M\r"}},
                      FramingCase{"WeightTwice", {"MM"}, {"M", "M"}},
                      FramingCase{"WeightThenQuality", {"MV|netto=1\n"}, {"M", "V|netto=1"}},
                      FramingCase{"WeightThenMessage", {"MSM|hi\r\n"}, {"M", "SM|hi"}},
                      FramingCase{"QualitySplitEndedByPause", {"V|net", "to=5000", ""}, {"V|netto=5000"}},
                      FramingCase{"MessageSplitEveryWay", {"S", "M", "|hi", ""}, {"SM|hi"}},
                      FramingCase{"JoinedWithLineEnds", {"V|a=1\r\nSM|b\nM"}, {"V|a=1", "SM|b", "M"}},
                      FramingCase{
                          "QualityByteByByte", Then(Bytes("V|viz=18|netto=10000"), {""}), {"V|viz=18|netto=10000"}},
                      FramingCase{"WeightByteByByteWithCrLf", Bytes("M\r\nM"), {"M", "M"}},
                      FramingCase{"OtherTextUpToTheLineEnd", {"xyz\nM"}, {"xyz", "M"}},
                      FramingCase{"WordBeginningWithM", {"MSG hi\n"}, {"MSG hi"}},
                      FramingCase{"UndecidedEndIsOneText", {"MS", ""}, {"MS"}},
                      FramingCase{"NulBytes", {QByteArray("\0M\n", 3), QByteArray("M")}, {QByteArray("\0M", 2), "M"}},
                      FramingCase{"NothingAfterPause", {"M", ""}, {"M"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace merleg
