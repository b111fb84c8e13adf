// Literal quoting, statement builders, query records, parameter parsing and the message table.
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/sql_helpers.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// QuoteInt puts numbers in quotes like text, and a null QVariant becomes an empty quoted literal,
// not NULL. DecimalLiteral drops the blank group separator and turns the decimal comma into a
// point, so "1 234,50" gives "1234.50".
TEST(SqlLiterals, QuotingAndDecimals) {
    EXPECT_EQ(QuoteText("it's"), "'it''s'");
    EXPECT_EQ(QuoteInt(12), "'12'");
    EXPECT_EQ(QuoteValue(QVariant()), "''");
    EXPECT_EQ(DecimalLiteral("1 234,50"), "1234.50");
    EXPECT_EQ(FloatLiteral(12.5), "12.5");
    EXPECT_EQ(FloatLiteral(0.1), "0.1");
}

// UPDATE joins its pairs with ", ", while INSERT joins its column and value lists with ",". The
// suffix is always set off by one blank.
TEST(RowBuilder, UpdateHasNoTrailingCommaAndOneBlankBeforeTheSuffix) {
    RowBuilder b;
    b.AddValue("A", 1);
    b.AddValue("B", "x");
    EXPECT_EQ(b.BuildStatement(RowBuilder::Kind::Update, "T", "WHERE ID='5'"), "UPDATE T SET A='1', B='x' WHERE ID='5';");
    EXPECT_EQ(b.BuildStatement(RowBuilder::Kind::Insert, "T", "RETURNING ID"),
              "INSERT INTO T (A,B) VALUES ('1','x') RETURNING ID;");
    RowBuilder n;
    n.AddValue("C", QVariant());
    n.AddValue("D", 2.5);
    // The suffix is empty here, yet its blank is still written, so a blank stands before the
    // semicolon. The null value is quoted as '' and the double 2.5 as '2.5'.
    EXPECT_EQ(n.BuildStatement(RowBuilder::Kind::Insert, "T", ""), "INSERT INTO T (C,D) VALUES ('','2.5') ;");
}

// BuildQuery appends WHERE only for a non-empty where, and ORDER BY only for a non-empty orderBy.
// The order is DESC unless ascending is set.
TEST(QueryDef, WhereAndOrderAreAddedWhenSet) {
    QueryDef def{"SELECT * FROM T", "", "CRIDO", false};
    EXPECT_EQ(BuildQuery(def), "SELECT * FROM T ORDER BY CRIDO DESC");
    def.where = "A=1";
    def.ascending = true;
    EXPECT_EQ(BuildQuery(def), "SELECT * FROM T WHERE A=1 ORDER BY CRIDO ASC");
    def.orderBy.clear();
    EXPECT_EQ(BuildQuery(def), "SELECT * FROM T WHERE A=1");
    // The placeholder is matched without regard to case: "@lang@" replaces "@LANG@" in the base
    // text.
    QueryDef opt{"SELECT P.*, L.NEV FROM TPAR P LEFT JOIN TLANG@LANG@ L ON P.KOD=L.KOD", "", "P.KOD", true};
    EXPECT_EQ(BuildQueryReplacing(opt, {"@lang@"}, {"EN"}),
              "SELECT P.*, L.NEV FROM TPAR P LEFT JOIN TLANGEN L ON P.KOD=L.KOD ORDER BY P.KOD ASC");
    // LikeFilter doubles the quote inside the pattern and upper-cases both sides, and the caller's
    // % stays a wildcard.
    EXPECT_EQ(LikeFilter("P.KOD", "o'k%"), "(UPPER(P.KOD) LIKE UPPER('o''k%'))");
}

// A :blobdata token holds a file, a section and a name, each ended by ';'. The token is replaced
// by the named parameter :name, and its three parts are collected in tokens.
TEST(BlobTokens, AreReplacedByNamedParameters) {
    std::vector<BlobToken> tokens;
    const QString sql = ParseBlobTokens(
        "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES ('logo', :blobdata;vk.lgo;pic;logo1;)", &tokens);
    EXPECT_EQ(sql, "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES ('logo', :logo1)");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].file, "vk.lgo");
    EXPECT_EQ(tokens[0].section, "pic");
    EXPECT_EQ(tokens[0].name, "logo1");
}

// Keys are looked up without regard to case, and a key stored with an empty value returns that
// empty value, not the default. GetParamInt falls back to the default when the text is not a
// number, and reads both 0x and $ as hexadecimal, so "$10" gives 16. GetParamBool uses the default
// text when the key is missing, reads "0" as false and "2" as true, and throws ConversionError on
// text it cannot convert.
TEST(ParamStore, MissingEmptyAndUnparsableValues) {
    ParamStore p;
    p.setCached("prg.meret", "");
    p.setCached("meres.atlagvar", "abc");
    p.setCached("x.hex", "0x1F");
    p.setCached("x.dollar", "$10");
    p.setCached("x.bool", "true");
    EXPECT_EQ(p.GetParam("prg.meret", "9"), "");
    EXPECT_EQ(p.GetParam("PRG.MERET", "9"), "");
    EXPECT_EQ(p.GetParam("missing", "9"), "9");
    EXPECT_EQ(p.GetParamInt("meres.atlagvar", 1000), 1000);
    EXPECT_EQ(p.GetParamInt("x.hex", 0), 31);
    EXPECT_EQ(p.GetParamInt("x.dollar", 0), 16);
    EXPECT_EQ(p.GetParamInt("missing", 5), 5);
    EXPECT_TRUE(p.GetParamBool("x.bool", "0"));
    EXPECT_FALSE(p.GetParamBool("missing", "0"));
    EXPECT_TRUE(p.GetParamBool("missing", "2"));
    EXPECT_THROW(p.GetParamBool("meres.atlagvar", "0"), ConversionError);
}

// Message ignores the key's case and shows the key itself when no text is set, while MessageOr
// returns the given default instead, even an empty one. OnOffText falls back to the key just as
// Message does. setLanguageCode turns "english" into the code "EN".
TEST(MessageTable, MissingKeysShowTheKeyOrTheDefault) {
    MessageTable t;
    t.set("fmain.lmcikk", "Cikk");
    EXPECT_EQ(t.Message("FMAIN.LMCIKK"), "Cikk");
    EXPECT_EQ(t.Message("fmain.lmfrsz"), "fmain.lmfrsz");
    EXPECT_EQ(t.MessageOr("flag_lezaratlan", ""), "");
    EXPECT_EQ(t.MessageOr("tblpartner.cim", "Cím"), "Cím");
    t.set("onoff.on", "be");
    EXPECT_EQ(t.OnOffText(true), "be");
    EXPECT_EQ(t.OnOffText(false), "onoff.off");
    t.setLanguageCode("english");
    EXPECT_EQ(t.language(), "EN");
}

} // namespace
