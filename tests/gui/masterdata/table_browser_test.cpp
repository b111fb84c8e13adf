// The look-up browser over real master tables: quick search, active / all rows, new and edit through the
// generic record dialog, a refused write, the title and the size rules.
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "support/keyboard_walk.h"
#include "support/qstring_printer.h"
#include "support/site_fixture.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/masterdata/table_browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Runs action on the modal dialog that the next exec() shows.
void onNextDialog(std::function<void(QDialog*)> action) {
    // singleShot(0) queues the action until the event loop runs, which happens inside the exec()
    // that follows, so the dialog is by then the active modal widget. An ASSERT failure here only
    // returns from the lambda.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

// The fixture adds four TMNEM rows, three with AKTIV 1 and KOVR with 0. It routes every write
// failure into failures as "caption: text".
class TableBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // The "|" in the text shows up as a line break in the reported failure, as the "Not
        // saved:\n" checks expect.
        messages.set("irashiba", "Not saved:|%s");
        messages.set("irashiba.cim", "Error");
        SetActiveMessages(&messages);
        weighing.open(site.weighingDatabase());
        fb::Statement sql(weighing);
        for (const char* row : {"('BE', 'Kovácsolt bevétel', 1)", "('KOV', 'Kiadás', 1)", "('KI', 'Ki a kovácsból', 1)",
                                "('KOVR', 'Régi kovács', 0)"})
            ExecSql(sql, QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, AKTIV) VALUES ") + row, true);
        sources = std::make_unique<BrowseSources>(weighing);
        // The sink captures this, so TearDown clears it before the fixture goes away.
        SetWriteFailureSink([this](const QString& caption, const QString& text) { failures << caption + ": " + text; });
    }
    void TearDown() override {
        SetWriteFailureSink({});
        sources.reset();
        weighing.close();
        SetActiveMessages(nullptr);
    }
    // Reads the column from every row, in the dataset's current order and filter.
    QStringList shown(BrowseDataset& d, const QString& column) {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, column).toString();
        return out;
    }
    // Each character is sent as its own key click with Key_unknown and the character as text, so
    // the box sees ordinary typing and searches after each key.
    void type(QLineEdit* box, const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    test::TestSite site;
    MessageTable messages;
    fb::Connection weighing;
    std::unique_ptr<BrowseSources> sources;
    QStringList failures;
};

TEST_F(TableBrowser, TypingNarrowsThePrefixOrWithPercentAnywhere) {
    BrowseDataset& mnem = sources->moveTypes();
    // A search text is left on the dataset. The browser clears it on opening, as the first check
    // shows.
    mnem.filter().searchText = "left over";
    Tftblview browser(nullptr, mnem, "&Mozgásnem:", QString(), "mnemmodositas", "MNEMID");
    // Every browser opens unfiltered and showing the active rows.
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI"}));
    // The '&' mnemonic marker is dropped from the title.
    EXPECT_EQ(browser.windowTitle(), "Mozgásnem:");
    // "kov" matches the start of BE's long name and of KOV's short name, without regard to case.
    // KI's long name has it only inside, and KOVR is inactive, so two rows remain.
    type(browser.ceflt, "kov");
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV"}));
    browser.ceflt->clear();
    // A leading % matches anywhere, which brings KI back. The inactive KOVR still stays out.
    type(browser.ceflt, "%kov");
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI"}));
    // After the search the first row is current.
    EXPECT_EQ(browser.currentRow(), 0);
}

TEST_F(TableBrowser, TheActiveSwitchShowsInactiveRowsAndHidesThemAgain) {
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    // After "ki" the list is narrowed. The switch then empties the search, so all four rows show,
    // the inactive KOVR included.
    type(browser.ceflt, "ki");
    browser.btnaktiv->click();
    EXPECT_TRUE(browser.ceflt->text().isEmpty()); // the switch empties the search
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI", "KOVR"}));
    // The second click hides KOVR again.
    browser.btnaktiv->click();
    EXPECT_EQ(shown(mnem, "ROVIDNEV"), QStringList({"BE", "KOV", "KI"}));
}

TEST_F(TableBrowser, OkReturnsTheSelectedRowAndWithoutEditTheButtonsAreHidden) {
    BrowseDataset& mnem = sources->moveTypes();
    // "enbledit=0" hides new and edit. The dataset has no restriction, so the filter button is
    // hidden too.
    Tftblview browser(nullptr, mnem, "Mozgásnem", "enbledit=0", QString(), "MNEMID");
    EXPECT_TRUE(browser.btnuj->isHidden());
    EXPECT_TRUE(browser.btnedit->isHidden());
    EXPECT_TRUE(browser.btnfilter->isHidden()); // no partner restriction
    // In the active order, row 2 is KI.
    browser.grdview->selectRow(2);
    browser.btnok->click();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_EQ(mnem.value(browser.pickedRow(), "ROVIDNEV").toString(), "KI");
}

TEST_F(TableBrowser, ANewRowMadeFromTheBrowserIsActiveAndSelected) {
    BrowseDataset& articles = sources->articles();
    Tftblview browser(nullptr, articles, "Cikk", QString(), "cikkadatainakmodositasa", "CIKKID");
    const int before = articles.rowCount();
    // The action is queued before the click, so it runs inside the record dialog's exec, and the
    // click returns only after btnok.
    onNextDialog([](QDialog* d) {
        auto* record = qobject_cast<Tfrecord*>(d);
        ASSERT_NE(record, nullptr);
        // A null editor means the key field has no box at all.
        EXPECT_EQ(record->editor("CIKKID"), nullptr); // the identifier is not editable
        auto* aktiv = qobject_cast<QCheckBox*>(record->editor("AKTIV"));
        ASSERT_NE(aktiv, nullptr);
        EXPECT_TRUE(aktiv->isChecked());
        // The single quotes must come back unchanged in the saved row.
        qobject_cast<QLineEdit*>(record->editor("CIKKNEV"))->setText("Zab 'extra'");
        // The value is typed with a comma and read back as 13.5.
        qobject_cast<QLineEdit*>(record->editor("VIZ"))->setText("13,5");
        record->btnok->click();
    });
    browser.btnuj->click();
    // After the save the dataset holds one more row, and the browser's current row is that new
    // row.
    ASSERT_EQ(articles.rowCount(), before + 1);
    const int row = browser.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(articles.value(row, "CIKKNEV").toString(), "Zab 'extra'");
    EXPECT_DOUBLE_EQ(articles.value(row, "VIZ").toDouble(), 13.5);
    EXPECT_EQ(articles.value(row, "AKTIV").toInt(), 1);
}

TEST_F(TableBrowser, EditChangesTheSelectedRowAndCancelSavesNothing) {
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    // Row 1 is KOV.
    browser.grdview->selectRow(1);
    onNextDialog([](QDialog* d) {
        qobject_cast<QLineEdit*>(qobject_cast<Tfrecord*>(d)->editor("HOSSZUNEV"))->setText("Eladás");
        // btnvissza closes without saving, so row 1 keeps its long name.
        qobject_cast<Tfrecord*>(d)->btnvissza->click();
    });
    browser.btnedit->click();
    EXPECT_EQ(mnem.value(1, "HOSSZUNEV").toString(), "Kiadás");
    onNextDialog([](QDialog* d) {
        qobject_cast<QLineEdit*>(qobject_cast<Tfrecord*>(d)->editor("HOSSZUNEV"))->setText("Eladás");
        qobject_cast<Tfrecord*>(d)->btnok->click();
    });
    browser.btnedit->click();
    // After the save the current row is still the edited one, as its unchanged ROVIDNEV shows.
    EXPECT_EQ(mnem.value(browser.currentRow(), "HOSSZUNEV").toString(), "Eladás");
    EXPECT_EQ(mnem.value(browser.currentRow(), "ROVIDNEV").toString(), "KOV");
}

TEST_F(TableBrowser, ARefusedWriteIsToldToTheOperatorAndTheRowStaysAsItWas) {
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    bool stayedOpen = false;
    onNextDialog([&](QDialog* d) {
        // ROVIDNEV is NOT NULL but has no limit here beyond its size; an over-long text is refused.
        auto* box = qobject_cast<QLineEdit*>(qobject_cast<Tfrecord*>(d)->editor("ROVIDNEV"));
        // The box's own limit is raised to 50, so the whole text reaches the database, which
        // refuses it.
        box->setMaxLength(50);
        box->setText("MUCH-TOO-LONG-FOR-EIGHT");
        qobject_cast<Tfrecord*>(d)->btnok->click();
        // Visibility is read right after OK, because a refused write leaves the dialog open. The
        // btnvissza click then lets exec return.
        stayedOpen = d->isVisible();
        qobject_cast<Tfrecord*>(d)->btnvissza->click();
    });
    browser.btnedit->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(failures.size(), 1);
    // The caption comes first, then the message with "|" turned into a line break, followed by the
    // database's error.
    EXPECT_TRUE(failures.at(0).startsWith("Error: Not saved:\n")) << failures.at(0).toStdString();
    // Either word from the database's message is accepted.
    EXPECT_TRUE(failures.at(0).contains("truncation", Qt::CaseInsensitive) ||
                failures.at(0).contains("string", Qt::CaseInsensitive))
        << failures.at(0).toStdString();
    // The edit opened on the first row, which still holds BE.
    EXPECT_EQ(mnem.value(0, "ROVIDNEV").toString(), "BE");
}

// A new country the database refuses: the dialog stays open with what was typed, and a correction saves it.
struct RefusedEntry {
    // Used for the test's name suffix and by PrintTo.
    const char* name;
    // The editor that gets the refused text and then the correction.
    const char* field;
    const char* refused;
    const char* corrected;
    // This is matched case-insensitively against the one reported failure.
    const char* reason; // a word of the database's message
};

// Failed cases name their row, not its bytes.
void PrintTo(const RefusedEntry& row, std::ostream* os) {
    *os << row.name;
}

// This uses the TableBrowser fixture, run once for each RefusedEntry.
class RefusedNewCountry : public TableBrowser, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(RefusedNewCountry, KeepsTheDialogOpenWithTheValuesUntilACorrectionSaves) {
    const RefusedEntry e = GetParam();
    fb::Statement sql(weighing);
    // ZZA exists beforehand, so typing it as KOD is a duplicate.
    ExecSql(sql, "INSERT INTO TORSZAG (KOD, NEV, AKTIV) VALUES ('ZZA', 'Meglévő', 1)", true);
    BrowseDataset& countries = sources->countries();
    Tftblview browser(nullptr, countries, "Országok", QString(), "orszag.edit", "KOD");
    const int before = countries.rowCount();
    bool stayedOpen = false;
    QString kept;
    QString keptName;
    onNextDialog([&](QDialog* d) {
        auto* record = qobject_cast<Tfrecord*>(d);
        ASSERT_NE(record, nullptr);
        auto box = [&](const char* field) { return qobject_cast<QLineEdit*>(record->editor(field)); };
        // KOD and NEV are first filled with acceptable values. The case's field is then
        // overwritten, so only that field is at fault.
        box("KOD")->setText("ZZB");
        box("NEV")->setText(QString::fromUtf8("Új ország"));
        box(e.field)->setText(QString::fromUtf8(e.refused));
        record->btnok->click();
        // The dialog must be both still shown and not accepted.
        stayedOpen = record->isVisible() && record->result() != QDialog::Accepted;
        kept = box(e.field)->text();
        keptName = box("NEV")->text();
        // The correction goes into the same dialog. If it is still open after the second OK,
        // btnvissza closes it so exec returns and the checks below fail instead of hanging.
        box(e.field)->setText(QString::fromUtf8(e.corrected));
        record->btnok->click();
        if (record->isVisible())
            record->btnvissza->click();
    });
    browser.btnuj->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, QString::fromUtf8(e.refused));
    // When the refused field is NEV itself, NEV holds the refused text, which kept already checks.
    if (QString::fromLatin1(e.field) != "NEV") {
        EXPECT_EQ(keptName, QString::fromUtf8("Új ország"));
    }
    // Only the refused OK reports a failure. The corrected save adds none.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(QString::fromUtf8(e.reason), Qt::CaseInsensitive))
        << failures.at(0).toStdString();
    // Exactly one row is added, and it is current with the corrected value.
    ASSERT_EQ(countries.rowCount(), before + 1);
    ASSERT_GE(browser.currentRow(), 0);
    EXPECT_EQ(countries.value(browser.currentRow(), e.field).toString(), QString::fromUtf8(e.corrected));
}

// Greek letters lie outside Windows-1250, so the NEV case expects the database's message to name
// that character set. The final lambda names each test by its row, e.g.
// Entries/RefusedNewCountry.KeepsTheDialogOpenWithTheValuesUntilACorrectionSaves/DuplicateCode.
INSTANTIATE_TEST_SUITE_P(Entries, RefusedNewCountry,
                         ::testing::Values(RefusedEntry{"DuplicateCode", "KOD", "ZZA", "ZZC", "UNIQUE"},
                                           RefusedEntry{"CharacterOutsideWindows1250", "NEV", "Ελλάδα", "Görögország",
                                                        "Windows-1250"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableBrowser, AnUpdateOfARowDeletedMeanwhileIsToldAndNothingIsWritten) {
    // The failure list must equal this text exactly.
    messages.set("rekord.nincsmeg", "The row is gone.");
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    browser.grdview->selectRow(1);
    bool stayedOpen = false;
    onNextDialog([&](QDialog* d) {
        // Another workstation deletes the row while the operator edits it.
        fb::Connection other;
        other.open(site.weighingDatabase());
        other.executeImmediate("DELETE FROM TMNEM WHERE ROVIDNEV='KOV'");
        other.close();
        qobject_cast<QLineEdit*>(qobject_cast<Tfrecord*>(d)->editor("HOSSZUNEV"))->setText("Eladás");
        qobject_cast<Tfrecord*>(d)->btnok->click();
        stayedOpen = d->isVisible();
        qobject_cast<Tfrecord*>(d)->btnvissza->click();
    });
    browser.btnedit->click();
    EXPECT_TRUE(stayedOpen);
    // The list is compared whole, so nothing else may be reported.
    EXPECT_EQ(failures, QStringList({"Error: Not saved:\nThe row is gone."}));
    fb::Statement sql(weighing);
    // Neither the deleted row nor a row with the new name exists, so the update wrote nothing.
    sql.execute("SELECT COUNT(*) FROM TMNEM WHERE ROVIDNEV='KOV' OR HOSSZUNEV='Eladás'");
    ASSERT_TRUE(sql.next());
    EXPECT_EQ(sql.integer(0), 0);
    sql.close();
    // Ends the transaction that the count read in.
    weighing.defaultTransaction().commit();
}

TEST_F(TableBrowser, AListThatCannotBeReadAgainAfterASaveIsToldAndTheBrowserStays) {
    messages.set("olvasashiba", "Not read:|%s");
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    // The movement type window saves, and then the connection is gone before the list is read again.
    SetRecordEditor("tblmnem", [this](QWidget*, const QVariant& id, QVariant* saved) {
        *saved = id;
        weighing.close();
        return true;
    });
    browser.grdview->selectRow(0);
    // The reread failure must be reported, not thrown out of the click.
    EXPECT_NO_THROW(browser.btnedit->click());
    SetRecordEditor("tblmnem", {});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).startsWith("Error: Not read:\n")) << failures.at(0).toStdString();
    EXPECT_TRUE(failures.at(0).contains("not open")) << failures.at(0).toStdString();
    // The dataset is left closed and the browser has no current row.
    EXPECT_FALSE(mnem.isOpen());
    EXPECT_EQ(browser.currentRow(), -1);
}

TEST_F(TableBrowser, ABrowserOfManyColumnsIsNeverWiderThanThreeQuartersOfTheScreen) {
    BrowseDataset& partners = sources->partners();
    Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The resize asks for twice the screen width. After place(), the width must be at most three
    // quarters of the screen, plus one for rounding, and the left edge must be on the screen.
    browser.resize(screen.width() * 2, 300);
    browser.place(screen.center());
    EXPECT_LE(browser.width(), qRound(screen.width() * 0.75) + 1);
    EXPECT_GE(browser.geometry().left(), screen.left());
}

TEST_F(TableBrowser, ThePartnerRestrictionCanBeSwitchedOffAndComesBack) {
    fb::Statement sql(weighing);
    ExecSql(sql, "INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES ('Alfa', 1)", true);
    ExecSql(sql, "INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES ('Béta', 1)", true);
    BrowseDataset& partners = sources->partners();
    // This restriction keeps only Alfa, with tag 1.
    partners.setRestriction([](const BrowseDataset::RowValue& row) { return row("PARTNERNEV").toString() == "Alfa"; },
                            1);
    {
        Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
        // A restriction makes the filter button visible.
        EXPECT_FALSE(browser.btnfilter->isHidden());
        EXPECT_EQ(shown(partners, "PARTNERNEV"), QStringList({"Alfa"}));
        browser.btnfilter->click();
        EXPECT_EQ(shown(partners, "PARTNERNEV"), QStringList({"Alfa", "Béta"}));
        browser.btnfilter->click();
        EXPECT_EQ(shown(partners, "PARTNERNEV"), QStringList({"Alfa"}));
        // A third click leaves the restriction off as the browser is destroyed at the closing
        // brace.
        browser.btnfilter->click();
    }
    EXPECT_EQ(partners.restrictionTag(), 1); // the caller's restriction is never left switched off
}

TEST_F(TableBrowser, TabLeavesTheGridAndWalksTheBarInReadingOrderWhileArrowsMoveBetweenCells) {
    BrowseDataset& mnem = sources->moveTypes();
    Tftblview browser(nullptr, mnem, "Mozgásnem", QString(), "mnemmodositas", "MNEMID");
    // Starting from ceflt, Tab must reach these object names in this order, with grdview last.
    EXPECT_TRUE(test::TabOrderIs(&browser,
                                 {"ceflt", "btnaktiv", "btnuj", "btnedit", "btntorol", "btnok", "btnvissza", "grdview"},
                                 browser.ceflt));
    browser.grdview->setFocus();
    browser.grdview->setCurrentIndex(mnem.index(0, mnem.columnOf("ROVIDNEV")));
    // Down moves from row 0 to row 1. Right changes the column but not the row.
    QTest::keyClick(browser.grdview, Qt::Key_Down);
    EXPECT_EQ(browser.currentRow(), 1);
    const int column = browser.grdview->currentIndex().column();
    QTest::keyClick(browser.grdview, Qt::Key_Right);
    EXPECT_NE(browser.grdview->currentIndex().column(), column);
    EXPECT_EQ(browser.currentRow(), 1);
    // grdview is last in the order, so Tab wraps round to ceflt.
    QTest::keyClick(browser.grdview, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), browser.ceflt);
    // The keys of the search box still drive the grid, and Enter picks.
    QTest::keyClick(browser.ceflt, Qt::Key_Down);
    // Down in the search box moves the grid from row 1 to row 2.
    EXPECT_EQ(browser.currentRow(), 2);
    // Return accepts with row 2, which is KI.
    QTest::keyClick(browser.ceflt, Qt::Key_Return);
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_EQ(mnem.value(browser.pickedRow(), "ROVIDNEV").toString(), "KI");
}

TEST_F(TableBrowser, TheRestrictedLookUpWalksItsSwitchToo) {
    BrowseDataset& partners = sources->partners();
    // This restriction keeps every row. It is set only so that btnfilter is shown and sits after
    // ceflt, and it is cleared at the end.
    partners.setRestriction([](const BrowseDataset::RowValue&) { return true; }, 1);
    Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
    EXPECT_FALSE(browser.btnfilter->toolTip().isEmpty()); // an icon button says what it does
    EXPECT_TRUE(test::TabOrderIs(
        &browser, {"ceflt", "btnfilter", "btnaktiv", "btnuj", "btnedit", "btntorol", "btnok", "btnvissza", "grdview"},
        browser.ceflt));
    partners.setRestriction({}, 0);
}

TEST_F(TableBrowser, TheOrderColumnShowsItsDirectionAndAClickOnATitleReordersKeepingTheRow) {
    fb::Statement sql(weighing);
    // The expected order puts "Ő" between B and Z, not after Z as plain code-point order would.
    for (const char* name : {"Zab", "Őszi árpa", "Bab"})
        ExecSql(sql, QStringLiteral("INSERT INTO TCIKK (CIKKNEV, AKTIV) VALUES ('%1', 1)").arg(QString::fromUtf8(name)),
                true);
    BrowseDataset& articles = sources->articles();
    Tftblview browser(nullptr, articles, "Cikk", QString(), "cikkadatainakmodositasa", "CIKKID");
    // The browser is shown so the header has laid-out sections for the click to hit.
    browser.show();
    QHeaderView* header = browser.grdview->horizontalHeader();
    const int names = articles.columnOf("CIKKNEV");
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), names);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(shown(articles, "CIKKNEV"), QStringList({"Bab", "Őszi árpa", "Zab"}));

    browser.grdview->selectRow(1);
    // The click lands in the middle of the CIKKNEV title, 5 pixels down, and turns the order to
    // descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(names) + header->sectionSize(names) / 2, 5));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shown(articles, "CIKKNEV"), QStringList({"Zab", "Őszi árpa", "Bab"}));
    // The row selected before the reorder, "Őszi árpa", is still the current one.
    EXPECT_EQ(articles.value(browser.currentRow(), "CIKKNEV").toString(), "Őszi árpa");

    // The next browser opens in the usual order again.
    browser.reject();
    // A new browser on the same dataset starts ascending again.
    Tftblview again(nullptr, articles, "Cikk", QString(), "cikkadatainakmodositasa", "CIKKID");
    EXPECT_EQ(again.grdview->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(shown(articles, "CIKKNEV"), QStringList({"Bab", "Őszi árpa", "Zab"}));
}

TEST_F(TableBrowser, TheRecordDialogWalksItsFieldsTopDownThenItsButtons) {
    BrowseDataset& articles = sources->articles();
    articles.Open();
    Tfrecord dialog;
    // The record dialog gets a new record with AKTIV defaulted and CIKKID as the key.
    const std::vector<RecordItem> items = RecordItems(articles, -1, true, "AKTIV=1", "CIKKID");
    dialog.setItems(items);
    QStringList order;
    // Each editor's name is "e" plus the lowercased field. The order follows the items, then
    // btnvissza and btnok, starting from the first item's editor.
    for (const RecordItem& item : items)
        order << "e" + item.field.toLower();
    order << "btnvissza"
          << "btnok";
    EXPECT_TRUE(test::TabOrderIs(&dialog, order, dialog.editor(items.front().field)));
}

} // namespace
