// The extra field definitions as the options grid edits them: names, reserved names, stored texts, sets.
#include "data/extra_fields.h"
#include "support/qstring_printer.h"
#include "weighing/extra_field_definitions.h"

#include <gtest/gtest.h>

namespace merleg {
namespace {

// One typed name and the name it must normalise to. The expected name is read as Latin-1 because
// every normalised name holds only plain letters.
struct NameCase {
    const char* typed; // UTF-8
    const char* name;
};
// Lets gtest label a failing parameter by its typed text rather than by the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.typed;
}

class ExtraFieldNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExtraFieldNameTest, IsNormalized) {
    EXPECT_EQ(NormalizeExtraFieldName(QString::fromUtf8(GetParam().typed)), QString::fromLatin1(GetParam().name));
}

// Per these cases, each Hungarian accented letter folds to its plain lower-case letter, and
// digits, spaces and symbols are dropped. The result is cut to ten characters, so
// "szállítólevélszám" gives "szallitole". A name made only of digits ends up empty.
INSTANTIATE_TEST_SUITE_P(Names, ExtraFieldNameTest,
                         ::testing::Values(NameCase{"Nedvesség 2", "nedvesseg"}, NameCase{"ÖÜÓŐÚÍÉÁŰ", "ouoouieau"},
                                           NameCase{"öüóőúíéáű", "ouoouieau"}, NameCase{"Fehérje_%", "feherje"},
                                           NameCase{"szállítólevélszám", "szallitole"}, NameCase{"12 34", ""},
                                           NameCase{"", ""},
                                           // Letters outside the Hungarian set are dropped, not guessed.
                                           NameCase{"Ţara", "ara"}));

// Reserved names match whatever their case, "NETTO" as well as "netto". The second loop holds
// names that must stay free for extra fields.
TEST(ExtraFieldName, ColumnsOfTheWeighingListAreReserved) {
    for (const char* name : {"netto", "NETTO", "frsz", "partnernev", "fuvarnev", "megys", "szallminta", "mjegyid",
                             "dbmegys", "nettopm", "mintaszam", "def", "bimg"})
        EXPECT_TRUE(IsReservedExtraFieldName(QString::fromLatin1(name))) << name;
    for (const char* name : {"nedvesseg", "feherje", "sorszam", "telep"})
        EXPECT_FALSE(IsReservedExtraFieldName(QString::fromLatin1(name))) << name;
}

// The six cells are name, caption, type, length, choices and a last flag cell. In the first call
// the caption is empty, so the typed name "Nedvesség 2" is written as the caption while the
// normalised "nedvesseg" leads. The type word shrinks to its letter, the length defaults to 50, a
// lower-case "k" goes out as "K", and the text ends with '|'.
TEST(ExtraFieldDefinitionText, AnEmptyTypeAndLengthGiveTextOfFifty) {
    EXPECT_EQ(ExtraFieldDefinitionText({"Nedvesség 2", "", "", "", "", ""}),
              QStringLiteral("nedvesseg|Nedvesség 2|S|50|||"));
    EXPECT_EQ(ExtraFieldDefinitionText({"telep", "Telephely", "Lista", "12", "", "k"}),
              QStringLiteral("telep|Telephely|L|12||K|"));
    EXPECT_EQ(ExtraFieldDefinitionText({"minoseg", "Minőség", "Választék", "3", "I,II,III", "K"}),
              QStringLiteral("minoseg|Minőség|V|3|I,II,III|K|"));
}

// The type word in the grid cell, the letters stored for the row before, and the letters expected
// back.
struct TypeCase {
    const char* cell;
    const char* keep;
    const char* letters;
};

class ExtraFieldTypeTest : public ::testing::TestWithParam<TypeCase> {};

// The words of the three languages all begin with the letter of their type; letters after the first one
// (a whole-number text is "N" or "SN") stay while the kind stays.
TEST_P(ExtraFieldTypeTest, GivesTheStoredLetters) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(ExtraFieldTypeLetters(QString::fromUtf8(c.cell), QString::fromLatin1(c.keep)),
              QString::fromLatin1(c.letters));
}

// An empty cell gives S. The stored "SN" survives a text word but not "Lista", because the kind
// changed. A stored "N" stays with "Szöveg", and a stored "v" comes back as "V".
INSTANTIATE_TEST_SUITE_P(Types, ExtraFieldTypeTest,
                         ::testing::Values(TypeCase{"Szöveg", "", "S"}, TypeCase{"Text", "", "S"},
                                           TypeCase{"Választék", "", "V"}, TypeCase{"Values", "", "V"},
                                           TypeCase{"Valori", "", "V"}, TypeCase{"Lista", "", "L"},
                                           TypeCase{"Listă", "", "L"}, TypeCase{"", "", "S"},
                                           TypeCase{"Szöveg", "SN", "SN"}, TypeCase{"Lista", "SN", "L"},
                                           TypeCase{"Szöveg", "N", "N"}, TypeCase{"Választék", "v", "V"}));

// New rows, as typed into the grid.
std::vector<ExtraFieldGridRow> Rows(std::initializer_list<QStringList> rows) {
    std::vector<ExtraFieldGridRow> out;
    // Each row is marked not stored with no earlier letters, as a row freshly typed into the grid
    // is.
    for (const QStringList& cells : rows)
        out.push_back({cells, false, QString()});
    return out;
}

// The blank rows vanish. "Nedv" normalises to the same name as "nedv", so the fourth row takes the
// first row's place, still first in order, with its own caption and length 5. The Lista row, with
// no length typed, gets 50.
TEST(ExtraFieldDefinitionSet, SkipsBlankRowsAndLetsALaterRowReplaceAnEarlierOne) {
    const ExtraFieldDefinitionSet set = BuildExtraFieldDefinitions(Rows({{"nedv", "Nedvesség", "", "", "", ""},
                                                                         {"", "", "", "", "", ""},
                                                                         {"telep", "Telep", "Lista", "", "", "K"},
                                                                         {"Nedv", "Víztartalom", "", "5", "", ""},
                                                                         {"", "", "", "", "", ""}}));
    ASSERT_TRUE(set.messageKey.isEmpty()) << set.messageKey.toStdString();
    ASSERT_EQ(set.definitions.size(), 2u);
    EXPECT_EQ(set.definitions[0].name, QStringLiteral("nedv"));
    EXPECT_EQ(set.definitions[0].text, QStringLiteral("nedv|Víztartalom|S|5|||"));
    EXPECT_EQ(set.definitions[1].text, QStringLiteral("telep|Telep|L|50||K|"));
}

// The second row that must spoil the set, the message key expected for it, and the column the
// message points at.
struct RefusalCase {
    QStringList row;
    const char* messageKey;
    int column;
};

class ExtraFieldRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// One bad row refuses the whole set: nothing of it is saved.
TEST_P(ExtraFieldRefusalTest, RefusesTheSetAndPointsAtTheCell) {
    const RefusalCase& c = GetParam();
    const ExtraFieldDefinitionSet set = BuildExtraFieldDefinitions(Rows({{"jo", "Jó mező", "", "", "", ""}, c.row}));
    EXPECT_EQ(set.messageKey, QString::fromLatin1(c.messageKey));
    EXPECT_TRUE(set.definitions.empty());
    // Rows count from zero, and the good row sits at 0, so the refusal points at the second row.
    EXPECT_EQ(set.row, 1);
    EXPECT_EQ(set.column, c.column);
    EXPECT_FALSE(set.arguments.isEmpty());
}

// "netto" is reserved. A caption without a name and a name of only digits both normalise to an
// empty name. The Cyrillic caption fails the code page check, a length of "abc" is not a number,
// and 1000 characters of choices are too many.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ExtraFieldRefusalTest,
    ::testing::Values(
        RefusalCase{{"netto", "Nettó", "", "", "", ""}, "fmain.sgfoglaltnev", ColName},
        RefusalCase{{"", "Felirat név nélkül", "", "", "", ""}, "fmain.sgnevures", ColName},
        RefusalCase{{"123", "", "", "", "", ""}, "fmain.sgnevures", ColName},
        RefusalCase{{"zsak", QString::fromUtf8("Мешок"), "", "", "", ""}, "fmain.optnemwin1250", ColCaption},
        RefusalCase{{"zsak", "Zsák", "", "abc", "", ""}, "fmain.sghossz", ColLength},
        RefusalCase{{"zsak", "Zsák", "V", "5", QString(1000, QLatin1Char('x')), ""}, "fmain.sgtulhosszu", ColChoices}));

// Emptying the name of a stored row is how a field is removed; a new row with text but no name is a mistake.
TEST(ExtraFieldDefinitionSet, AStoredRowWithoutItsNameIsARemoval) {
    // Stored rows carry their earlier letters. The first keeps "SN" because its word still means
    // text. The second has had its name emptied.
    std::vector<ExtraFieldGridRow> rows = {{{"nedv", "Nedvesség", "Szöveg", "5", "", ""}, true, "SN"},
                                           {{"", "Telep", "Lista", "20", "", ""}, true, "L"}};
    const ExtraFieldDefinitionSet set = BuildExtraFieldDefinitions(rows);
    ASSERT_TRUE(set.messageKey.isEmpty());
    ASSERT_EQ(set.definitions.size(), 1u);
    // The emptied stored row is dropped silently and the set is not refused.
    EXPECT_EQ(set.definitions[0].text, QStringLiteral("nedv|Nedvesség|SN|5|||"));
    // The same nameless row, once it is no longer stored, is refused.
    rows[1].stored = false;
    EXPECT_EQ(BuildExtraFieldDefinitions(rows).messageKey, QStringLiteral("fmain.sgnevures"));
}

// Of the stored definitions, "nedv" is still in the set and the one with no name is not reported.
// That leaves "telep", returned with its caption.
TEST(ExtraFieldDefinitionSet, RemovedFieldsAreTheStoredNamesMissingFromTheSet) {
    const std::vector<ExtraFieldDefinition> stored = {
        {"nedv", "Nedvesség", ""}, {"", "névtelen", ""}, {"telep", "Telep", ""}};
    const ExtraFieldDefinitionSet set = BuildExtraFieldDefinitions(Rows({{"nedv", "N", "", "", "", ""}}));
    const auto removed = RemovedExtraFields(stored, set);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].name, QStringLiteral("telep"));
    EXPECT_EQ(removed[0].caption, QStringLiteral("Telep"));
}

// Round trip: "Minőség" normalises to "minoseg", "Választék" becomes a ValueList, and the
// lower-case "k" comes back as "K" in the cells read from the saved text.
TEST(ExtraFieldCells, ASavedTextIsReadBackByTheDefinitionReader) {
    const ExtraFieldDefinitionSet set =
        BuildExtraFieldDefinitions(Rows({{"Minőség", "Minőség", "Választék", "3", "I,II,III", "k"}}));
    ASSERT_EQ(set.definitions.size(), 1u);
    const Tmezodef d = ParseExtraFieldDef(set.definitions[0].text);
    EXPECT_EQ(d.name, QStringLiteral("minoseg"));
    EXPECT_EQ(d.label, QStringLiteral("Minőség"));
    EXPECT_EQ(d.kind, Tmezodef::ValueList);
    EXPECT_EQ(d.maxLength, 3);
    EXPECT_EQ(d.values, QStringLiteral("I,II,III"));
    EXPECT_TRUE(d.isSearchField());
    EXPECT_EQ(ExtraFieldCells(set.definitions[0].text), (QStringList{"minoseg", "Minőség", "V", "3", "I,II,III", "K"}));
}

} // namespace
} // namespace merleg
