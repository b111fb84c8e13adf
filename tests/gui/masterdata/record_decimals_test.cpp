// Decimals in the generic record dialog: shown with the interface language's decimal sign, typed with either
// sign, stored as the number itself, and a text that is no number is refused instead of saved as 0.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "masterdata/record_form.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"
#include "ui/masterdata/record_dialog.h"

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Each test gets its own TestSite, an active message table for the dialogs, an open connection to
// the site's weighing database and BrowseSources built on that connection. TearDown undoes these
// in reverse order, so the sources go before the connection they were built on closes.
class RecordDecimals : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        sources = std::make_unique<BrowseSources>(weighing);
    }
    void TearDown() override {
        sources.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // This is null when the field has no editor or its editor is not a QLineEdit, which is why the
    // first case asserts before using it.
    QLineEdit* box(Tfrecord& d, const char* field) { return qobject_cast<QLineEdit*>(d.editor(field)); }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<BrowseSources> sources;
};

TEST_F(RecordDecimals, EachLanguageShowsItsOwnSignAndTakesBothBack) {
    struct Case {
        const char* language;
        const char* shown; // the default moisture 14.5 as the dialog shows it
        const char* typed; // what the operator types
        double stored;
    };
    // Every language is tried with both signs typed. For example, HU shows the default as "14,5"
    // and still stores "13.25" as 13.25. The RO cases add a negative value and one with three
    // decimals.
    const Case cases[] = {
        {"HU", "14,5", "13,25", 13.25}, {"HU", "14,5", "13.25", 13.25}, {"EN", "14.5", "13.25", 13.25},
        {"EN", "14.5", "13,25", 13.25}, {"RO", "14,5", "-0,5", -0.5},   {"RO", "14,5", "7.125", 7.125},
    };
    BrowseDataset& articles = sources->articles();
    articles.Open();
    for (const Case& c : cases) {
        // This tag goes onto every failure, so a broken case names its language and typed text.
        const std::string where = std::string(c.language) + " " + c.typed;
        // The language is set before a fresh dialog is built for the case, so the default shown
        // and the keys accepted follow that case's language.
        messages.setLanguageCode(QString::fromLatin1(c.language));
        Tfrecord d;
        // No source row (-1) is given, so the values come from the defaults text, which gives VIZ
        // 14.5 and AKTIV 1.
        d.setItems(RecordItems(articles, -1, true, "VIZ=14.5|AKTIV=1", "CIKKID"));
        ASSERT_NE(box(d, "VIZ"), nullptr);
        EXPECT_EQ(box(d, "VIZ")->text(), QString::fromLatin1(c.shown)) << where;
        box(d, "CIKKNEV")->setText(QStringLiteral("Búza ") + QString::fromLatin1(c.typed));
        box(d, "VIZ")->clear();
        // keyClicks sends one key at a time through the validator, so a refused sign would leave a
        // shorter text and fail the next check.
        QTest::keyClicks(box(d, "VIZ"), QString::fromLatin1(c.typed)); // through the box's validator
        EXPECT_EQ(box(d, "VIZ")->text(), QString::fromLatin1(c.typed)) << where;

        std::vector<RecordItem> items;
        QString error;
        // If reading fails, error holds the reason, and it is printed with the case.
        ASSERT_TRUE(d.readValues(&items, &error)) << where << ": " << error.toStdString();
        fb::Statement sql(weighing);
        const QVariant id = SaveRecord(sql, "TCIKK", "CIKKID", QVariant(), true, items);
        fb::Statement read(weighing);
        // The value is read back from the database by the id that SaveRecord returned, so the
        // check is on what was stored, not on the dialog's text.
        read.prepare("SELECT VIZ FROM TCIKK WHERE CIKKID=" + QString::number(id.toLongLong()));
        read.execute();
        ASSERT_TRUE(read.next()) << where;
        EXPECT_DOUBLE_EQ(read.value(0).toDouble(), c.stored) << where;
        read.close();

        // Opened again, the stored value is shown in the language's own way.
        articles.Reopen();
        int row = -1;
        // Row stays -1 when the reopened dataset lacks the saved id, and the assert below stops
        // the case.
        for (int r = 0; r < articles.rowCount(); ++r)
            if (articles.value(r, "CIKKID").toLongLong() == id.toLongLong())
                row = r;
        ASSERT_GE(row, 0) << where;
        Tfrecord again;
        again.setItems(RecordItems(articles, row, false, QString(), "CIKKID"));
        // The expected text comes from DecimalText in the active UI locale, so RO's -0.5 must come
        // back with RO's sign.
        EXPECT_EQ(box(again, "VIZ")->text(), DecimalText(c.stored, UiLocale())) << where;
    }
}

TEST_F(RecordDecimals, ATextThatIsNoNumberIsRefusedWithItsField) {
    BrowseDataset& articles = sources->articles();
    articles.Open();
    // These items are built once and reused, so every refused text starts from the same new
    // record.
    const std::vector<RecordItem> fresh = RecordItems(articles, -1, true, "AKTIV=1", "CIKKID");
    // The VIZ item supplies the label that the error text must begin with.
    const auto moisture =
        std::find_if(fresh.begin(), fresh.end(), [](const RecordItem& i) { return i.field == "VIZ"; });
    ASSERT_NE(moisture, fresh.end());
    // "-" and "," are a lone sign and "1,2.3" mixes both signs, so none of them is a number;
    // setText puts them in directly instead of typing them key by key.
    for (const char* typed : {"-", ",", "1,2.3"}) {
        Tfrecord d;
        d.setItems(fresh);
        box(d, "VIZ")->setText(QString::fromLatin1(typed));
        std::vector<RecordItem> items;
        QString error;
        EXPECT_FALSE(d.readValues(&items, &error)) << typed;
        // The error is the field's label, a space, then the refused text, and no items are handed
        // back.
        EXPECT_EQ(error, moisture->label + " " + QString::fromLatin1(typed));
        EXPECT_TRUE(items.empty()) << typed;
    }
}

} // namespace
