// The list page over a demo site made by the project's demo-data tool: the totals and the earlier period
// agree with sums computed by the database itself, for every state and movement kind.
#include "main_window_fixture.h"
#include "weighing/data_queries.h"

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace merleg;

namespace {

class DemoSite : public test::MainWindowTest {
protected:
    void fillDemoData() {
        QProcess tool;
        tool.start(QDir(MERLEG_PROGRAM_DIR).filePath("merleg-demo-data"),
                   {"--tickets", "1500", "--years", "2", "--end", "2024-05-15", "--database", site.weighingDatabase()});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    // Net of the tickets of the condition as the database adds it up: the list counts dispatch negative and
    // every other kind positive; the earlier period's statement takes intake less dispatch only.
    qint64 netOf(const QString& where, bool earlier = false) {
        fb::Statement st(data->dbmerleg());
        const QString sum =
            earlier ? "IIF(MNEMTIPUS='B', NETTO, IIF(MNEMTIPUS='K', -NETTO, 0))" : "IIF(MNEMTIPUS='K', -NETTO, NETTO)";
        st.execute("SELECT COALESCE(SUM(" + sum + "), 0) FROM TMERLEG a WHERE " + where);
        st.next();
        const qint64 net = st.integer(0);
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return net;
    }
};

TEST_F(DemoSite, TotalsAndTheEarlierPeriodAgreeWithTheDatabaseForEveryStateAndKind) {
    fillDemoData();
    open({{"attekint.szezon", "2024.01.01"}, {"attekint.gongyolites", "1"}});
    show();
    window->btnmainview->click();
    const char* states[] = {"''", "'C'", "'D'"};
    const char* columns[] = {"CRIDO", "CRIDO", "PRINTIDO", "PRINTIDO"};
    const char* kinds[] = {"", " AND (MNEMTIPUS<>'X')", " AND (MNEMTIPUS='B')", " AND (MNEMTIPUS='K')",
                           " AND (MNEMTIPUS='X')"};
    int listed = 0;
    for (int state = 0; state < 3; ++state) {
        window->rgtipusButtons->button(state)->click();
        const QString column = QString::fromLatin1(state == 0 ? columns[0] : columns[2]);
        for (int kind = 0; kind < 5; ++kind) {
            list().rgmnemButtons->button(kind)->click();
            const QString flag = QStringLiteral("FLAG=") + states[state] + kinds[kind];
            const QString range = " AND " + column + ">='2024-01-01 00:00' AND " + column + "<='2024-05-15 23:59'";
            const QString before = " AND " + column + ">='2000-01-01 00:00' AND " + column + "<'2024-01-01 00:00'";
            EXPECT_EQ(data->queries().TotalNet, netOf(flag + range)) << state << "/" << kind;
            EXPECT_EQ(data->queries().SeasonNet, netOf(flag + before, true)) << state << "/" << kind;
            EXPECT_EQ(list().lsumnetto->text(), SummaText("sumnetto", data->queries().TotalNet));
            listed += list().rowCount();
        }
    }
    EXPECT_GT(listed, 100); // the demo data reaches every list
}

} // namespace
