// Names in the browsers and look-ups come in the order of the interface language, read from a real weighing
// database; plates, codes and numbers keep the database's order.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "support/site_fixture.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Ten names picked so that the two languages order them differently: accented first letters, a
// lower-case name, "Cs" against "Cu", and "Ő" against "O". Each case below lists all ten in the
// order it expects.
const QStringList kPartners{"Zab Kft", "Bihari",  "Cukor Bt", "Őszi árpa Zrt", "Bácskai",
                            "Csizmár", "Ozsvári", "Ábel",     "Ács",           "abonyi"};

// One instantiation of the suite: the interface language code, and the ten partner names in the
// order that language must give.
struct OrderCase {
    const char* language;
    QStringList partners;
};

class NameOrderTest : public ::testing::TestWithParam<OrderCase> {
protected:
    // The language is set and made active before the connection and the browse sources are opened,
    // so every step of a case runs under that language.
    void SetUp() override {
        messages.setLanguageCode(QString::fromLatin1(GetParam().language));
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        fb::Statement sql(weighing);
        // Every row goes in as active. The database may already hold other rows, and shown()
        // leaves those out.
        for (const QString& name : kPartners)
            ExecSql(sql, QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES (%1, 1)").arg(QuoteText(name)),
                    true);
        for (const char* name : {"Zab", "Őszi árpa", "Búza", "Árpa", "Bab", "Cirok"})
            ExecSql(sql, QStringLiteral("INSERT INTO TCIKK (CIKKNEV, AKTIV) VALUES (%1, 1)").arg(QuoteText(name)),
                    true);
        for (const char* plate : {"XYZ-001", "ABC-123", "ÁBC-200", "abc-050"})
            ExecSql(sql, QStringLiteral("INSERT INTO TGK (FRSZ, AKTIV) VALUES (%1, 1)").arg(QuoteText(plate)), true);
        // Built last, once its rows exist, on the open connection.
        sources = std::make_unique<BrowseSources>(weighing);
    }
    void TearDown() override {
        // Undone in reverse order. The sources go before the connection they use, and the active
        // message table is cleared last so nothing keeps pointing at this fixture's table.
        sources.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // The shown values of column that are among wanted, in the order shown.
    static QStringList shown(BrowseDataset& d, const QString& column, const QStringList& wanted) {
        // Rows with values outside wanted are skipped, so a comparison holds whatever else the
        // site's database contains.
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            if (const QString v = d.value(r, column).toString(); wanted.contains(v))
                out << v;
        return out;
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<BrowseSources> sources;
};

TEST_P(NameOrderTest, PartnersComeInTheOrderOfTheLanguage) {
    BrowseDataset& partners = sources->partners();
    partners.Open();
    EXPECT_EQ(shown(partners, "PARTNERNEV", kPartners), GetParam().partners);
    // The usual order is the name column, ascending.
    EXPECT_EQ(partners.sortColumn(), partners.columnOf("PARTNERNEV"));
    EXPECT_EQ(partners.sortOrder(), Qt::AscendingOrder);
    // The quick search keeps the order.
    partners.filter().searchText = "b";
    partners.Refilter();
    QStringList withB;
    for (const QString& name : GetParam().partners)
        if (name.startsWith('B', Qt::CaseInsensitive))
            withB << name;
    EXPECT_EQ(shown(partners, "PARTNERNEV", kPartners), withB);
}

TEST_P(NameOrderTest, ArticlesComeInTheOrderOfTheLanguageWhateverTheirLetters) {
    BrowseDataset& articles = sources->articles();
    articles.Open();
    // None of these names is ordered differently by the two languages, so both cases expect the
    // same list.
    const QStringList names{"Zab", "Őszi árpa", "Búza", "Árpa", "Bab", "Cirok"};
    EXPECT_EQ(shown(articles, "CIKKNEV", names), QStringList({"Árpa", "Bab", "Búza", "Cirok", "Őszi árpa", "Zab"}));
}

TEST_P(NameOrderTest, PlatesKeepTheDatabasesOrderAndShowIt) {
    BrowseDataset& vehicles = sources->vehicles();
    vehicles.Open();
    const QStringList plates{"XYZ-001", "ABC-123", "ÁBC-200", "abc-050"};
    // The database compares the plates by their bytes.
    fb::Statement st(weighing);
    // The expected order is read from the database itself rather than written out. The read
    // transaction is then committed so it does not stay open.
    st.execute("SELECT FRSZ FROM TGK ORDER BY FRSZ");
    QStringList database;
    while (st.next())
        if (plates.contains(st.text(0)))
            database << st.text(0);
    st.close();
    weighing.defaultTransaction().commit();
    EXPECT_EQ(shown(vehicles, "FRSZ", plates), database);
    EXPECT_EQ(vehicles.sortColumn(), vehicles.columnOf("FRSZ"));
}

// The name generator labels each instantiation with its language code, HU or EN.
INSTANTIATE_TEST_SUITE_P(
    Languages, NameOrderTest,
    ::testing::Values(
        // Hungarian: accents do not count before the letters do, "cs" is a letter after "c", "ő" after "o".
        OrderCase{"HU",
                  {"Ábel", "abonyi", "Ács", "Bácskai", "Bihari", "Cukor Bt", "Csizmár", "Ozsvári", "Őszi árpa Zrt",
                   "Zab Kft"}},
        // English: "ő" is an "o" with a mark, "cs" two letters.
        OrderCase{"EN",
                  {"Ábel", "abonyi", "Ács", "Bácskai", "Bihari", "Csizmár", "Cukor Bt", "Őszi árpa Zrt", "Ozsvári",
                   "Zab Kft"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.language); });

// Runs without the fixture. Each row also carries a unit, so ordering by name, by unit and by id
// gives three different lists.
TEST(NameOrderOfAColumn, AClickedColumnOrdersByItsValuesAndBackAgain) {
    test::TestSite site;
    MessageTable messages;
    SetActiveMessages(&messages);
    fb::Connection weighing;
    weighing.open(site.weighingDatabase());
    {
        fb::Statement sql(weighing);
        for (const char* row : {"('Bab', 'db', 1)", "('Árpa', 't', 1)", "('Zab', 'kg', 1)"})
            ExecSql(sql, QStringLiteral("INSERT INTO TCIKK (CIKKNEV, MEGYS, AKTIV) VALUES ") + row, true);
    }
    {
        // Scoped so the sources are destroyed before the connection is closed.
        BrowseSources sources(weighing);
        BrowseDataset& articles = sources.articles();
        articles.Open();
        const QStringList names{"Bab", "Árpa", "Zab"};
        auto order = [&] {
            QStringList out;
            for (int r = 0; r < articles.rowCount(); ++r)
                if (names.contains(articles.value(r, "CIKKNEV").toString()))
                    out << articles.value(r, "CIKKNEV").toString();
            return out;
        };
        // Rows went in as Bab, Árpa, Zab. By name descending they become Zab, Bab, Árpa.
        articles.sort(articles.columnOf("CIKKNEV"), Qt::DescendingOrder);
        EXPECT_EQ(order(), QStringList({"Zab", "Bab", "Árpa"}));
        articles.sort(articles.columnOf("MEGYS"), Qt::AscendingOrder);
        EXPECT_EQ(order(), QStringList({"Bab", "Zab", "Árpa"})); // db, kg, t
        articles.sort(articles.columnOf("CIKKID"), Qt::DescendingOrder);
        EXPECT_EQ(order(), QStringList({"Zab", "Árpa", "Bab"})); // the newest first
        // A new browser opens in the usual order again, and a reopen keeps a chosen one.
        articles.resetOrder();
        EXPECT_EQ(order(), QStringList({"Árpa", "Bab", "Zab"}));
        // Units descending are t, kg, db, giving Árpa, Zab, Bab. Reopen must keep this order
        // rather than return to names.
        articles.sort(articles.columnOf("MEGYS"), Qt::DescendingOrder);
        articles.Reopen();
        EXPECT_EQ(order(), QStringList({"Árpa", "Zab", "Bab"}));
    }
    weighing.close();
    SetActiveMessages(nullptr);
}

} // namespace
