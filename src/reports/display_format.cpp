// Number display formats of report elements.
#include "reports/display_format.h"

#include <QStringList>
#include <cmath>

namespace merleg {
namespace {

// Splits at ";" outside quotes.
QStringList SplitSections(const QString& format) {
    // Quote characters stay in the section text for ParseSection. A ";" inside quotes does not
    // split, and a format without ";" gives one section.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

struct Section {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Text before the first placeholder becomes the prefix and text after the last becomes the suffix;
// quoted text is taken literally without its quotes. For example, "#,##0.00" gives minInt 1,
// grouping on, and minDec and maxDec both 2.
Section ParseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    bool seenPlaceholder = false;
    QString* literal = &s.prefix;
    QChar quote;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                *literal += ch;
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
            if (seenPlaceholder)
                literal = &s.suffix;
            continue;
        }
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            seenPlaceholder = true;
            s.hasDigits = true;
            // After the point, each placeholder adds a possible decimal, and a "0" makes every
            // decimal up to it required: ".0#" gives maxDec 2 and minDec 1.
            if (afterPoint) {
                ++s.maxDec;
                if (ch == QLatin1Char('0'))
                    s.minDec = s.maxDec;
            } else if (ch == QLatin1Char('0')) {
                ++s.minInt;
            }
            literal = &s.suffix;
            s.suffix.clear(); // literals between placeholders are dropped
            continue;
        }
        // Only the first point, and a comma before it, have meaning; any later one is kept as a
        // literal.
        if (ch == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            seenPlaceholder = true;
            literal = &s.suffix;
            continue;
        }
        if (ch == QLatin1Char(',') && !afterPoint) {
            s.grouping = true;
            seenPlaceholder = true;
            literal = &s.suffix;
            continue;
        }
        *literal += ch;
    }
    return s;
}

QString Digits(const Section& s, double magnitude, const QLocale& locale) {
    // QString::number rounds to maxDec and always writes "."; the locale's decimal sign is put in
    // only at the end.
    QString fixed = QString::number(magnitude, 'f', s.maxDec);
    QString intPart = fixed;
    QString decPart;
    const int point = fixed.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        intPart = fixed.left(point);
        decPart = fixed.mid(point + 1);
    }
    // Trailing zeros beyond minDec are cut, so "0.##" shows 2.50 as 2.5 and 2.00 as 2.
    while (decPart.size() > s.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // With no required integer digit, a zero integer part vanishes: "#.##" shows 0.5 as .5,
    // written with the locale's decimal sign.
    if (intPart == QLatin1String("0") && s.minInt == 0)
        intPart.clear();
    while (intPart.size() < s.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (s.grouping && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const int n = intPart.size();
        // A separator goes before each position whose remaining length is a multiple of three, so
        // 1234567 becomes 1,234,567 with "," as the separator.
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += sep;
            grouped += intPart.at(i);
        }
        intPart = grouped;
    }
    return decPart.isEmpty() ? intPart : intPart + locale.decimalPoint() + decPart;
}

} // namespace

QString FormatNumber(const QString& format, double value, const QLocale& locale) {
    // NaN and infinities bypass the format and come out as QString::number writes them.
    if (!std::isfinite(value))
        return QString::number(value);
    // An empty format gives up to 15 significant digits without group separators.
    if (format.isEmpty()) {
        QLocale l = locale;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(value, 'g', 15);
    }
    const QStringList sections = SplitSections(format);
    const Section positive = ParseSection(sections.at(0));
    // The magnitude rounded to the positive section's decimals decides zero. With
    // "0.00;-0.00;nulla", -0.004 rounds to 0.00 and takes the third section.
    const double roundedZeroCheck = std::abs(QString::number(std::abs(value), 'f', positive.maxDec).toDouble());
    if (sections.size() >= 3 && !sections.at(2).isEmpty() && roundedZeroCheck == 0) {
        const Section zero = ParseSection(sections.at(2));
        return zero.hasDigits ? zero.prefix + Digits(zero, 0, locale) + zero.suffix : zero.prefix + zero.suffix;
    }
    // A negative value with a second section is written from its magnitude, so a minus shows only
    // if that section's literals hold one.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        const Section negative = ParseSection(sections.at(1));
        if (!negative.hasDigits)
            return negative.prefix + negative.suffix;
        return negative.prefix + Digits(negative, -value, locale) + negative.suffix;
    }
    if (!positive.hasDigits)
        return positive.prefix + positive.suffix;
    const QString digits = Digits(positive, std::abs(value), locale);
    // With one section, the minus goes after the prefix and before the digits, unless the value
    // rounds to zero: -0.004 with "0.00" gives 0.00, not -0.00.
    const bool showsMinus = value < 0 && roundedZeroCheck != 0;
    return positive.prefix + (showsMinus ? QStringLiteral("-") : QString()) + digits + positive.suffix;
}

} // namespace merleg
