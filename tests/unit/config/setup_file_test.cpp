// Reading setup.ini into what its lines ask for, before any of it runs.
#include "config/upgrades.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

struct SplitCase {
    const char* text;
    QStringList pieces; // empty: the line is refused
};

class SetupStatements : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SetupStatements, SplitAtBarsOutsideLiteralsOrRefuseTheLine) {
    const SplitCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.pieces.isEmpty()) {
        EXPECT_THROW(SplitSetupStatements(text), SetupFileError) << c.text;
    } else {
        EXPECT_EQ(SplitSetupStatements(text), c.pieces) << c.text;
    }
}

// A doubled '' inside a literal is an escaped quote, not its end. An empty piece at the start or
// between statements refuses the line. So does an unclosed single or double quote.
INSTANTIATE_TEST_SUITE_P(
    Lines, SetupStatements,
    ::testing::Values(
        SplitCase{"CREATE TABLE S (A INTEGER)|INSERT INTO S VALUES (1)",
                  {"CREATE TABLE S (A INTEGER)", "INSERT INTO S VALUES (1)"}},
        // Empty pieces at the end stop the line, as they always did.
        SplitCase{"INSERT INTO S VALUES (1)|", {"INSERT INTO S VALUES (1)"}},
        SplitCase{"INSERT INTO S VALUES (1)| |", {"INSERT INTO S VALUES (1)"}},
        // A bar inside a literal is part of the text.
        SplitCase{"UPDATE T SET A='x|y' WHERE ID=1", {"UPDATE T SET A='x|y' WHERE ID=1"}},
        SplitCase{"UPDATE T SET A='it''s|x'|DELETE FROM U", {"UPDATE T SET A='it''s|x'", "DELETE FROM U"}},
        SplitCase{"UPDATE T SET A='say \"hi\"'", {"UPDATE T SET A='say \"hi\"'"}},
        // Double quotes group and are dropped, as everywhere in the file.
        SplitCase{"\"INSERT INTO T VALUES ('a|b')\"|DELETE FROM U", {"INSERT INTO T VALUES ('a|b')", "DELETE FROM U"}},
        SplitCase{"\"A \"\"B\"\"|C\"", {"A \"B\"|C"}},
        // A concatenation outside a literal would cut the statement: the line is refused.
        SplitCase{"UPDATE T SET A='x' || B WHERE ID=1", {}},
        SplitCase{"INSERT INTO S VALUES (1)||INSERT INTO S VALUES (2)", {}}, SplitCase{"|INSERT INTO S VALUES (1)", {}},
        SplitCase{"INSERT INTO S VALUES (1)| |INSERT INTO S VALUES (2)", {}},
        SplitCase{"UPDATE T SET A='x|y WHERE ID=1", {}}, SplitCase{"UPDATE T SET \"A=1", {}}));

// The fixed text around the x's is 28 characters, so the statement is exactly 4096. That length is
// accepted whole, while one more character throws rather than truncating the statement.
TEST(SetupStatements, AnOverLongLineIsRefusedNotCut) {
    const QString statement = "UPDATE T SET A='" + QString(4096 - 28, 'x') + "' WHERE ID=1";
    ASSERT_EQ(statement.size(), 4096);
    EXPECT_EQ(SplitSetupStatements(statement), QStringList{statement});
    EXPECT_THROW(SplitSetupStatements(statement + " "), SetupFileError);
}

// "1=0" becomes value 1 and default 0. Section names ignore case. The table name is upper-cased in
// the SQL, and an apostrophe is doubled ('it''s'). A "merleg" prefix marks the action as weighing
// and "hu" does not. [SQL.VK] yields no action here, so five actions result. A bar inside '|'
// stays in its statement.
TEST(SetupFile, SectionsBecomeActionsInFileOrder) {
    const auto actions = ReadSetupFile("[PAR]\r\n"
                                       "prg.ekaer=1=0\r\n"
                                       "[hu.TLANGHU.LANG]\r\n"
                                       "fmain.lmcikk=Term\xe9ny\r\n"
                                       "[merleg.tlangen.lang]\r\n"
                                       "a=it's\r\n"
                                       "[SQL.VK]\r\n"
                                       "a=DELETE FROM TPAR\r\n"
                                       "[sql.merleg]\r\n"
                                       "a=DELETE FROM S|INSERT INTO S VALUES ('|')\r\n",
                                       "setup.ini");
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].kind, SetupAction::Kind::Parameter);
    EXPECT_EQ(actions[0].key, "prg.ekaer");
    EXPECT_EQ(actions[0].value, "1");
    EXPECT_EQ(actions[0].def, "0");
    EXPECT_EQ(actions[1].kind, SetupAction::Kind::Text);
    EXPECT_FALSE(actions[1].weighing);
    EXPECT_EQ(actions[1].sql,
              QStringLiteral("UPDATE OR INSERT INTO TLANGHU (kod, nev) VALUES ('fmain.lmcikk', 'Termény')"));
    EXPECT_TRUE(actions[2].weighing);
    EXPECT_EQ(actions[2].sql, "UPDATE OR INSERT INTO TLANGEN (kod, nev) VALUES ('a', 'it''s')");
    EXPECT_EQ(actions[3].kind, SetupAction::Kind::Sql);
    EXPECT_TRUE(actions[3].weighing);
    EXPECT_EQ(actions[3].sql, "DELETE FROM S");
    EXPECT_EQ(actions[4].sql, "INSERT INTO S VALUES ('|')");
}

// The table must be TLANG plus exactly two letters, compared without case. A digit, three letters,
// none, an empty name, injected SQL or a quoted identifier all throw "not a language table".
TEST(SetupFile, OnlyALanguageTableMayStandInATextSection) {
    const struct {
        const char* section;
        bool accepted;
    } cases[] = {
        {"hu.TLANGHU.LANG", true},
        {"merleg.tlangro.Lang", true},
        {"hu.TPAR.LANG", false},
        {"hu.TLANGH1.LANG", false},
        {"hu.TLANGHUN.LANG", false},
        {"hu.TLANG.LANG", false},
        {"hu..LANG", false},
        {"hu.TLANGHU (kod, nev) SELECT userpw, usernev FROM TUSER --.LANG", false},
        {"hu.\"TLANGHU (kod, nev) SELECT 1, 2 FROM RDB$DATABASE; --\".LANG", false},
    };
    for (const auto& c : cases) {
        const QByteArray file = QByteArray("[") + c.section + "]\r\nkey=text\r\n";
        if (c.accepted) {
            EXPECT_NO_THROW(ReadSetupFile(file, "setup.ini")) << c.section;
        } else {
            try {
                ReadSetupFile(file, "setup.ini");
                // ADD_FAILURE, unlike FAIL, lets the loop go on, so every case is checked even
                // after one fails.
                ADD_FAILURE() << c.section;
            } catch (const SetupFileError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("not a language table")) << e.what();
            }
        }
    }
}

// One refused statement throws for the whole file even though the [PAR] line is valid. The message
// begins with the file name, the section as written and the offending line.
TEST(SetupFile, ARefusedLineNamesItselfAndRefusesTheWholeFile) {
    try {
        ReadSetupFile("[PAR]\r\nprg.ekaer=1=0\r\n[SQL.MERLEG]\r\nfix=UPDATE T SET A='x' || B WHERE ID=1\r\n",
                      "setup.ini");
        FAIL();
    } catch (const SetupFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("setup.ini, [SQL.MERLEG] fix=UPDATE T SET A='x' || B"))
            << e.what();
    }
}

} // namespace
