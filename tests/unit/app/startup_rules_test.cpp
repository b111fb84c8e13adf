// Command line, folders, connection strings, fallback texts, scaling divisor, INI files and Windows-1250.
#include "base/command_line.h"
#include "base/folders.h"
#include "base/ini_file.h"
#include "base/version.h"
#include "base/win1250.h"
#include "config/delphi_format.h"
#include "config/message_table.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

TEST(CommandLine, SlashAndDashFormsAreTheSameSwitch) {
    const CommandLine a({"/P:d:\\site", "/log"});
    const CommandLine b({"-P=d:\\site", "-LOG"});
    EXPECT_EQ(a.value("P"), "d:\\site");
    EXPECT_EQ(b.value("p"), "d:\\site");
    EXPECT_TRUE(a.has("LOG"));
    EXPECT_TRUE(b.has("log"));
    EXPECT_FALSE(a.has("SETUP"));
}

// "/X=a:b" has an equals sign before its colon, so the colon stays in the value "a:b". In
// "/TMP:/tmp/x" the first colon separates name from value. The empty argument makes no entry, so
// four arguments give three entries.
TEST(CommandLine, OnlyAColonBeforeAnyEqualsSignBecomesOne) {
    const CommandLine c({"/X=a:b", "/TMP:/tmp/x", "plain", ""});
    EXPECT_EQ(c.value("X"), "a:b");
    EXPECT_EQ(c.value("TMP"), "/tmp/x");
    EXPECT_TRUE(c.has("plain"));
    EXPECT_EQ(c.entries().size(), 3);
}

TEST(ConnectionString, DriveLettersAndAddressesStayAsTheyAre) {
    EXPECT_EQ(ResolveConnectionString("c:\\db\\vk.fdb"), "c:\\db\\vk.fdb");
    EXPECT_EQ(ResolveConnectionString("10.0.0.2:c:\\db\\vk.fdb"), "10.0.0.2:c:\\db\\vk.fdb");
    EXPECT_EQ(ResolveConnectionString("/srv/db/vk.fdb"), "/srv/db/vk.fdb");
    EXPECT_EQ(ResolveConnectionString("localhost:/srv/vk.fdb"), "127.0.0.1:/srv/vk.fdb");
    EXPECT_EQ(ResolveConnectionString("no-such-host.invalid:/srv/vk.fdb"), "no-such-host.invalid:/srv/vk.fdb");
}

// The language code is matched regardless of case ("EN"). An unknown language or key gives an
// empty string, never another language's text. The "db" text keeps its "|%s" tail for later
// formatting.
TEST(FallbackMessages, ThreeLanguagesAndNothingElse) {
    EXPECT_EQ(FallbackMessage("e", "hu"), "Hiba");
    EXPECT_EQ(FallbackMessage("e", "EN"), "Error");
    EXPECT_EQ(FallbackMessage("db", "ro"), "Baza de date nu poate fi deschis!|%s");
    EXPECT_EQ(FallbackMessage("egy", "hu"), "A program egyszerre csak egy példányban futhat a gépen!");
    EXPECT_EQ(FallbackMessage("e", "de"), "");
    EXPECT_EQ(FallbackMessage("x", "hu"), "");
}

// "1" selects 600, and "p" followed by a positive number uses that number. Anything else gives
// 768: a bare "p", zero, a negative number, "0" or empty text.
TEST(ScalingDivisor, OnlyAPositiveNumberAfterPCounts) {
    EXPECT_EQ(ScalingDivisor("1"), 600);
    EXPECT_EQ(ScalingDivisor("p900"), 900);
    EXPECT_EQ(ScalingDivisor("p"), 768);
    EXPECT_EQ(ScalingDivisor("p0"), 768);
    EXPECT_EQ(ScalingDivisor("p-5"), 768);
    EXPECT_EQ(ScalingDivisor("0"), 768);
    EXPECT_EQ(ScalingDivisor(""), 768);
}

// Exactly one separator is removed, so "//" keeps one. The root "/" is left whole rather than
// becoming empty.
TEST(Folders, OneTrailingSeparatorIsRemoved) {
    EXPECT_EQ(WithoutTrailingSeparator("/srv/site/"), "/srv/site");
    EXPECT_EQ(WithoutTrailingSeparator("c:\\site\\"), "c:\\site");
    EXPECT_EQ(WithoutTrailingSeparator("/srv/site//"), "/srv/site/");
    EXPECT_EQ(WithoutTrailingSeparator("/"), "/");
}

TEST(Version, TextsHaveTwoDigitParts) {
    EXPECT_EQ(FullVersion(), "01.11.00");
    EXPECT_EQ(DatabaseVersion(), "01.11");
}

// Section and key names ignore case. keys() returns names in file order, not sorted ("Zeta" before
// "alpha"). A missing key returns the given default. The ";" line is skipped as a comment.
TEST(IniFile, KeepsOrderAndIgnoresCase) {
    const IniFile ini =
        IniFile::fromText("[prg]\r\nlang=english\r\n[db]\r\nZeta=z:/a.fdb\r\nalpha=b:/b.fdb\r\n; note\r\n");
    EXPECT_EQ(ini.value("PRG", "LANG"), "english");
    EXPECT_EQ(ini.keys("db"), QStringList({"Zeta", "alpha"}));
    EXPECT_EQ(ini.value("db", "missing", "d"), "d");
}

// Blanks and tabs around names and values are trimmed. "pre=" is a present key with an empty
// value, so it returns "" and not the default "x".
TEST(IniFile, BlanksAroundNamesAndValuesDoNotCount) {
    const IniFile ini = IniFile::fromText("[prg]\r\nlang = en \r\n datdir =\t/srv/site\r\npre=\r\n");
    EXPECT_EQ(ini.value("prg", "lang"), "en");
    EXPECT_EQ(ini.value("prg", "datdir"), "/srv/site");
    EXPECT_EQ(ini.value("prg", "pre", "x"), "");
}

TEST(IniFile, ReportsLinesThatAreNotNameValue) {
    QStringList problems;
    IniFile::fromText("[a]\nok=1\nbroken line\n=novalue\n[b\n", &problems);
    EXPECT_EQ(problems, QStringList({"line 3: broken line", "line 4: =novalue", "line 5: [b"}));
}

// The round trip covers long-accent Hungarian letters, the en dash, the euro sign and cedilla
// letters. "Ω" and comma-below "ș" have no byte in the code page, so encoding throws and
// FitsWin1250 is false. DecodeTextFile must read the same letter from both a single-byte file and
// UTF-8.
TEST(Win1250, HungarianLettersRoundTripAndOthersAreRefused) {
    const QString text = QStringLiteral("Őrző űr – ÁÉÍÓÖÚÜ € ăâîşţ");
    EXPECT_EQ(FromWin1250(ToWin1250(text)), text);
    EXPECT_EQ(ToWin1250(QStringLiteral("ő")), QByteArray("\xF5"));
    EXPECT_THROW(ToWin1250(QStringLiteral("Ω")), EncodingError);
    EXPECT_FALSE(FitsWin1250(QStringLiteral("ș")));
    EXPECT_EQ(DecodeTextFile(QByteArray("\xF5")), QStringLiteral("ő"));
    EXPECT_EQ(DecodeTextFile(QStringLiteral("ő").toUtf8()), QStringLiteral("ő"));
}

// %.0n groups thousands with no decimals, %.4d pads to four digits, and %% yields one percent
// sign. Any broken placeholder returns the whole format untouched, never half filled: too few
// arguments, a non-number for %d, an unknown letter or a trailing %.
TEST(FormatText, FillsPlaceholdersAndLeavesBrokenTextsAlone) {
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(FormatText("%.0n kg", {12340}, en), "12,340 kg");
    EXPECT_EQ(FormatText("%.2d/%.4d", {24, 12}, en), "24/0012");
    EXPECT_EQ(FormatText("%s (%s)", {"a", "b"}, en), "a (b)");
    EXPECT_EQ(FormatText("100%% sure", {}, en), "100% sure");
    EXPECT_EQ(FormatText("%s and %s", {"only one"}, en), "%s and %s");
    EXPECT_EQ(FormatText("%d", {"abc"}, en), "%d");
    EXPECT_EQ(FormatText("%q", {1}, en), "%q");
    EXPECT_EQ(FormatText("ends with %", {1}, en), "ends with %");
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    // Compares against the locale's own group separator, so the test follows whatever character Qt
    // defines for Hungarian.
    EXPECT_EQ(FormatText("%.0n", {12340}, hu), QStringLiteral("12") + hu.groupSeparator() + QStringLiteral("340"));
}

} // namespace
