// What kind of value a site parameter holds (switch, number, text, file, folder), the check of a value the
// operator typed for it, and the in-place update of its TPAR row from the options page.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

namespace fb {
class Statement;
}

enum class ParameterType { OnOff, Integer, Decimal, Text, File, Folder };

// The type of the known keys; other keys by their name (…dir: folder, …exe/…program: file) and their
// default (true/false: switch, a whole number: number, a decimal number: decimal).
ParameterType ParameterTypeOf(const QString& key, const QString& def);

// ERTEK holds at most this many characters.
constexpr int kParameterValueLength = 100;

struct ParameterCheck {
    bool ok = false;
    QString value;         // the value to store (trimmed for numbers)
    QString messageKey;    // when not ok: the message that says why
    QStringList arguments; // and what fills its placeholders
};
// Switches take a number or true/false (never empty), numbers a whole number (decimal or "0x"/"$" hex),
// decimals "." or "," as the separator; empty is allowed for numbers (the program's default then holds).
// Every value fits the column and Windows-1250.
ParameterCheck CheckParameterValue(const QString& key, ParameterType type, const QString& text);

// The first character (as text) of text that Windows-1250 cannot hold; empty when every one fits.
QString FirstNonWin1250Character(const QString& text);

// The options grid edits only ERTEK of an existing row and never inserts one.
void UpdateParameterValue(fb::Statement& systemSql, const QString& key, const QString& value);

} // namespace merleg
