// Arbitrary bytes as an upgrade script, as one statement to encode, and as a setup.ini: decoding and splitting
// must refuse what they cannot take with their own error, and never run a cut or changed statement.
#include "base/win1250.h"
#include "config/upgrade_script.h"
#include "config/upgrades.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace merleg;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Script lines: only complete lines, and a statement only from a line made of base-35 digits.
void scriptLines(const QByteArray& bytes) {
    const ScriptLines script = SplitScriptLines(bytes);
    check(script.completeBytes >= 0 && script.completeBytes <= bytes.size());
    check(script.completeBytes == 0 || bytes.at(script.completeBytes - 1) == '\n');
    check(script.lines.size() == bytes.left(script.completeBytes).count('\n'));
    check(!bytes.mid(script.completeBytes).contains('\n'));
    for (const QByteArray& line : script.lines) {
        check(!line.contains('\n') && !line.endsWith('\r'));
        try {
            const QString statement = ScriptLineStatement(line);
            if (!line.isEmpty() && !line.startsWith('#')) {
                static const QRegularExpression digits(QStringLiteral("^[0-9A-Ya-y]*$"));
                check(digits.match(QString::fromLatin1(line)).hasMatch());
                check(statement.size() <= line.size() / 2);
            } else {
                check(statement.isEmpty());
            }
        } catch (const ScriptLineError& e) {
            check(e.position() >= 1 && e.position() <= line.size());
        }
    }
}

// Whatever Windows-1250 holds comes back from its encoding unchanged.
void roundTrip(const QByteArray& bytes) {
    const QString text = FromWin1250(bytes);
    if (text.contains(QChar(0xFFFD)))
        return;
    const QString encoded = EncodeScriptLine(text);
    check(encoded.size() == bytes.size() * 2);
    check(DecodeScriptLine(encoded) == text);
    check(DecodeScriptLine(encoded + QLatin1Char('7')) == text); // a final single digit is ignored
}

// setup.ini: every statement whole (no empty piece, literals closed), only language tables named.
void setupFile(const QByteArray& bytes) {
    try {
        for (const SetupAction& action : ReadSetupFile(bytes, QStringLiteral("setup.ini"))) {
            switch (action.kind) {
            case SetupAction::Kind::Sql:
                check(!action.sql.trimmed().isEmpty() && action.sql.size() <= 4096);
                break;
            case SetupAction::Kind::Text: {
                static const QRegularExpression text(
                    QStringLiteral("^UPDATE OR INSERT INTO TLANG[A-Z]{2} \\(kod, nev\\) VALUES \\('"));
                check(text.match(action.sql).hasMatch());
                break;
            }
            case SetupAction::Kind::Parameter:
                break;
            }
        }
    } catch (const SetupFileError&) {
        // refused with a message: nothing of the file runs
    }
    const QString line = DecodeTextFile(bytes);
    try {
        const QStringList pieces = SplitSetupStatements(line);
        qsizetype total = 0;
        for (const QString& piece : pieces) {
            check(!piece.trimmed().isEmpty());
            total += piece.size();
        }
        check(total <= line.size());
        if (!line.contains(QLatin1Char('"')))
            for (const QString& piece : pieces)
                check(piece.count(QLatin1Char('\'')) % 2 == 0);
    } catch (const SetupFileError&) {
        // the line is refused whole
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    scriptLines(bytes);
    roundTrip(bytes);
    setupFile(bytes);
    return 0;
}
