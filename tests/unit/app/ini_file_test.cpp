// Settings files come back from writing and reading exactly as they were read, whatever they hold.
#include "base/ini_file.h"
#include "base/win1250.h"
#include "support/temp_database.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Everything an INI structure holds, in order: the unnamed section first, then each named one.
QStringList Contents(const IniFile& ini) {
    QStringList out;
    for (const auto& [key, value] : ini.entries(QString()))
        out << key + QLatin1Char('=') + value;
    for (const QString& section : ini.sections()) {
        out << QLatin1Char('[') + section + QLatin1Char(']');
        for (const auto& [key, value] : ini.entries(section))
            out << key + QLatin1Char('=') + value;
    }
    return out;
}

struct RoundTripCase {
    const char* what;
    const char* text; // UTF-8
    QStringList contents;
};

class IniRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(IniRoundTrip, ReadsBackWhatItWrote) {
    const IniFile ini = IniFile::fromText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(Contents(ini), GetParam().contents);
    const IniFile again = IniFile::fromText(ini.toText());
    EXPECT_EQ(Contents(again), GetParam().contents) << ini.toText().toStdString();
    EXPECT_EQ(again.toText(), ini.toText());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniRoundTrip,
    ::testing::Values(
        // Names after a later "[]" belong to no section: written under the previous header they changed section.
        RoundTripCase{"UnnamedSectionLater", "[a]\nx=1\n[]\ny=2\n", {"y=2", "[a]", "x=1"}},
        // A broken header is reported, not taken as a name that would read back as another broken header.
        RoundTripCase{"BrokenHeader", "[a]\n[b\nx=1\n", {"[a]", "x=1"}},
        // A line whose name is only blanks has no name.
        RoundTripCase{"BlankName", "[a]\n =x\nk=v\n", {"[a]", "k=v"}},
        // A byte order mark inside the file (files joined together) is no part of the name after it.
        RoundTripCase{"MarkInside",
                      "\n\xEF\xBB\xBF"
                      "lang=hu\n\xEF\xBB\xBF[db]\nk\n",
                      {"lang=hu", "[db]", "k="}},
        RoundTripCase{"NamesWithoutValue", "[prg]\nflag\nlang=hu\n", {"[prg]", "flag=", "lang=hu"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(IniFile, BrokenHeaderAndNamelessLinesAreReportedOnly) {
    QStringList problems;
    const IniFile ini = IniFile::fromText(QStringLiteral("[a]\n[b\n =x\n"), &problems);
    EXPECT_EQ(problems, QStringList({"line 2: [b", "line 3: =x"}));
    EXPECT_TRUE(ini.keys(QStringLiteral("a")).isEmpty());
}

struct SaveCase {
    const char* what;
    const char* value; // UTF-8
    bool win1250;      // whether the file is written in Windows-1250
};

class IniSave : public ::testing::TestWithParam<SaveCase> {};

// Saving never loses or changes a character: what Windows-1250 cannot hold, or what its bytes would read
// back as something else, is written as UTF-8 instead.
TEST_P(IniSave, LoadsBackTheSameValue) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("vkp.ini"));
    IniFile ini;
    const QString value = QString::fromUtf8(GetParam().value);
    ini.setValue(QStringLiteral("prg"), QStringLiteral("nev"), value);
    ini.save(path);
    EXPECT_EQ(IniFile::load(path).value(QStringLiteral("prg"), QStringLiteral("nev")), value);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !GetParam().win1250);
    if (GetParam().win1250) {
        EXPECT_EQ(bytes, ToWin1250(ini.toText()));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, IniSave,
                         ::testing::Values(SaveCase{"Hungarian", "Mérleg Őrség", true},
                                           SaveCase{"Ascii", "d:\\db\\merleg.fdb", true},
                                           // Outside the code page: was written as "?".
                                           SaveCase{"Greek", "Ω mérleg", false},
                                           // Windows-1250 "Ă©" is C3 A9, which reads back as UTF-8 "é".
                                           SaveCase{"LooksLikeUtf8", "Ă©", false}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
