// The field, word and number helpers against what they promise: fields written with quotes come back as they
// were, words are the blank-separated runs, and the loose number readers ignore every character they do not
// keep, give the decimal value of what they keep, saturate or fall back to 0, and never give NaN or infinity.
#include "base/text_utils.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace merleg;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The separators the program splits its stored texts at.
constexpr char kSeparators[] = {'|', '=', ';', ',', '.', '@'};

QString quoteField(const QString& field) {
    return QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Fields joined by the separator, each quoted when it holds the separator or a quote (or always, when asked):
// split again they must come back unchanged, one by one and all at once.
void fieldsRoundTrip(QChar sep, const QStringList& fields, bool quoteAll) {
    QStringList written;
    for (const QString& f : fields)
        written << (quoteAll || f.contains(sep) || f.contains(QLatin1Char('"')) ? quoteField(f) : f);
    const QString text = written.join(sep);
    check(SplitFields(sep, text) == fields);
    for (int n = 1; n <= fields.size(); ++n)
        check(FieldN(n, sep, text) == fields.at(n - 1));
    check(FieldN(static_cast<int>(fields.size()) + 1, sep, text).isEmpty());
    check(FieldN(0, sep, text).isEmpty());
    check(FieldN(-1, sep, text).isEmpty());
}

// Without quotes a text splits exactly where the separator stands, empty fields included.
void fieldsPlain(QChar sep, const QString& text) {
    if (text.contains(QLatin1Char('"')))
        return;
    const QStringList plain = text.split(sep);
    check(SplitFields(sep, text) == plain);
    check(FieldN(static_cast<int>(plain.size()), sep, text) == plain.last());
}

void words(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList expected = text.split(blanks, Qt::SkipEmptyParts);
    for (int n = 1; n <= expected.size() && n <= 64; ++n)
        check(WordN(n, text) == expected.at(n - 1));
    check(WordN(static_cast<int>(expected.size()) + 1, text).isEmpty());
    check(WordN(0, text).isEmpty());
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString keptForInt(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (isDigit(c) || c == QLatin1Char('-'))
            kept += c;
    return kept;
}

// The integer a run of digits stands for, saturated to the 32-bit range, computed on the digits themselves.
int saturatedValue(const QString& kept) {
    const bool negative = kept.startsWith(QLatin1Char('-'));
    QString digits = negative ? kept.mid(1) : kept;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const QString limit = negative ? QStringLiteral("2147483648") : QStringLiteral("2147483647");
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    long long v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - '0');
    return static_cast<int>(negative ? -v : v);
}

void intDigits(const QString& text, int number, const QString& junk) {
    const int got = StrToIntDigits(text);
    const QString kept = keptForInt(text);
    // Nothing but the digits and the minus sign counts.
    check(got == StrToIntDigits(kept));
    static const QRegularExpression wellFormed(QStringLiteral("^-?[0-9]+$"));
    if (wellFormed.match(kept).hasMatch())
        check(got == saturatedValue(kept));
    else
        check(got == 0); // empty, a lone minus, or a minus inside the digits
    // Any number survives being written with a unit, a label and thousands groups around it.
    check(StrToIntDigits(QString::number(number)) == number);
    QString grouped = QString::number(number);
    for (qsizetype at = grouped.size() - 3; at > (number < 0 ? 1 : 0); at -= 3)
        grouped.insert(at, junk.isEmpty() || isDigit(junk.at(0)) || junk.at(0) == QLatin1Char('-') ? QChar('.')
                                                                                                   : junk.at(0));
    check(StrToIntDigits(QStringLiteral("Net: ") + grouped + QStringLiteral(" kg")) == number);
}

QString keptForFloat(const QString& text) {
    QString kept;
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += QLatin1Char('.');
        else if (isDigit(c) || c == QLatin1Char('-'))
            kept += c;
    }
    return kept;
}

void floatLoose(const QString& text, double number) {
    const double got = StrToFloatLoose(text);
    check(std::isfinite(got));
    const QString kept = keptForFloat(text);
    check(got == StrToFloatLoose(kept));
    // The kept text read the way the C library reads a number: the same value, or 0 when it is no number.
    const std::string s = kept.toStdString();
    double expected = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), expected, std::chars_format::fixed);
    const bool whole = r.ec == std::errc() && r.ptr == s.data() + s.size();
    if (whole && (expected == 0 || std::abs(expected) >= std::numeric_limits<double>::min()))
        check(got == expected);
    else // no number, or one too large or too small for a double
        check(got == 0 || std::abs(got) < std::numeric_limits<double>::min());
    // A number written with either decimal sign reads back as itself.
    if (std::isfinite(number)) {
        for (int decimals : {0, 2, 6}) {
            const QString written = QString::number(number, 'f', decimals);
            if (written.size() > 300)
                break;
            const double value = written.toDouble();
            check(StrToFloatLoose(written) == value);
            check(StrToFloatLoose(QString(written).replace(QLatin1Char('.'), QLatin1Char(','))) == value);
            check(StrToFloatLoose(written + QStringLiteral(" %")) == value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const QChar sep = QLatin1Char(kSeparators[data[0] % sizeof kSeparators]);
    const bool quoteAll = (data[0] & 0x80) != 0;
    int number = 0;
    double real = 0;
    std::memcpy(&number, data + 1, sizeof number);
    std::memcpy(&real, data + 1, sizeof real);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 9), static_cast<qsizetype>(size - 9));

    // The text itself, and the text cut into fields at its control characters 0x01.
    fieldsPlain(sep, text);
    fieldsRoundTrip(sep, text.split(QChar(1)), quoteAll);
    words(text);
    intDigits(text, number, text.left(1));
    floatLoose(text, real);
    return 0;
}
