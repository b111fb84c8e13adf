// Formatting of message texts with printf-like placeholders as the stored texts use them:
// %s, %d, %.2d (zero padded), %.0n (thousands separated), %.2f, %g and %%.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariantList>

namespace merleg {

// The largest precision a placeholder gets ("%.2000000000d" pads to this many digits); more is never meant.
inline constexpr int kMaxFormatPrecision = 64;

// Fills the placeholders in order. A text whose placeholders do not match the arguments (too few
// arguments, an unknown conversion, a number for %d that is not a number) is returned as it is,
// so a faulty stored text never breaks the program.
QString FormatText(const QString& format, const QVariantList& args, const QLocale& locale);
// The same with the locale of the current interface language.
QString FormatText(const QString& format, const QVariantList& args);

// "%.0n kg": thousands separated, no decimals.
QString FormatKg(qint64 kg);
// A whole number with thousands separators of the current language ("%.0n").
QString FormatThousands(double value, int decimals = 0);

} // namespace merleg
