// The list exports on a real weighing database: the current list and all tickets, the three formats, a
// round trip through Python's csv reader, cancelling and a full disk.
#include "integration/data/weighing_fixture.h"

#include "base/atomic_file.h"
#include "base/win1250.h"
#include "data/extra_fields.h"
#include "data/list_queries.h"
#include "data/sql_helpers.h"
#include "reports/list_export.h"
#include "support/failing_file.h"
#include "support/qstring_printer.h"
#include "weighing/list_columns.h"
#include "weighing/ticket_list_model.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

using namespace merleg;

namespace {

// Values a CSV file is easily broken by: quotes, the separator, line breaks, tabs, Hungarian letters.
const QString kAwkward[] = {
    QStringLiteral("idézőjel \"benne\" és ;pontosvessző;"),
    QStringLiteral("két\r\nsor"),
    QStringLiteral("egy\nsortörés és\ttabulátor"),
    QStringLiteral("\"\""),
    QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"),
    QString(),
};

// Fixture with six closed tickets, one per kAwkward remark, and one open ticket. The list model
// shows only the closed tickets, ordered by MSRSZ.
class ListExport : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        WeighingDatabaseTest::SetUp();
        // The list takes its column titles from these message keys, so the header rows the tests
        // expect carry these texts.
        messages.set(QStringLiteral("tmerleg.megj"), QStringLiteral("Megjegyzés"));
        messages.set(QStringLiteral("tmerleg.frsz"), QStringLiteral("Rendszám"));
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"));
        int serial = 1;
        for (const QString& remark : kAwkward) {
            // Ticket n gets plate ABC-n and weight 1000*n. For example, the third remark goes with
            // ABC-3 and 3000.
            const int id = saveOpen(QStringLiteral("ABC-%1").arg(serial), 1000 * serial, QStringLiteral("B"), intake);
            fb::Statement st(db);
            // Closing each ticket with MSRSZ equal to its serial makes the list, ordered by MSRSZ,
            // return the tickets in kAwkward order. The round trip relies on this when it compares
            // list row r with kAwkward[r].
            st.prepare(QStringLiteral("UPDATE TMERLEG SET MEGJ=:megj, FLAG='C', MEV=2024, MSRSZ=:msrsz, VIZ=14.5, "
                                      "PRINTIDO='2024-03-05 14:07:09' WHERE MERLEGID=:id"));
            // The null QString at the end of kAwkward is bound as SQL NULL, not as an empty
            // string, so one cell starts from a database NULL.
            st.bind(QStringLiteral("megj"), remark.isNull() ? QVariant() : QVariant(remark));
            st.bind(QStringLiteral("msrsz"), serial);
            st.bind(QStringLiteral("id"), id);
            st.execute();
            // Each ticket's update is committed before the next ticket is saved and before the
            // list is opened over the table.
            db.defaultTransaction().commit();
            ++serial;
        }
        // One open ticket that the closed list does not show but the export of all tickets does.
        saveOpen(QStringLiteral("NYITOTT"), 500);
        // The query keeps only FLAG='C' tickets. The ticket saved as NYITOTT stays open, so the
        // list holds 6 rows while the database holds 7.
        list = std::make_unique<TicketListModel>(db);
        list->setColumns(WeighingListColumns({}, false, messages));
        list->open(
            BuildQuery(QueryDef{WeighingListBaseSql(), QStringLiteral("FLAG='C'"), QStringLiteral("MSRSZ"), true}));
    }
    // The model is built over db, so it is destroyed before the base class tears the database
    // down.
    void TearDown() override {
        list.reset();
        WeighingDatabaseTest::TearDown();
    }
    // Returns the model indexes of the visible columns, in model order. The tests pass these to
    // ExportTicketList.
    std::vector<int> visibleColumns() const {
        std::vector<int> columns;
        for (int c = 0; c < static_cast<int>(list->columns().size()); ++c)
            if (list->columns()[static_cast<size_t>(c)].visible)
                columns.push_back(c);
        return columns;
    }
    // A file that cannot be opened reads as "<missing>", so the mismatch shows in the failure
    // message instead of an empty value.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    int column(const QString& field) const { return list->columnOf(field); }

    std::unique_ptr<TicketListModel> list;
    test::TempDir out;
    int intake = 0;
};

TEST_F(ListExport, CsvFileReadsBackThroughPythonsCsvModuleUnchanged) {
    // The round trip needs a python3 on the PATH. Without one the test is skipped, not failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed: the CSV round trip through its csv module cannot run";
    const QString path = out.file(QStringLiteral("lista.csv"));
    const std::vector<int> columns = visibleColumns();
    // 6 rows: the open ticket is not in the closed list, so this export leaves it out.
    const ListExportResult r = ExportTicketList(*list, columns, path);
    EXPECT_EQ(r.rows, 6);
    EXPECT_FALSE(r.cancelled);

    QProcess p;
    // The script reads with newline='' so that line breaks inside quoted fields stay part of the
    // value. It decodes as cp1250 with ';' as delimiter and prints all rows as one JSON array.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='cp1250') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                     path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // 7 parsed rows: one header row plus the six closed tickets.
    ASSERT_EQ(rows.size(), 7);
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows.at(r).toArray();
        // Every cell is followed by a separator, also the last one: the reader sees one empty field more.
        ASSERT_EQ(cells.size(), static_cast<int>(columns.size()) + 1) << "row " << r;
        EXPECT_EQ(cells.last().toString(), QString());
        for (size_t c = 0; c < columns.size(); ++c) {
            // Row 0 must equal the column titles. Every later row r must equal the list's display
            // text of row r-1, so the CSV holds what the list shows.
            const QString expected =
                r == 0 ? list->headerData(columns[c], Qt::Horizontal).toString() : list->displayText(r - 1, columns[c]);
            EXPECT_EQ(cells.at(static_cast<int>(c)).toString(), expected) << "row " << r << " column " << c;
        }
    }
    // The remarks came back exactly, the awkward ones included.
    const int megj =
        static_cast<int>(std::find(columns.begin(), columns.end(), column(QStringLiteral("MEGJ"))) - columns.begin());
    ASSERT_LT(megj, static_cast<int>(columns.size()));
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(rows.at(r + 1).toArray().at(megj).toString(), kAwkward[r]);
}

// The format comes from the file extension, case-insensitively (b.CSV behaves like a.csv). CSV
// quotes each cell, doubles inner quotes and separates with ';'. TXT leaves cells unquoted and
// separates with tabs. Any other extension uses no separator. Every cell, the last included, is
// followed by its separator, and lines end in \r\n.
TEST_F(ListExport, SeparatorAndQuotesFollowTheExtension) {
    const std::vector<int> columns{column(QStringLiteral("FRSZ")), column(QStringLiteral("MEGJ"))};
    struct Case {
        const char* name;
        QByteArray firstTwoLines;
    };
    // The expected bytes are Windows-1250, the encoding the round trip reads back as cp1250.
    const Case cases[] = {
        {"a.csv", "\"Rendsz\xE1m\";\"Megjegyz\xE9s\";\r\n\"ABC-1\";\"id\xE9z\xF5jel \"\"benne\"\" \xE9s "
                  ";pontosvessz\xF5;\";\r\n"},
        {"b.CSV", "\"Rendsz\xE1m\";\"Megjegyz\xE9s\";\r\n\"ABC-1\";\"id\xE9z\xF5jel \"\"benne\"\" \xE9s "
                  ";pontosvessz\xF5;\";\r\n"},
        {"c.txt", "Rendsz\xE1m\tMegjegyz\xE9s\t\r\nABC-1\tid\xE9z\xF5jel \"benne\" \xE9s ;pontosvessz\xF5;\t\r\n"},
        {"d.dat", "Rendsz\xE1mMegjegyz\xE9s\r\nABC-1id\xE9z\xF5jel \"benne\" \xE9s ;pontosvessz\xF5;\r\n"},
    };
    for (const Case& c : cases) {
        const QString path = out.file(QString::fromLatin1(c.name));
        ExportTicketList(*list, columns, path);
        const QByteArray bytes = read(path);
        EXPECT_TRUE(bytes.startsWith(c.firstTwoLines)) << c.name << ": " << bytes.left(120).toStdString();
    }
    // In a TXT file a tab or a line break inside a value becomes a blank, so each ticket stays one line.
    const QList<QByteArray> lines = read(out.file(QStringLiteral("c.txt"))).split('\n');
    // Splitting on '\n' gives 8 pieces: the header, six tickets and an empty piece after the final
    // \r\n.
    ASSERT_EQ(lines.size(), 8);
    // The \r\n inside ABC-2's remark becomes a single blank. In ABC-3's remark the \n and the \t
    // each become one blank.
    EXPECT_EQ(lines.at(2), QByteArray("ABC-2\tk\xE9t sor\t\r"));
    EXPECT_EQ(lines.at(3), QByteArray("ABC-3\tegy sort\xF6r\xE9s \xE9s tabul\xE1tor\t\r"));
}

// Exports every ticket straight from the database, the open one included, through a progress
// callback that returns true to go on. The last call reports done equal to total, 7 of 7.
TEST_F(ListExport, AllTicketsWritesEveryColumnOfEveryTicket) {
    const QString path = out.file(QStringLiteral("minden.csv"));
    std::vector<std::pair<qint64, qint64>> steps;
    const ListExportResult r = ExportAllTickets(db, list->columns(), path, [&](qint64 done, qint64 total) {
        steps.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(r.rows, 7);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), (std::pair<qint64, qint64>{7, 7}));
    // The file is decoded from Windows-1250, and the header is its first \r\n-ended line split at
    // ';'.
    const QString text = FromWin1250(read(path));
    const QStringList header = text.section(QStringLiteral("\r\n"), 0, 0).split(QLatin1Char(';'));
    // Titled by the list's column of the same name, else by the column's own name.
    EXPECT_TRUE(header.contains(QStringLiteral("\"Rendszám\"")));
    // MERLEGID and SZINKRON have no list column of that name, so they carry their field names.
    EXPECT_TRUE(header.contains(QStringLiteral("\"MERLEGID\"")));
    EXPECT_TRUE(header.contains(QStringLiteral("\"SZINKRON\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"NYITOTT\"")));
    // The timestamp stored as 2024-03-05 14:07:09 is written with dots in the date.
    EXPECT_TRUE(text.contains(QStringLiteral("\"2024.03.05 14:07:09\"")));
    // The inner quotes of the first remark are doubled inside the quoted cell.
    EXPECT_TRUE(text.contains(QStringLiteral("\"idézőjel \"\"benne\"\" és ;pontosvessző;\"")));
}

// Builds the expected body by running the same base query, turning each stored value into text
// with ListExportValueText and joining it with AppendListExportLine for the path's format. The
// file, minus its header line, must match this byte for byte in all three formats.
TEST_F(ListExport, AllTicketsCellsAreTheStoredValuesAsText) {
    for (const char* name : {"m.csv", "m.txt", "m.dat"}) {
        const QString path = out.file(QString::fromLatin1(name));
        ExportAllTickets(db, list->columns(), path);
        const QByteArray file = read(path);
        const ListExportFormat format = ListExportFormat::ForPath(path);
        QByteArray expected;
        fb::Statement st(db);
        st.execute(WeighingListBaseSql());
        while (st.next()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells << ListExportValueText(st.value(i));
            AppendListExportLine(expected, cells, format);
        }
        st.close();
        db.defaultTransaction().commit();
        // Everything after the first \r\n, the header's end, is the body.
        EXPECT_EQ(file.mid(file.indexOf("\r\n") + 2), expected) << name;
    }
}

TEST_F(ListExport, StoredValuesAsText) {
    EXPECT_EQ(ListExportValueText(QVariant()), QString());
    EXPECT_EQ(ListExportValueText(QVariant(12340)), QStringLiteral("12340"));
    EXPECT_EQ(ListExportValueText(QVariant(14.5)), QStringLiteral("14,5"));
    EXPECT_EQ(ListExportValueText(QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))),
              QStringLiteral("2024.03.05 14:07:09"));
    messages.setLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(ListExportValueText(QVariant(14.5)), QStringLiteral("14.5"));
}

// A callback that returns false cancels. An existing file must keep its old content, and the
// folder must hold only that one file, hidden files counted, so no temporary file is left. A
// cancelled export to a new path creates no file at all.
TEST_F(ListExport, CancellingLeavesNoFileAndKeepsTheOldOne) {
    const QString path = out.file(QStringLiteral("lista.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    const ListExportResult r = ExportAllTickets(db, list->columns(), path, [](qint64, qint64) { return false; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(read(path), QByteArray("earlier export"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const QString fresh = out.file(QStringLiteral("uj.txt"));
    EXPECT_TRUE(ExportTicketList(*list, visibleColumns(), fresh, [](qint64, qint64) { return false; }).cancelled);
    EXPECT_FALSE(QFile::exists(fresh));
}

// Inside the DiskFullScope, writes fail with the reason "No space left on device". Both exports
// throw FileWriteError, and afterwards the folder holds no file, not even a hidden one.
TEST_F(ListExport, AFullDiskIsReportedAndNothingIsLeft) {
    const QString path = out.file(QStringLiteral("lista.csv"));
    test::DiskFullScope full(100);
    try {
        ExportTicketList(*list, visibleColumns(), path);
        FAIL() << "the export should have failed";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("No space left on device"));
    }
    EXPECT_THROW(ExportAllTickets(db, list->columns(), path), FileWriteError);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
