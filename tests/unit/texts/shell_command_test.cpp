// Running a shell command with merged output, and the countdown of the timed command window.
#include "base/shell_command.h"
#include "config/delphi_format.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(ShellCommand, MergesStandardOutputAndError) {
    // Stderr lands in the same output, and a nonzero exit still counts as started, with its code
    // kept.
    const auto r = RunShellCommand("echo out; echo err 1>&2; exit 3", {});
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.output.contains("out"));
    EXPECT_TRUE(r.output.contains("err"));
    EXPECT_EQ(r.exitCode, 3);
}

TEST(ShellCommand, RunsInTheGivenFolderAndCallsTheWaitingStep) {
    QTemporaryDir dir;
    int calls = 0;
    // The sleep keeps the command running long enough for the waiting step to run more than once;
    // pwd is compared with the canonical path because the temporary path may contain links.
    const auto r = RunShellCommand("sleep 0.2; pwd", dir.path(), [&] { ++calls; });
    EXPECT_EQ(r.output.trimmed(), QDir(dir.path()).canonicalPath());
    EXPECT_GT(calls, 1);
}

TEST(ShellCommand, ACommandThatPrintsNothingGivesAnEmptyOutput) {
    const auto r = RunShellCommand("true", {});
    EXPECT_TRUE(r.output.isEmpty());
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ShellCommand, AQuotedWordReachesTheProgramAsItIs) {
    // Folders with blanks, quotes and the shell's own characters in them.
    for (const QString& word : {QString("/srv/site one"), QString("it's"), QString("$HOME;`id`|*"), QString()}) {
        // printf '%s' adds no newline, so the output equals the word only if the quoting passed it
        // to printf as one unchanged argument, with the empty word arriving as an empty argument.
        const auto r = RunShellCommand("printf '%s' " + ShellQuoted(word), {});
        EXPECT_EQ(r.output, word);
    }
}

TEST(ShellCommand, DoesNotWaitForInput) {
    // cat would block on open input, so "done" arriving alone shows the command got no input to
    // read.
    const auto r = RunShellCommand("cat; echo done", {});
    EXPECT_EQ(r.output.trimmed(), "done");
}

TEST(ShellCommand, DecodesUtf8AndWindows1250Output) {
    EXPECT_EQ(RunShellCommand("printf 'Mérleg ő'", {}).output, QString::fromUtf8("Mérleg ő"));
    // The second command prints the same letters as single Windows-1250 bytes, which are not valid
    // UTF-8, and must decode to the same text.
    EXPECT_EQ(RunShellCommand("printf 'M\\351rleg \\365'", {}).output, QString::fromUtf8("Mérleg ő"));
}

TEST(CommandCountdown, ClosesWhenItReachesZero) {
    // Counting from 2, the first tick shows 1 and keeps the window open; the second reaches 0 and
    // returns true.
    CommandCountdown c(2);
    EXPECT_FALSE(c.tick());
    EXPECT_EQ(c.buttonText(), " (1) OK");
    EXPECT_TRUE(c.tick());
    EXPECT_EQ(c.buttonText(), " (0) OK");
}

TEST(CommandCountdown, StartedAtZeroItCountsBelowZeroAndNeverCloses) {
    // Closing happens only on reaching zero from above, so from 0 the count shows −1, −2, −3 and
    // tick stays false.
    CommandCountdown c(0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(c.tick());
        EXPECT_EQ(c.buttonText(), QStringLiteral(" (-%1) OK").arg(i));
    }
}

// Stored texts may be faulty: formatting never breaks on them and shows the text as it is.
struct BadFormat {
    const char* text;
    int args;
};
// Lets gtest name the failing case by its text and value count.
void PrintTo(const BadFormat& c, std::ostream* os) {
    *os << c.text << " with " << c.args << " values";
}
class UnbalancedPlaceholders : public ::testing::TestWithParam<BadFormat> {};

TEST_P(UnbalancedPlaceholders, AreShownAsTheyAre) {
    QVariantList args;
    for (int i = 0; i < GetParam().args; ++i)
        args << QStringLiteral("x");
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(FormatText(text, args, QLocale(QLocale::Hungarian)), text);
}

// The cases cover a bare %, too few or too many values, a cut-off precision, unknown conversions,
// a string given to %d or %n, and words that merely look like placeholders.
INSTANTIATE_TEST_SUITE_P(Texts, UnbalancedPlaceholders,
                         ::testing::Values(BadFormat{"100%", 0}, BadFormat{"%s és %s", 1}, BadFormat{"%.", 1},
                                           BadFormat{"%.x", 1}, BadFormat{"%d db", 1}, BadFormat{"%q", 1},
                                           BadFormat{"%suly% kg", 0}, BadFormat{"%", 3}, BadFormat{"%.0n kg", 1}));

TEST(FormatText, FillsGoodTextsInTheLanguageOfTheLocale) {
    // %.0n prints a number with the locale's grouping and no decimals: 12340 becomes "12,340" in
    // UK English.
    EXPECT_EQ(FormatText(QStringLiteral("%.0n kg"), {12340}, QLocale(QLocale::English, QLocale::UnitedKingdom)),
              "12,340 kg");
    EXPECT_EQ(FormatText(QStringLiteral("(%d. próbálkozás) %s"), {3, "x"}, QLocale(QLocale::Hungarian)),
              QString::fromUtf8("(3. próbálkozás) x"));
}

} // namespace
