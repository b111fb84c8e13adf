// Failures of the main window's own actions reach the operator, not only the error log: the parameter grid,
// the rebuild after a company switch and the home page's files.
#include "base/keyed_record_file.h"
#include "config/delphi_format.h"
#include "main_window_fixture.h"
#include "support/temp_database.h"
#include "ui/app/merleg_application.h"
#include "ui/main/home_page.h"
#include "ui/main/options_page.h"
#include "weighing/list_columns.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolButton>

using namespace merleg;

namespace {

using ActionErrors = test::MainWindowTest;

// A file that a keyed record file reader refuses: its first header does not decipher to the format's mark.
void writeDamaged(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(120, '\x7f'));
}

TEST_F(ActionErrors, AParameterGridThatCannotBeReadIsToldAndLeftEmpty) {
    open();
    show();
    data->queries().optionsQuery.base = "SELECT P.KOD FROM TNOSUCHTABLE P";
    EXPECT_NO_THROW(window->btnoptions->click());
    EXPECT_EQ(window->currentPage(), "mopt");
    EXPECT_EQ(window->options->parameters->rowCount(), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).startsWith(Message("irashiba.cim") + ": ")) << failures.at(0).toStdString();
    EXPECT_TRUE(failures.at(0).contains("TNOSUCHTABLE")) << failures.at(0).toStdString();
}

TEST_F(ActionErrors, ACompanyWhoseExtraFieldsCannotBeReadLeavesNoColumnsOfThePreviousOne) {
    // The site's own company has one extra field; the other "company" is a database without the tables.
    const QString other = site.file("ures.fdb");
    test::CreateEmptyDatabase(other)->close();
    site.setSetting("db", "Üres", other);
    open();
    ExecSql(data->mkSQL(), "UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('defcount', '1')", true);
    ExecSql(data->mkSQL(), "UPDATE OR INSERT INTO TS (KOD, ERTEK) VALUES ('def00', 'silo|Siló|S|10||K|')", true);
    data->queries().Build(data->mkSQL(), data->params(), data->messages());
    show();
    ASSERT_EQ(data->queries().extraFields().size(), 1u);
    auto extraColumns = [this] {
        int n = 0;
        for (const ListColumn& c : data->queries().list().columns())
            n += c.calc == ListColumn::Calc::ExtraField ? 1 : 0;
        return n;
    };
    ASSERT_EQ(extraColumns(), 1);

    window->home->MnuDbSel->actions().at(0)->trigger();
    EXPECT_TRUE(data->dbmerleg().isOpen());
    EXPECT_EQ(data->dbmerleg().databaseName(), other);
    EXPECT_TRUE(data->queries().extraFields().empty());
    EXPECT_EQ(extraColumns(), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(QString::fromUtf8("Üres"))) << failures.at(0).toStdString();
    EXPECT_TRUE(failures.at(0).contains("TS")) << failures.at(0).toStdString();
}

// A damaged vk.dat stops the start-up with a message (start-up tests); a damaged picture file only costs the
// home page its picture.
TEST_F(ActionErrors, ADamagedPictureFileIsToldInTheStatusBarAndTheWindowStillOpens) {
    const QString path = site.programFile("vk.lgo");
    writeDamaged(path);
    open();
    show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->statusText().contains(path)) << window->statusText().toStdString();
    EXPECT_TRUE(window->statusText().contains("Invalid file format.")) << window->statusText().toStdString();
}

TEST_F(ActionErrors, WithoutPicturesTheHomePageSaysNothing) {
    QFile::remove(site.programFile("vk.lgo"));
    open();
    show();
    EXPECT_FALSE(window->statusText().contains("vk.lgo")) << window->statusText().toStdString();
    EXPECT_FALSE(QFile::exists(site.programFile("vk.lgo")));
}

TEST_F(ActionErrors, AnErrorNoActionCaughtShowsItsMessageInTheStatusBar) {
    open();
    show();
    const std::runtime_error error("boom in a handler");
    ReportUnexpectedError(&error, window.get());
    EXPECT_EQ(window->statusText(), FormatText(Message("varatlanhiba"), {"boom in a handler"}));
    EXPECT_TRUE(failures.isEmpty()); // no message box
}

TEST_F(ActionErrors, ALanguageThatCannotBeLoadedIsToldAndTheWindowKeepsItsLanguage) {
    open();
    show();
    const QString caption = window->windowTitle();
    data->dbvk().executeImmediate("DROP TABLE TLANGEN");
    window->btlangen->click();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains("TLANGEN")) << failures.at(0).toStdString();
    EXPECT_EQ(data->messages().language().toLower(), "hu");
    EXPECT_EQ(Message("fmain.caption"), caption); // texts, not keys
    EXPECT_EQ(window->windowTitle(), caption);
}

} // namespace
