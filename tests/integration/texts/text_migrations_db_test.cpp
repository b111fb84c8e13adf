// The text migrations run on a real embedded database, and the message table reads them back.
#include "config/message_table.h"
#include "config/text_catalogue.h"
#include "config/upgrade_script.h"
#include "config/upgrades.h"
#include "data/firebird.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Resolves a path inside the source tree that the build passes in as MERLEG_SOURCE_DIR.
QString sourceFile(const char* path) {
    return QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QString::fromUtf8(path));
}

// One table of KOD/NEV pairs per language. Here they are made for a weighing database, which gets
// no system script.
void createLanguageTables(fb::Connection& db) {
    for (const QString& table : LanguageTables())
        db.executeImmediate(
            QStringLiteral("CREATE TABLE %1 (KOD VARCHAR(50) NOT NULL PRIMARY KEY, NEV VARCHAR(255))").arg(table));
}

// The system database's upgrade script as the build makes it (every db/system source, encoded), applied as
// the start-up applies it.
int applySystemScript(fb::Connection& db, const QString& folder) {
    // The built script is written as Latin-1 to vk.up in the folder and then applied from position
    // 0 with a fresh statement. SetUp requires the result to be above 0.
    const QString path = QDir(folder).filePath(QStringLiteral("vk.up"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BuildScript(MigrationFiles(sourceFile("db/system"))).toLatin1());
    f.close();
    fb::Statement vksql(db);
    return ApplyScript(path, vksql, 0);
}

// Reads all rows into a map keyed by KOD. It then commits the default transaction, so the next
// read starts a new one and sees statements run in between.
QMap<QString, QString> readTable(fb::Connection& db, const QString& table) {
    QMap<QString, QString> rows;
    fb::Statement st(db);
    st.execute(QStringLiteral("SELECT KOD, NEV FROM ") + table);
    while (st.next())
        rows.insert(st.text(0), st.text(1));
    st.close();
    db.defaultTransaction().commit();
    return rows;
}

// Each test starts from a new system database built by the same script as at start-up.
class TextDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        system = test::CreateEmptyDatabase(dir.file("vk.fdb"));
        ASSERT_GT(applySystemScript(*system, dir.path()), 0);
    }
    // Clears the active message table, so no global pointer outlives a test's table.
    void TearDown() override { SetActiveMessages(nullptr); }
    test::TempDir dir;
    std::unique_ptr<fb::Connection> system;
};

// Every language table must hold exactly the rows the catalogue lists for it, with nothing missing
// and nothing extra.
TEST_F(TextDatabase, TheMigrationsFillTheLanguageTablesWithTheCatalogue) {
    const TextCatalogue catalogue = TextCatalogue::ReadFile(sourceFile("db/texts.tsv"));
    const auto wanted = catalogue.Tables();
    for (const QString& table : LanguageTables())
        EXPECT_EQ(readTable(*system, table), wanted.value(table)) << table.toStdString();
}

// Only sources with "_texts_" in their file name are run again, statement by statement. A repeated
// run must leave TLANGRO unchanged.
TEST_F(TextDatabase, RunningTheTextStatementsAgainChangesNothing) {
    const auto first = readTable(*system, "TLANGRO");
    // a start that failed later reads the script again from where it stood: text rows can be repeated
    for (const QString& file : MigrationFiles(sourceFile("db/system"))) {
        if (!QFileInfo(file).fileName().contains(QLatin1String("_texts_")))
            continue;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& sql : SplitSqlSource(QString::fromUtf8(f.readAll()), file))
            system->executeImmediate(sql);
    }
    EXPECT_EQ(readTable(*system, "TLANGRO"), first);
}

TEST_F(TextDatabase, TheMessageTableLoadsTheChosenLanguage) {
    fb::Statement vksql(*system);
    MessageTable table;
    // The name "english" is taken as the language EN. Keys are looked up here in upper and lower
    // case alike.
    table.SetLanguage("english", &vksql, nullptr);
    EXPECT_EQ(table.language(), "EN");
    EXPECT_EQ(table.Message("igennem"), "Yes|No");
    EXPECT_EQ(table.Message("FMAIN.LMCIKK"), "Article:");
    table.SetLanguage("ro", &vksql, nullptr);
    EXPECT_EQ(table.Message("fmain.lpozicionincs"), QString::fromUtf8("nu este în poziţie de cântărire"));
    table.SetLanguage("hu", &vksql, nullptr);
    EXPECT_EQ(table.Message("fmjegy.caption"), QString::fromUtf8("Mérlegjegy"));
    // OnOffText takes its text from the loaded language, here Hungarian.
    EXPECT_EQ(table.OnOffText(true), "be");
}

// A row for the same key in the weighing database wins over the system database. Keys it does not
// hold still come from the system database.
TEST_F(TextDatabase, ARowOfTheWeighingDatabaseOverridesTheSystemDatabase) {
    auto weighing = test::CreateEmptyDatabase(dir.file("merleg.fdb"));
    createLanguageTables(*weighing);
    weighing->executeImmediate(QString::fromUtf8("INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.lmcikk', 'Termény:')"));
    fb::Statement vksql(*system);
    fb::Statement mksql(*weighing);
    MessageTable table;
    table.SetLanguage("HU", &vksql, &mksql);
    EXPECT_EQ(table.Message("fmain.lmcikk"), QString::fromUtf8("Termény:"));
    EXPECT_EQ(table.Message("fmain.lmfrsz"), QString::fromUtf8("Gépjármű:")); // the rest still from the system
}

// "h" names no language table, so loading throws fb::Error. The language is still stored in upper
// case as "H".
TEST_F(TextDatabase, ALanguageWithoutATableIsADatabaseError) {
    fb::Statement vksql(*system);
    MessageTable table;
    EXPECT_THROW(table.SetLanguage("h", &vksql, nullptr), fb::Error);
    EXPECT_EQ(table.language(), "H");
}

} // namespace
