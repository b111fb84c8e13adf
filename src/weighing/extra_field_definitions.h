// Editing the definitions of the user-defined extra ticket fields: the name rule, the names the weighing
// list already uses, one grid row turned into its stored text, and the save of the whole set into TS.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace merleg {

namespace fb {
class Statement;
}

// Accented letters lose their accents, the rest is lower-cased and everything outside a-z is dropped;
// the result is cut to the ten characters a field name keeps.
QString NormalizeExtraFieldName(const QString& text);
// Whether name (without regard to case) is a column of the weighing list, where the field's own column
// would collide with it. Extra fields are not counted: a definition keeps its own name.
bool IsReservedExtraFieldName(const QString& name);

// Grid columns of a definition.
enum ExtraFieldColumn { ColName = 0, ColCaption, ColType, ColLength, ColChoices, ColFlags, ExtraFieldColumnCount };

// One stored definition split into its six grid cells (the type as its letters, "S", "V", "L", …).
QStringList ExtraFieldCells(const QString& stored);
// The stored type letters of a type cell: "L" or "V" by its first letter, otherwise "S". keep holds the
// letters the row was read with ("SN" or "N": a whole-number text); they stay while the kind stays.
QString ExtraFieldTypeLetters(const QString& typeCell, const QString& keep = {});
// name|caption|type|length|choices|FLAGS| from the cells (caption from the name, length 50 when empty).
QString ExtraFieldDefinitionText(const QStringList& cells, const QString& keepType = {});

struct ExtraFieldDefinition {
    QString name;
    QString caption;
    QString text;
};
struct ExtraFieldDefinitionSet {
    std::vector<ExtraFieldDefinition> definitions; // in grid order; a repeated name replaces the earlier one
    QString messageKey;                            // when not empty: why the set cannot be saved
    QStringList arguments;                         // what fills the message's placeholders
    int row = -1;                                  // the grid row at fault
    int column = -1;
};
// One data row of the grid: its six cells, and whether it was read from the stored definitions (with the
// type letters it had).
struct ExtraFieldGridRow {
    QStringList cells;
    bool stored = false;
    QString storedType;
};
// Blank rows are skipped, and so is a stored row whose name was emptied (that removes the field). A new row
// with text but no usable name, a reserved name, or a text that Windows-1250 or TS cannot hold makes the
// whole set refused.
ExtraFieldDefinitionSet BuildExtraFieldDefinitions(const std::vector<ExtraFieldGridRow>& rows);

// The stored definitions (name and caption) that the new set no longer has.
std::vector<ExtraFieldDefinition> RemovedExtraFields(const std::vector<ExtraFieldDefinition>& stored,
                                                     const ExtraFieldDefinitionSet& set);
// The stored definitions as texts, def00 … def(defcount-1), read through statement (mkSQL).
QStringList ReadExtraFieldTexts(fb::Statement& statement);
// Writes def00, def01, … and defcount in one statement: all of them or, on an error, none.
void SaveExtraFieldDefinitions(fb::Statement& statement, const ExtraFieldDefinitionSet& set);

} // namespace merleg
