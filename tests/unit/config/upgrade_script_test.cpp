// The upgrade script line format and the splitting of SQL sources.
#include "config/upgrade_script.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(ScriptLine, DecodesPairsOfBase35Digits) {
    EXPECT_EQ(DecodeScriptLine("3D"), "v");
    EXPECT_EQ(DecodeScriptLine("3d"), "v");
    EXPECT_EQ(DecodeScriptLine("3D3D3"), "vv");
    // 7Y = 7 × 35 + 34 = 279: only the low 8 bits count (23).
    EXPECT_EQ(DecodeScriptLine("7Y").at(0).unicode(), 23);
}

TEST(ScriptLine, EncodingRoundTripsWindows1250Text) {
    const QString sql = QStringLiteral("UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'Őrző|ű');");
    const QString encoded = EncodeScriptLine(sql);
    EXPECT_EQ(encoded.size(), sql.size() * 2);
    EXPECT_EQ(DecodeScriptLine(encoded), sql);
}

TEST(ScriptLine, MultiLineStatementsUseBars) {
    EXPECT_EQ(PackStatement("CREATE TABLE X (\n  A INTEGER\n)"), "|CREATE TABLE X (|  A INTEGER|)");
    EXPECT_EQ(ExpandMultiLine("|CREATE TABLE X (|  A INTEGER|)"), "CREATE TABLE X (\n  A INTEGER\n)");
    EXPECT_EQ(ExpandMultiLine("SELECT 'a|b' FROM T"), "SELECT 'a|b' FROM T");
    // A statement over several lines that holds a bar of its own is joined into one line.
    EXPECT_EQ(PackStatement("INSERT INTO T VALUES\n  ('780|560|94')"), "INSERT INTO T VALUES ('780|560|94')");
    EXPECT_EQ(ExpandMultiLine("|" + QString(5000, 'x')).size(), 4096);
}

TEST(ScriptLine, ATextLiteralSpanningLinesIsKeptExactlyOrRefused) {
    const QString plain = "INSERT INTO TFILE VALUES ('a',\n'first line\n  second line')";
    EXPECT_EQ(ExpandMultiLine(PackStatement(plain)), plain);
    EXPECT_THROW(PackStatement("INSERT INTO TFILE VALUES ('a',\n'x=1|y=2\n  z=3')"), ScriptSourceError);
    EXPECT_THROW(PackStatement("INSERT INTO TFILE VALUES ('a',\n'" + QString(5000, 'x') + "\nz')"), ScriptSourceError);
}

TEST(SqlSource, StatementsEndWithASemicolonAtLineEnd) {
    const QStringList s = SplitSqlSource("-- comment\n"
                                         "CREATE TABLE A (X INTEGER);\n"
                                         "\n"
                                         "INSERT INTO A VALUES (1); -- trailing comment\n"
                                         "INSERT INTO T VALUES ('a;\n"
                                         "b');\n"
                                         "SET TERM ^ ;\n"
                                         "CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END^\n"
                                         "SET TERM ; ^\n"
                                         "SELECT 1 FROM RDB$DATABASE;\n",
                                         "test.sql");
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s.at(0), "CREATE TABLE A (X INTEGER)");
    EXPECT_EQ(s.at(1), "INSERT INTO A VALUES (1)");
    EXPECT_EQ(s.at(2), "INSERT INTO T VALUES ('a;\nb')");
    EXPECT_EQ(s.at(3), "CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END");
    EXPECT_EQ(s.at(4), "SELECT 1 FROM RDB$DATABASE");
}

TEST(SqlSource, AnUnterminatedStatementNamesItsLine) {
    try {
        SplitSqlSource("SELECT 1 FROM T;\n\nSELECT 2\nFROM T\n", "x.sql");
        FAIL();
    } catch (const ScriptSourceError& e) {
        EXPECT_STREQ(e.what(), "x.sql:3: statement without terminating \";\"");
    }
}

} // namespace
