// Editing the definitions of the user-defined extra ticket fields.
#include "weighing/extra_field_definitions.h"

#include "base/text_utils.h"
#include "config/message_table.h"
#include "config/parameter_types.h"
#include "data/extra_fields.h"
#include "data/sql_helpers.h"
#include "weighing/list_columns.h"

#include <QSet>

namespace merleg {
namespace {

// TS.ERTEK holds this many characters.
constexpr int kStoredDefinitionLength = 1000;
// A normalized name is cut to this many characters.
constexpr int kNameLength = 10;

// A row with all cells whitespace, or with no cells, counts as empty and is skipped.
bool blank(const QStringList& cells) {
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// A grid row shorter than the column count reads its missing cells as empty.
QString cell(const QStringList& cells, int i) {
    return i < cells.size() ? cells.at(i) : QString();
}

} // namespace

// Accented Hungarian vowels map to plain ones. After lowercasing, only a to z are kept, so digits,
// spaces and underscores are dropped. Example: "Nedvesség 2" gives "nedvesseg".
QString NormalizeExtraFieldName(const QString& text) {
    static const QString accented = QString::fromUtf8("öüóőúíéáűÖÜÓŐÚÍÉÁŰ");
    static const QString plain = QStringLiteral("ouoouieauOUOOUIEAU");
    QString out;
    for (QChar c : text) {
        const qsizetype at = accented.indexOf(c);
        const QChar p = (at >= 0 ? plain.at(at) : c).toLower();
        if (p >= QLatin1Char('a') && p <= QLatin1Char('z'))
            out += p;
    }
    return out.left(kNameLength);
}

bool IsReservedExtraFieldName(const QString& name) {
    // Built once from the list columns with no extra fields and the sample column on. Only field
    // names are used, so an empty message table is enough. The comparison ignores case and
    // surrounding blanks.
    static const QSet<QString> reserved = [] {
        QSet<QString> names;
        const MessageTable none;
        for (const ListColumn& c : WeighingListColumns({}, true, none))
            names.insert(c.field.toLower());
        return names;
    }();
    return reserved.contains(name.trimmed().toLower());
}

// Each cell is taken with FieldN by position 1 to ExtraFieldColumnCount, '|' being the separator.
QStringList ExtraFieldCells(const QString& stored) {
    QStringList cells;
    for (int i = 1; i <= ExtraFieldColumnCount; ++i)
        cells << FieldN(i, QLatin1Char('|'), stored);
    return cells;
}

// The first letter decides the kind: L, V, or S for anything else. Example: typeCell "S" with keep
// "SN" keeps "SN". typeCell "L" with keep "SN" gives "L". keep "N" counts as kind S.
QString ExtraFieldTypeLetters(const QString& typeCell, const QString& keep) {
    const QString first = typeCell.trimmed().left(1).toUpper();
    const QString letter = first == QLatin1String("L")   ? QStringLiteral("L")
                           : first == QLatin1String("V") ? QStringLiteral("V")
                                                         : QStringLiteral("S");
    const QString kept = keep.trimmed().toUpper();
    if (kept.isEmpty())
        return letter;
    // A free text may be stored as "N" or "SN" (whole numbers only): kept as long as it stays free text.
    const QString keptKind = kept.startsWith(QLatin1Char('L'))   ? QStringLiteral("L")
                             : kept.startsWith(QLatin1Char('V')) ? QStringLiteral("V")
                                                                 : QStringLiteral("S");
    return keptKind == letter ? kept : letter;
}

// The text is name|caption|type|length|choices|FLAGS|, including the trailing separator. The
// caption falls back to the name as typed, not normalized. The length defaults to "50".
QString ExtraFieldDefinitionText(const QStringList& cells, const QString& keepType) {
    const QString name = NormalizeExtraFieldName(cell(cells, ColName));
    const QString caption = cell(cells, ColCaption).isEmpty() ? cell(cells, ColName) : cell(cells, ColCaption);
    const QString length = cell(cells, ColLength).isEmpty() ? QStringLiteral("50") : cell(cells, ColLength);
    const QStringList parts = {name,
                               caption,
                               ExtraFieldTypeLetters(cell(cells, ColType), keepType),
                               length,
                               cell(cells, ColChoices),
                               cell(cells, ColFlags).toUpper()};
    QString text;
    for (const QString& p : parts)
        text += p + QLatin1Char('|');
    return text;
}

ExtraFieldDefinitionSet BuildExtraFieldDefinitions(const std::vector<ExtraFieldGridRow>& rows) {
    ExtraFieldDefinitionSet set;
    // A refusal clears every definition gathered so far. The caller gets only the message key, its
    // arguments and the 0-based row and column of the cell to mark; message arguments number rows
    // from 1.
    auto refuse = [&set](const QString& key, const QStringList& arguments, int row, int column) {
        set.definitions.clear();
        set.messageKey = key;
        set.arguments = arguments;
        set.row = row;
        set.column = column;
        return set;
    };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& cells = rows.at(r).cells;
        if (blank(cells))
            continue;
        const QString typed = cell(cells, ColName);
        // A stored row whose name was cleared is skipped. It is then absent from the set, and
        // RemovedExtraFields reports it.
        if (typed.trimmed().isEmpty() && rows.at(r).stored)
            continue;
        const QString name = NormalizeExtraFieldName(typed);
        if (name.isEmpty())
            return refuse(QStringLiteral("fmain.sgnevures"), {QString::number(r + 1)}, r, ColName);
        if (IsReservedExtraFieldName(name))
            return refuse(QStringLiteral("fmain.sgfoglaltnev"), {name}, r, ColName);
        for (int c = 0; c < ExtraFieldColumnCount; ++c) {
            const QString bad = FirstNonWin1250Character(cell(cells, c));
            if (!bad.isEmpty())
                return refuse(QStringLiteral("fmain.optnemwin1250"), {cell(cells, c), bad}, r, c);
        }
        // A blank length is allowed and becomes 50; a typed length must parse above 0.
        if (!cell(cells, ColLength).trimmed().isEmpty() && StrToIntDigits(cell(cells, ColLength)) <= 0)
            return refuse(QStringLiteral("fmain.sghossz"), {cell(cells, ColLength)}, r, ColLength);
        const QString text = ExtraFieldDefinitionText(cells, rows.at(r).storedType);
        // An overlong definition is reported against the choices column.
        if (text.size() > kStoredDefinitionLength)
            return refuse(QStringLiteral("fmain.sgtulhosszu"), {name}, r, ColChoices);
        // The caption stored in the definition is field 2 of the finished text.
        ExtraFieldDefinition d{name, FieldN(2, QLatin1Char('|'), text), text};
        // Names are compared after normalization, so "Súly" and "suly" collide. The later row
        // replaces the earlier one in the earlier one's place.
        auto same = std::find_if(set.definitions.begin(), set.definitions.end(),
                                 [&name](const ExtraFieldDefinition& e) { return e.name == name; });
        if (same != set.definitions.end())
            *same = d;
        else
            set.definitions.push_back(d);
    }
    return set;
}

// Stored definitions with an empty name are never reported as removed.
std::vector<ExtraFieldDefinition> RemovedExtraFields(const std::vector<ExtraFieldDefinition>& stored,
                                                     const ExtraFieldDefinitionSet& set) {
    std::vector<ExtraFieldDefinition> removed;
    for (const ExtraFieldDefinition& s : stored) {
        if (s.name.isEmpty())
            continue;
        const bool kept = std::any_of(set.definitions.begin(), set.definitions.end(),
                                      [&s](const ExtraFieldDefinition& d) { return d.name == s.name; });
        if (!kept)
            removed.push_back(s);
    }
    return removed;
}

QStringList ReadExtraFieldTexts(fb::Statement& statement) {
    QStringList texts;
    // Only the first defcount keys are read, so keys past that count are ignored.
    const int count = StrToIntDigits(ReadSystemValue(statement, QStringLiteral("defcount")));
    for (int i = 0; i < count; ++i)
        texts << ReadSystemValue(statement, ExtraFieldKey(i));
    return texts;
}

void SaveExtraFieldDefinitions(fb::Statement& statement, const ExtraFieldDefinitionSet& set) {
    auto upsert = [](const QString& key, const QString& value) {
        return QStringLiteral("  UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES (") + QuoteText(key) +
               QStringLiteral(", ") + QuoteText(value) + QStringLiteral(");\n");
    };
    // All upserts run as one EXECUTE BLOCK. The definitions are renumbered from 0 in set order,
    // and defcount is set to the new count, so keys left above it are not read back.
    QString sql = QStringLiteral("EXECUTE BLOCK AS\nBEGIN\n");
    for (int i = 0; i < static_cast<int>(set.definitions.size()); ++i)
        sql += upsert(ExtraFieldKey(i), set.definitions.at(i).text);
    sql += upsert(QStringLiteral("defcount"), QString::number(set.definitions.size()));
    sql += QStringLiteral("END");
    ExecSql(statement, sql, true);
}

} // namespace merleg
