// The upgrade script line format and the SQL source files the build encodes into it.
#include "config/upgrade_script.h"

#include "base/win1250.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace merleg {
namespace {

// Maps '0'–'9' to 0–9 and 'A'–'Y' or 'a'–'y' to 10–34, the 35 digits of the format; 'Z' and every
// other character give -1, which DecodeScriptLine takes as damage.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Y')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'y')
        return u - 'a' + 10;
    return -1;
}

// Control characters are named by their code, because quoting them would print nothing readable: a
// tab gives "the control character 9".
QString describeChar(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return QStringLiteral("the control character %1").arg(c.unicode());
    return QStringLiteral("\"%1\"").arg(c);
}

// Inverse of digitValue for 0–34, always in upper case: 13 gives 'D'.
QChar digitChar(int v) {
    return v < 10 ? QChar('0' + v) : QChar('A' + v - 10);
}

// Bounds the body of the "|" form; PackStatement never packs more than this, and
// ScriptLineStatement refuses more before ExpandMultiLine would cut it.
constexpr int kMultiLineLimit = 4096;

} // namespace

QString DecodeScriptLine(const QString& line) {
    // Every character is checked, the final single one too: a stray one there says the line is damaged.
    for (int i = 0; i < line.size(); ++i)
        if (digitValue(line.at(i)) < 0)
            throw ScriptLineError(
                QStringLiteral("%1 at position %2 is not a base-35 digit").arg(describeChar(line.at(i))).arg(i + 1),
                i + 1);
    // Digits are read in pairs; the condition i + 1 < size leaves a final odd digit unread. "YY"
    // would be 34 × 35 + 34 = 1224, which the mask wraps to 200, while the encoder writes at most
    // "7A" (255).
    QByteArray bytes;
    bytes.reserve(line.size() / 2);
    for (int i = 0; i + 1 < line.size(); i += 2)
        bytes.append(static_cast<char>((digitValue(line.at(i)) * 35 + digitValue(line.at(i + 1))) & 0xFF));
    return FromWin1250(bytes);
}

// Each '\n' found closes a line; the bytes after the last one never reach lines, and completeBytes
// stops before them: "ab\r\ncd" gives ["ab"] and 4.
ScriptLines SplitScriptLines(const QByteArray& content) {
    ScriptLines out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            break;
        qsizetype length = end - start;
        // All '\r' characters before the '\n' are dropped, not just one.
        while (length > 0 && content.at(start + length - 1) == '\r')
            --length;
        out.lines.append(content.mid(start, length));
        start = end + 1;
    }
    out.completeBytes = start;
    return out;
}

// fromLatin1 turns each byte into one character, so a byte that is no digit is caught by
// DecodeScriptLine.
QString ScriptLineStatement(const QByteArray& line) {
    if (line.isEmpty() || line.startsWith('#'))
        return {};
    const QString decoded = DecodeScriptLine(QString::fromLatin1(line));
    // Statements with blob values go to their own routine as they are.
    if (decoded.contains(QLatin1String(":blobdata")))
        return decoded;
    // Checked before ExpandMultiLine, which would cut the body at kMultiLineLimit without a word;
    // the error reports position 1.
    if (decoded.startsWith(QLatin1Char('|')) && decoded.size() - 1 > kMultiLineLimit)
        throw ScriptLineError(
            QStringLiteral("the multi-line statement is longer than %1 characters").arg(kMultiLineLimit), 1);
    return ExpandMultiLine(decoded);
}

// Each Windows-1250 byte becomes two digits, quotient then remainder by 35: 'v' (118) gives 3 and
// 13, "3D". The first digit is at most 7.
QString EncodeScriptLine(const QString& statement) {
    const QByteArray bytes = ToWin1250(statement);
    QString out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) {
        const int v = static_cast<unsigned char>(b);
        out += digitChar(v / 35);
        out += digitChar(v % 35);
    }
    return out;
}

QString ExpandMultiLine(const QString& decoded) {
    if (!decoded.startsWith(QLatin1Char('|')))
        return decoded;
    // Characters past kMultiLineLimit are dropped here; ScriptLineStatement refuses such a line
    // before calling this.
    QString body = decoded.mid(1, kMultiLineLimit);
    body.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return body;
}

QString PackStatement(const QString& statement) {
    QString text = statement;
    // CR LF becomes LF first, so no '\r' ends up inside the "|" form.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.contains(QLatin1Char('\n')))
        return text;
    // The "|" form is used only when the text has no "|" of its own, which expansion would turn
    // into a line break, and fits the limit: "a\nb" gives "|a|b".
    if (!text.contains(QLatin1Char('|')) && text.size() <= kMultiLineLimit) {
        QString packed = text;
        packed.replace(QLatin1Char('\n'), QLatin1Char('|'));
        return QLatin1Char('|') + packed;
    }
    // Line breaks only separate tokens in SQL; a literal that spans lines cannot be joined safely.
    bool inString = false;
    // Each quote flips the state, so a doubled '' flips it twice and leaves it as it was.
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            inString = !inString;
        else if (c == QLatin1Char('\n') && inString)
            throw ScriptSourceError(QStringLiteral("A text literal spans lines in a statement that holds a \"|\" "
                                                   "or is longer than %1 characters; write it on one line: %2")
                                        .arg(kMultiLineLimit)
                                        .arg(text.left(80))
                                        .toStdString());
    }
    // The lines are trimmed and joined with single spaces, so indentation is lost.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        l = l.trimmed();
    return lines.join(QLatin1Char(' '));
}

// Works line by line; current gathers the statement so far, and startLine keeps its first line,
// counted from 1, for the error message.
QStringList SplitSqlSource(const QString& text, const QString& sourceName) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    int startLine = 0;
    bool inString = false;
    bool inBlockComment = false;
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        // Blank lines, "--" lines and SET TERM are looked for only between statements, outside any
        // literal or comment.
        if (current.isEmpty() && !inString && !inBlockComment) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
                continue;
            const auto m = setTerm.match(line);
            if (m.hasMatch()) {
                // "SET TERM ^ ;" ends with the old terminator; the new one is the first word.
                QString newTerm = m.captured(1);
                QString old = m.captured(2);
                if (old.endsWith(terminator))
                    old.chop(terminator.size());
                // Only the first word is used: "SET TERM ^ ;" makes "^" the terminator.
                terminator = newTerm;
                continue;
            }
            startLine = n + 1;
        }
        // Track literals and comments to know whether the line's end is inside one.
        QString kept;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (inBlockComment) {
                kept += c;
                if (c == QLatin1Char('*') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('/')) {
                    kept += line.at(++i);
                    inBlockComment = false;
                }
                continue;
            }
            if (inString) {
                kept += c;
                if (c == QLatin1Char('\''))
                    inString = false;
                continue;
            }
            if (c == QLatin1Char('\'')) {
                inString = true;
                kept += c;
            } else if (c == QLatin1Char('-') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('-')) {
                // A "--" outside any literal or comment ends the scan, so the rest of the line is
                // not kept.
                break; // a trailing comment is dropped
            } else if (c == QLatin1Char('/') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('*')) {
                inBlockComment = true;
                kept += c;
            } else {
                kept += c;
            }
        }
        // Trailing spaces are removed so that "END ^   " still ends with the terminator.
        QString body = kept;
        while (!body.isEmpty() && body.back().isSpace())
            body.chop(1);
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        // The terminator counts only at the end of a line, outside literals and comments; the
        // statement is then closed without it.
        if (!inString && !inBlockComment && body.endsWith(terminator)) {
            body.chop(terminator.size());
            current += body;
            const QString statement = current.trimmed();
            if (!statement.isEmpty())
                statements << statement;
            current.clear();
        } else {
            // An unfinished line is kept with its trailing spaces.
            current += kept;
        }
    }
    // Text left over at the end, or a literal still open, raises an error naming the line where
    // the statement began.
    if (!current.trimmed().isEmpty() || inString)
        throw ScriptSourceError(QStringLiteral("%1:%2: statement without terminating \"%3\"")
                                    .arg(sourceName)
                                    .arg(startLine)
                                    .arg(terminator)
                                    .toStdString());
    return statements;
}

QString RepeatableStatement(const QString& statement) {
    static const QRegularExpression create(QStringLiteral("^(\\s*)CREATE\\s+(PROCEDURE|TRIGGER|FUNCTION)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = create.match(statement);
    if (!m.hasMatch())
        return statement;
    // The leading spaces and the keyword are kept as written: "create procedure P" gives "CREATE
    // OR ALTER procedure P". A statement that already reads "CREATE OR ALTER" does not match.
    return m.captured(1) + QStringLiteral("CREATE OR ALTER ") + m.captured(2) + statement.mid(m.capturedEnd());
}

QString BuildScript(const QStringList& sourceFiles) {
    QString out;
    for (const QString& path : sourceFiles) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw ScriptSourceError(QStringLiteral("Cannot read %1").arg(path).toStdString());
        const QString name = QFileInfo(path).fileName();
        // Sources are read as UTF-8; the encoding to Windows-1250 comes later, in
        // EncodeScriptLine.
        const QStringList statements = SplitSqlSource(QString::fromUtf8(f.readAll()), name);
        // A "# name" line decodes to no statement, so it marks where each source begins in the
        // script.
        out += QStringLiteral("# ") + name + QStringLiteral("\r\n");
        for (const QString& s : statements)
            out += EncodeScriptLine(PackStatement(RepeatableStatement(s))) + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace merleg
