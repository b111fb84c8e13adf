// Number display formats of report elements, such as "#,##0" or "0.00 kg;-0.00 kg;-".
#pragma once

#include <QLocale>
#include <QString>

namespace merleg {

// Formats value by a display format: up to three sections separated by ";" (positive, negative, zero);
// "0" a digit always shown, "#" a digit shown when significant, "." the decimal point, "," anywhere
// before it turns on thousands separators; text in quotes and other characters are copied. The
// separators are those of the locale. An empty format shows the number in its shortest form.
QString FormatNumber(const QString& format, double value, const QLocale& locale);

} // namespace merleg
