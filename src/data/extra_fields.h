// User-defined extra ticket fields: their definitions (TS def00, def01, ...) and their values in a
// ticket's DEF text (items name=value separated by "|").
#pragma once

#include <QString>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
class Statement;
} // namespace fb

struct Tmezodef {
    enum Kind { FreeText = 0, ValueList = 1, CodeList = 2 };
    QString name;  // lower case, at most 10 characters; key in DEF, TMNEM.DEF and TKOD.TABLA
    QString label; // caption in windows and printouts
    int kind = FreeText;
    int maxLength = 0;
    QString values;       // ValueList: the choices separated by ","
    QString flags;        // a "K" makes the field a search field of the list page
    bool integer = false; // a free-text field whose type contains "N" takes whole numbers only

    bool isSearchField() const { return flags.contains(QLatin1Char('K')); }
};

// One stored definition ("name|label|type|length|values|flags") read into a record.
Tmezodef ParseExtraFieldDef(const QString& text);
// The TS key of definition i: def00, def01, ..., def100.
QString ExtraFieldKey(int index);
// defcount definitions from TS through statement (mkSQL), in definition order; empty names keep their place.
std::vector<Tmezodef> LoadExtraFields(fb::Statement& statement);

// The value of the item of a DEF text named by the lower-cased name; empty when missing.
QString ExtraFieldValue(const QString& defText, const QString& name);
// An item of a TMNEM.DEF text read as a whole number: true when not 0.
bool ExtraFieldFlag(const QString& defText, const QString& name);
// A column of the TKOD row of the field's pick list whose name is the field's value in defText.
QString ExtraFieldCode(fb::Connection& weighing, const QString& defText, const QString& name, const QString& column);

} // namespace merleg
