// The master windows' decisions that need no database: plates, the code page check, the DEF text of a
// movement type and the article checks of the generic record dialog.
#include "masterdata/master_records.h"
#include "masterdata/record_form.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each row pairs typed text with the plate stored for it. Spaces, tabs and line ends around the
// text go, but the inner space stays. Accented letters are upper-cased as well, so the rule is not
// limited to ASCII. Blank input stores an empty plate.
TEST(Plate, IsTrimmedAndUpperCased) {
    const std::pair<QString, QString> rows[] = {{"abc-123", "ABC-123"},
                                                {"  abc 123  ", "ABC 123"},
                                                {"\tkft-001\n", "KFT-001"},
                                                {"árvíz-1", "ÁRVÍZ-1"},
                                                {"", ""},
                                                {"   ", ""}};
    for (const auto& [typed, stored] : rows)
        EXPECT_EQ(NormalisePlate(typed), stored) << typed.toStdString();
}

// The first call has only characters the test expects Windows-1250 to hold, the en dash and euro
// sign among them, and gets no message. In the second call the message names the field without its
// colon or its '&' marker. It also names only the snowman, the first character the code page
// lacks, and not the later check mark.
TEST(CodePage, NamesTheFieldAndTheFirstCharacterItCannotHold) {
    EXPECT_TRUE(Win1250Problem({{"Név:", "Árvíztűrő tükörfúrógép"}, {"Cím:", "Fő u. 1 – €"}}).isEmpty());
    const QString message = Win1250Problem({{"Név:", "Kovács"}, {"&Cím:", "Fő u. 1 ☃ 2 ✓"}});
    EXPECT_TRUE(message.contains("Cím")) << message.toStdString();
    EXPECT_FALSE(message.contains("Cím:")) << message.toStdString();
    EXPECT_FALSE(message.contains("&")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8("☃"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromUtf8("✓"))) << message.toStdString();
}

// Each named definition writes name=0 or name=1 from the flag at the same index, and every item
// ends with '|'. With the middle name emptied, its flag is passed over with it, so the third flag
// still pairs with ekaer.
TEST(MoveTypeDef, HasOneItemPerDefinitionInOrderCheckedOrNot) {
    std::vector<Tmezodef> fields(3);
    fields[0].name = "silo";
    fields[1].name = "labor";
    fields[2].name = "ekaer";
    EXPECT_EQ(MoveTypeDefText(fields, {false, false, false}), "silo=0|labor=0|ekaer=0|");
    EXPECT_EQ(MoveTypeDefText(fields, {true, false, true}), "silo=1|labor=0|ekaer=1|");
    // A definition whose name was emptied keeps its place but writes no item.
    fields[1].name.clear();
    EXPECT_EQ(MoveTypeDefText(fields, {true, true, false}), "silo=1|ekaer=0|");
    EXPECT_EQ(MoveTypeDefText({}, {}), "");
}

// Builds one record with a name, a VIZ value and an AKTIV of 1, so each check below varies only
// the name or the moisture.
std::vector<RecordItem> article(const QString& name, const QVariant& viz) {
    RecordItem n{"CIKKNEV", "Név:", BrowseColumn::Kind::Text, 50, name};
    RecordItem v{"VIZ", "Víz%:", BrowseColumn::Kind::Float, 0, viz};
    RecordItem a{"AKTIV", "Aktív:", BrowseColumn::Kind::SmallInt, 0, 1};
    return {n, v, a};
}

TEST(ArticleCheck, BaseMoistureMustBeAtLeastZeroAndBelowHundred) {
    struct Row {
        double viz;
        bool accepted;
    } rows[] = {{0.0, true},     {14.0, true},   {99.99, true}, {100.0, false},
                {100.01, false}, {250.0, false}, {-0.5, false}};
    // The bounds traced: 0.0 and 99.99 give no problem text, while 100.0, 100.01 and -0.5 each
    // give one.
    for (const Row& r : rows) {
        const QString problem = RecordItemsProblem("TCIKK", article("Búza", r.viz));
        EXPECT_EQ(problem.isEmpty(), r.accepted) << r.viz << " " << problem.toStdString();
    }
    // Other tables with a VIZ column are not articles.
    EXPECT_TRUE(RecordItemsProblem("TSAJAT", article("Búza", 140.0)).isEmpty());
}

// The lower-case table name still gets the article check and refuses the blank name. An empty NEV
// in TORSZAG draws no problem, so the name rule is not a general one.
TEST(ArticleCheck, RefusesAnEmptyName) {
    EXPECT_FALSE(RecordItemsProblem("tcikk", article("   ", 14.0)).isEmpty());
    EXPECT_TRUE(RecordItemsProblem("TORSZAG", {{"NEV", "Név:", BrowseColumn::Kind::Text, 50, QString()}}).isEmpty());
}

} // namespace
