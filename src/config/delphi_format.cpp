// Formatting of message texts with printf-like placeholders as the stored texts use them.
#include "config/delphi_format.h"

#include "base/text_utils.h"
#include "config/message_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace merleg {
namespace {

// Conversion letters are matched without regard to case. Returns nullopt for an unknown conversion
// or an argument that does not convert, and FormatText then gives back the whole format unchanged.
std::optional<QString> formatOne(QChar conv, int precision, const QVariant& arg, const QLocale& locale) {
    switch (conv.toLower().unicode()) {
    case 's':
        return arg.toString();
    case 'd': {
        bool ok = false;
        const qlonglong v = arg.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // A precision of 0, or none at all, prints the plain number.
        if (precision <= 0)
            return QString::number(v);
        // Padded here rather than by negating: the most negative number has no positive counterpart.
        QString digits = QString::number(v);
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative)
            digits.remove(0, 1);
        if (digits.size() < precision)
            digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
        // Example: -7 with precision 3 gives "-007".
        return negative ? QLatin1Char('-') + digits : digits;
    }
    case 'n': {
        bool ok = false;
        const double v = arg.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // 'n' keeps the locale's group separators, and its precision defaults to 2 decimals.
        return locale.toString(v, 'f', precision < 0 ? 2 : precision);
    }
    case 'f': {
        bool ok = false;
        const double v = arg.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // Gives the same number as 'n' but with the group separators removed. With an English
        // locale, 1234.5 under %.2f gives "1234.50", where %.2n gives "1,234.50".
        return locale.toString(v, 'f', precision < 0 ? 2 : precision).remove(locale.groupSeparator());
    }
    case 'g': {
        bool ok = false;
        const double v = arg.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // Uses fifteen significant digits unless a precision is given.
        return locale.toString(v, 'g', precision < 0 ? 15 : precision).remove(locale.groupSeparator());
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Makes one pass over the format and takes arguments from args in order. Arguments left over are
// ignored.
QString FormatText(const QString& format, const QVariantList& args, const QLocale& locale) {
    QString out;
    int next = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // "%%" emits one percent sign and consumes no argument.
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int j = i + 1;
        int precision = -1;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            const int start = j;
            precision = 0;
            // Read digit by digit and capped, so that neither a long run of digits nor a huge precision
            // ("%.2000000000d") can overflow or ask for gigabytes of padding.
            while (j < n && format.at(j) >= QLatin1Char('0') && format.at(j) <= QLatin1Char('9')) {
                precision = std::min(precision * 10 + (format.at(j).unicode() - '0'), kMaxFormatPrecision);
                ++j;
            }
            // A dot with no digits, as in "%.d", counts as a mismatch.
            if (j == start)
                return format;
        }
        // A lone '%' at the end, or more placeholders than arguments, returns the format
        // unchanged. A width such as "%5d" reaches formatOne with '5' as the conversion and fails
        // there.
        if (j >= n || next >= args.size())
            return format;
        const auto piece = formatOne(format.at(j), precision, args.at(next), locale);
        if (!piece)
            return format;
        out += *piece;
        ++next;
        // Resumes after the conversion letter, since the loop's ++i moves past it.
        i = j;
    }
    return out;
}

QString FormatText(const QString& format, const QVariantList& args) {
    return FormatText(format, args, UiLocale());
}

QString FormatKg(qint64 kg) {
    return FormatText(QStringLiteral("%.0n kg"), {static_cast<double>(kg)});
}

QString FormatThousands(double value, int decimals) {
    // Unlike FormatKg, this calls UiLocale directly instead of going through FormatText, and it
    // keeps the group separators.
    return UiLocale().toString(value, 'f', decimals);
}

} // namespace merleg
