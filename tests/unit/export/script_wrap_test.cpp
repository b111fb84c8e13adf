// The script import's wrapping into one EXECUTE BLOCK, and finding the statement a database error names.
#include "data/script_import.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

struct WrapCase {
    const char* file;
    const char* run;
};

class ScriptWrap : public ::testing::TestWithParam<WrapCase> {};

// Blank lines and spaces around the script are trimmed; any other script is put between "EXECUTE
// BLOCK as", "begin" and "end" lines joined by CR LF, while one beginning with "execute", in any
// case, is only trimmed.
TEST_P(ScriptWrap, WrapsUnlessItBeginsWithExecute) {
    EXPECT_EQ(WrapImportScript(QString::fromUtf8(GetParam().file)), QString::fromUtf8(GetParam().run));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptWrap,
    ::testing::Values(WrapCase{"\r\n  insert into ts (kod) values ('a');\r\n\r\n",
                               "EXECUTE BLOCK as \r\nbegin \r\ninsert into ts (kod) values ('a');\r\nend "},
                      WrapCase{"EXECUTE BLOCK AS BEGIN END", "EXECUTE BLOCK AS BEGIN END"},
                      WrapCase{"\n execute block as declare x int; begin x = 1; end\n",
                               "execute block as declare x int; begin x = 1; end"},
                      // Any statement beginning with "execute" runs as it is.
                      WrapCase{"Execute procedure p", "Execute procedure p"},
                      WrapCase{"update tpar set ertek='Á' where kod='x';",
                               "EXECUTE BLOCK as \r\nbegin \r\nupdate tpar set ertek='Á' where kod='x';\r\nend "}));

TEST(ScriptStatement, TheStatementAroundALineAndColumn) {
    const QString script = QStringLiteral("insert into a values (1);\r\n"
                                          "insert into b valus (2);\r\n  insert into c values (3);");
    EXPECT_EQ(StatementAt(script, 2, 15), QStringLiteral("insert into b valus (2);"));
    EXPECT_EQ(StatementAt(script, 1, 1), QStringLiteral("insert into a values (1);"));
    EXPECT_EQ(StatementAt(script, 3, 30), QStringLiteral("insert into c values (3);"));
    EXPECT_EQ(StatementAt(script, 40, 1), QString());
    EXPECT_EQ(StatementAt(script, 0, 0), QString());
}

} // namespace
