// Small text and number helpers shared by every part of the program.
#include "base/text_utils.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <limits>

namespace merleg {

// Walks the text once and toggles a quoted state at each double quote. With sep ';', the text
// a;"b;c";"d""e" gives a, b;c and d"e. A quote in the middle of a field also toggles, so a"b"c
// gives abc, and an empty text gives one empty field.
QStringList SplitFields(QChar sep, const QString& text) {
    QStringList fields;
    QString current;
    bool quoted = false;
    const int len = text.size();
    for (int i = 0; i < len; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // A doubled quote stands for one literal quote only inside quotes.
            if (quoted && i + 1 < len && text.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == sep && !quoted) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is added after the loop, so a trailing separator yields an empty final field.
    fields << current;
    return fields;
}

QString FieldN(int n, QChar sep, const QString& text) {
    if (n < 1)
        return {};
    const QStringList fields = SplitFields(sep, text);
    // An n beyond the field count gives an empty string, just as n below 1 does.
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

QString WordN(int n, const QString& text) {
    int index = 0;
    int i = 0;
    const int len = text.size();
    while (i < len) {
        while (i < len && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
            ++i;
        if (i >= len)
            break;
        const int start = i;
        while (i < len && text.at(i) != QLatin1Char(' ') && text.at(i) != QLatin1Char('\t'))
            ++i;
        // Words are counted from 1, so n of 0 or less never matches and the result is empty. For
        // example, "  ab\tcd" with n 2 gives "cd".
        if (++index == n)
            return text.mid(start, i - start);
    }
    return {};
}

// Example: "12 345 Ft" keeps "12345" and gives 12345. "99999999999" parses, but the result is
// clamped to the int maximum.
int StrToIntDigits(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept += c;
    if (kept.isEmpty() || kept == QLatin1String("-"))
        return 0;
    bool ok = false;
    const qlonglong v = kept.toLongLong(&ok);
    if (ok) {
        if (v > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    // Not a number after all ("1-2", a huge digit run): a long run of digits saturates,
    // anything else counts as 0.
    static const QRegularExpression digitsOnly(QStringLiteral("^-?[0-9]+$"));
    if (digitsOnly.match(kept).hasMatch())
        return kept.startsWith(QLatin1Char('-')) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return 0;
}

// Example: "1 234,5 kg" keeps "1234.5" and gives 1234.5. "1.234,5" becomes "1.234.5", which does
// not parse and gives 0.0.
double StrToFloatLoose(const QString& text) {
    QString kept;
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += QLatin1Char('.');
        else if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept += c;
    }
    if (kept.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok ? v : 0.0;
}

std::int32_t RoundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    // The caller's rounding mode is saved and restored, so the process-wide mode is left as it
    // was.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Round-to-nearest sends ties to the even value: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    // Infinities fall into these clamps too: +inf gives the maximum and -inf the minimum.
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

QString ZeroPad(long long value, int width) {
    // Example: value -5 with width 3 gives "-005". Digits longer than width are kept whole, so
    // 1234 with width 2 gives "1234".
    QString digits = QString::number(value < 0 ? -value : value);
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace merleg
