// Small text and number helpers shared by every part of the program.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace merleg {

// The n-th field (from 1) of text split at sep; a separator inside double quotes
// does not split and the quotes are dropped ("" inside quotes stands for one).
QString FieldN(int n, QChar sep, const QString& text);
// All fields of text, as FieldN would return them one by one.
QStringList SplitFields(QChar sep, const QString& text);
// The n-th word (from 1); blanks and tabs separate, runs of them count as one.
QString WordN(int n, const QString& text);
// Keeps only '-' and ASCII digits; empty or a lone '-' gives 0. Saturates instead of overflowing.
int StrToIntDigits(const QString& text);
// '.' and ',' both act as decimal separator; only digits, '-' and the separator are kept.
double StrToFloatLoose(const QString& text);
// Nearest integer, halves to the even neighbour; clamps to the 32-bit range, NaN gives 0.
std::int32_t RoundHalfEven(double value);
// Delphi's "%.2d": at least width digits, zero padded, sign in front.
QString ZeroPad(long long value, int width);
// "|" stands for a line break in stored texts.
inline QString BarsToLines(const QString& text) {
    return QString(text).replace(QLatin1Char('|'), QLatin1Char('\n'));
}

} // namespace merleg
