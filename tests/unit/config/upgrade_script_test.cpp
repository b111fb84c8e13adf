// The upgrade script line format and the splitting of SQL sources.
#include "config/upgrade_script.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each pair of digits gives one character, and the digits are read without regard to case. A last
// digit without a partner is dropped, so "3D3D3" gives two characters.
TEST(ScriptLine, DecodesPairsOfBase35Digits) {
    EXPECT_EQ(DecodeScriptLine("3D"), "v");
    EXPECT_EQ(DecodeScriptLine("3d"), "v");
    EXPECT_EQ(DecodeScriptLine("3D3D3"), "vv");
    // 7Y = 7 × 35 + 34 = 279: only the low 8 bits count (23).
    EXPECT_EQ(DecodeScriptLine("7Y").at(0).unicode(), 23);
}

// Each case pairs a line with the 1-based position of its first character that is not a digit. The
// error must report that position both in position() and in its message.
TEST(ScriptLine, ACharacterThatIsNotABase35DigitIsRefusedWithItsPosition) {
    const struct {
        const char* line;
        int position;
    } cases[] = {
        {"3D3Z", 4},                  // Z is not a digit of base 35
        {"3D 3D", 3},                 // a blank
        {"3D3D\t", 5}, {"3D!", 3},    // the final single character is checked too
        {"-3D", 1},    {"3D3D\r", 5}, // a line end of another kind
    };
    // Every case must throw, so reaching ADD_FAILURE means the line was accepted.
    for (const auto& c : cases) {
        try {
            DecodeScriptLine(QString::fromLatin1(c.line));
            ADD_FAILURE() << c.line;
        } catch (const ScriptLineError& e) {
            EXPECT_EQ(e.position(), c.position) << c.line;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("position %1").arg(c.position)))
                << e.what();
        }
    }
    // A non-ASCII letter is refused as well, just as the ASCII characters above are.
    EXPECT_THROW(DecodeScriptLine(QStringLiteral("3D\u00c9")), ScriptLineError);
}

// Only lines ended by LF or CRLF are returned, and completeBytes counts those lines with their
// ends, so an unended tail is left out. In "3D\r\r\n3D\r\r" the first line keeps 5 bytes: its
// extra CR is stripped from the text. The last "3D\r\r" has no LF and does not count.
TEST(ScriptLine, OnlyLinesWithTheirLineEndAreComplete) {
    const struct {
        QByteArray content;
        QList<QByteArray> lines;
        qint64 completeBytes;
    } cases[] = {
        {"", {}, 0},
        {"3D3D", {}, 0}, // still being copied: nothing yet
        {"3D\r\n", {"3D"}, 4},
        {"3D\r\n3D3", {"3D"}, 4},
        {"3D\r\n3D\r", {"3D"}, 4}, // cut between CR and LF
        {"3D\n\n# x\n", {"3D", "", "# x"}, 8},
        {"\r\n\r\n", {"", ""}, 4},
        {"3D\r\r\n3D\r\r", {"3D"}, 5},
    };
    for (const auto& c : cases) {
        const ScriptLines s = SplitScriptLines(c.content);
        EXPECT_EQ(s.lines, c.lines) << c.content.toStdString();
        EXPECT_EQ(s.completeBytes, c.completeBytes) << c.content.toStdString();
    }
}

// An empty line, or one starting with #, gives no statement. Any other line is decoded, and
// decoded text that starts with a bar is expanded into lines at each bar.
TEST(ScriptLine, TheStatementOfALine) {
    EXPECT_EQ(ScriptLineStatement(""), "");
    EXPECT_EQ(ScriptLineStatement("# 0001_schema.sql"), "");
    EXPECT_EQ(ScriptLineStatement("3D3D3"), "vv");
    EXPECT_EQ(ScriptLineStatement(EncodeScriptLine("|A|B").toLatin1()), "A\nB");
    // A statement with blob values is left as it is, bars included.
    const QString blob = "|INSERT INTO T VALUES (:blobdata;a.dat;s;n;)";
    EXPECT_EQ(ScriptLineStatement(EncodeScriptLine(blob).toLatin1()), blob);
    // The multi-line form holds 4096 characters; a longer one would run cut short.
    EXPECT_EQ(ScriptLineStatement(EncodeScriptLine("|" + QString(4096, 'x')).toLatin1()).size(), 4096);
    // One character past 4096 is refused, rather than expanded as ExpandMultiLine would expand it.
    EXPECT_THROW(ScriptLineStatement(EncodeScriptLine("|" + QString(4097, 'x')).toLatin1()), ScriptLineError);
    // A # inside the digits is not a comment mark, so it is refused like any other non-digit.
    EXPECT_THROW(ScriptLineStatement("3D#3D"), ScriptLineError);
}

// Every character encodes as exactly two digits, so the encoded text is twice as long. Letters
// such as Ő and ű, and the bar, come back unchanged.
TEST(ScriptLine, EncodingRoundTripsWindows1250Text) {
    const QString sql = QStringLiteral("UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'Őrző|ű');");
    const QString encoded = EncodeScriptLine(sql);
    EXPECT_EQ(encoded.size(), sql.size() * 2);
    EXPECT_EQ(DecodeScriptLine(encoded), sql);
}

// PackStatement turns each line end into a bar and puts one bar in front. ExpandMultiLine expands
// only text that starts with a bar, so a bar inside an ordinary statement is left alone.
TEST(ScriptLine, MultiLineStatementsUseBars) {
    EXPECT_EQ(PackStatement("CREATE TABLE X (\n  A INTEGER\n)"), "|CREATE TABLE X (|  A INTEGER|)");
    EXPECT_EQ(ExpandMultiLine("|CREATE TABLE X (|  A INTEGER|)"), "CREATE TABLE X (\n  A INTEGER\n)");
    EXPECT_EQ(ExpandMultiLine("SELECT 'a|b' FROM T"), "SELECT 'a|b' FROM T");
    // A statement over several lines that holds a bar of its own is joined into one line.
    EXPECT_EQ(PackStatement("INSERT INTO T VALUES\n  ('780|560|94')"), "INSERT INTO T VALUES ('780|560|94')");
    // ExpandMultiLine keeps at most 4096 characters: the 5000 x's after the bar come back as 4096.
    EXPECT_EQ(ExpandMultiLine("|" + QString(5000, 'x')).size(), 4096);
}

// Line ends inside a text literal survive the bar form exactly. A literal spanning lines that
// holds a bar of its own, or whose line would pass the 4096 limit, cannot be packed exactly, so
// PackStatement throws ScriptSourceError.
TEST(ScriptLine, ATextLiteralSpanningLinesIsKeptExactlyOrRefused) {
    const QString plain = "INSERT INTO TFILE VALUES ('a',\n'first line\n  second line')";
    EXPECT_EQ(ExpandMultiLine(PackStatement(plain)), plain);
    EXPECT_THROW(PackStatement("INSERT INTO TFILE VALUES ('a',\n'x=1|y=2\n  z=3')"), ScriptSourceError);
    EXPECT_THROW(PackStatement("INSERT INTO TFILE VALUES ('a',\n'" + QString(5000, 'x') + "\nz')"), ScriptSourceError);
}

// A statement ends at a terminator that closes a line outside a text literal, and the terminator
// is removed. Comment lines and trailing -- comments are dropped. SET TERM switches the terminator
// and gives no statement itself, so the trigger keeps its inner semicolon and ends at ^, leaving
// five statements in all.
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

// RepeatableStatement inserts OR ALTER after a leading CREATE of a trigger, procedure or function.
// It keeps the keyword's case and turns the line break between the two words into one blank.
// Statements that already say OR ALTER, RECREATE, other CREATE statements, names that only begin
// with TRIGGER, and words inside a literal stay unchanged.
TEST(SqlSource, ProceduresTriggersAndFunctionsAreWrittenRepeatable) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN END",
         "CREATE OR ALTER TRIGGER T1 FOR A BEFORE INSERT AS BEGIN END"},
        {"create procedure P1 AS BEGIN END", "CREATE OR ALTER procedure P1 AS BEGIN END"},
        {"CREATE\n  FUNCTION F1 RETURNS INTEGER AS BEGIN RETURN 1; END",
         "CREATE OR ALTER FUNCTION F1 RETURNS INTEGER AS BEGIN RETURN 1; END"},
        {"CREATE OR ALTER TRIGGER T1 FOR A AS BEGIN END", "CREATE OR ALTER TRIGGER T1 FOR A AS BEGIN END"},
        {"RECREATE PROCEDURE P1 AS BEGIN END", "RECREATE PROCEDURE P1 AS BEGIN END"},
        {"CREATE TABLE TRIGGERS (A INTEGER)", "CREATE TABLE TRIGGERS (A INTEGER)"},
        {"CREATE TRIGGERS_LOG", "CREATE TRIGGERS_LOG"},
        {"INSERT INTO T VALUES ('CREATE TRIGGER')", "INSERT INTO T VALUES ('CREATE TRIGGER')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepeatableStatement(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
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
