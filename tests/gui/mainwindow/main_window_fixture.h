// A running main window on a complete test site: the data module opened on real databases, a manual clock,
// tickets written by the test, and answers to the window's questions.
#pragma once

#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "config/message_table.h"
#include "data/sql_helpers.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "support/site_fixture.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/data_queries.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace merleg::test {

struct TicketRow {
    QString flag; // "", "C" or "D"
    QString kind; // MNEMTIPUS
    int net = 0;
    int clean = 0;
    QDateTime created; // CRIDO
    QDateTime printed; // PRINTIDO
    int partner = 0;
    QString plate = QStringLiteral("ABC-123");
    QString remark;
    QString def;
    int quantity = 0;
    int article = 0;
};

// A ticket row of the given state, kind, weights and times.
inline TicketRow T(const QString& flag, const QString& kind, int net, int clean, const QDateTime& created,
                   const QDateTime& printed = {}) {
    TicketRow t;
    t.flag = flag;
    t.kind = kind;
    t.net = net;
    t.clean = clean;
    t.created = created;
    t.printed = printed;
    return t;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWriteFailureSink([this](const QString& caption, const QString& text) { failures << caption + ": " + text; });
    }
    void TearDown() override {
        window.reset();
        data.reset();
        SetWriteFailureSink({});
    }

    // Opens the data module on the site; parameters set by the test are put into its store afterwards.
    void open(const QMap<QString, QString>& params = {}) {
        data = std::make_unique<TData>(site.programFolder(),
                                       CommandLine(QStringList{"/P:" + site.folder(), "/TMP:" + site.folder()}),
                                       reporter, clock);
        ASSERT_TRUE(data->Open(IniFile::load(site.settingsPath()), site.settingsPath()))
            << reporter.errors.join("\n").toStdString();
        for (auto it = params.begin(); it != params.end(); ++it)
            data->params().setCached(it.key(), it.value());
        weighing = std::make_unique<fb::Statement>(data->dbmerleg());
    }
    // Opens the window as the program does (Prepare) without a scale.
    void show() {
        window = std::make_unique<Tfmerlegmain>(data.get(), nullptr, clock);
        window->setAsker(&asker);
        ASSERT_TRUE(window->Prepare());
        window->show();
    }
    int partner(const QString& name) {
        return static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                 "INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES (" + QuoteText(name) +
                                                     ", 1) RETURNING PARTNERID",
                                                 "PARTNERID", true));
    }
    int article(const QString& name, const QString& unit = QString()) {
        return static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                 "INSERT INTO TCIKK (CIKKNEV, MEGYS, AKTIV) VALUES (" +
                                                     QuoteText(name) + ", " + QuoteText(unit) + ", 1) RETURNING CIKKID",
                                                 "CIKKID", true));
    }
    int ticket(const TicketRow& t) {
        RowBuilder row;
        row.AddValue("FLAG", t.flag);
        row.AddValue("MNEMTIPUS", t.kind);
        row.AddValue("NETTO", t.net);
        row.AddValue("TISZTA", t.clean);
        row.AddValue("DB", t.quantity);
        row.AddValue("FRSZ", t.plate);
        row.AddValue("MEGJ", t.remark);
        row.AddValue("DEF", t.def);
        row.AddValue("CRIDO", t.created);
        // Closed and voided tickets carry a number of their year, as closing gives them.
        if (!t.flag.isEmpty()) {
            row.AddValue("MEV", 2024);
            row.AddValue("MSRSZ", ++lastSerial);
        }
        if (t.printed.isValid())
            row.AddValue("PRINTIDO", t.printed);
        if (t.partner)
            row.AddValue("PARTNER", t.partner);
        if (t.article)
            row.AddValue("CIKK", t.article);
        return static_cast<int>(ExecSqlReturning(
            data->mkSQL(), row.BuildStatement(RowBuilder::Kind::Insert, "TMERLEG", "RETURNING MERLEGID"), "MERLEGID",
            true));
    }
    int lastSerial = 0;
    QString flagOf(int id) {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT FLAG FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
        const QString flag = st.next() ? st.text(0) : QStringLiteral("<gone>");
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return flag;
    }
    // One stored column of a ticket, read afresh from the database; "<gone>" when the ticket is not there.
    QVariant column(int id, const QString& name) {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT " + name + " FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
        const QVariant v = st.next() ? st.value(0) : QVariant(QStringLiteral("<gone>"));
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return v;
    }
    ListPage& list() { return *window->list; }
    // The list's values of one field, top to bottom.
    QStringList column(const QString& field) {
        QStringList out;
        auto& model = data->queries().list();
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.value(r, field).toString();
        return out;
    }
    // Runs action on the modal dialog that the next exec() shows.
    static void onNextDialog(std::function<void(QDialog*)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
    }

    // What the main window hands a ticket window on this site, with the given look-up sources.
    TicketWindowContext ticketWindowContext(BrowseSources* browse) {
        TicketWindowContext c;
        c.weighing = &data->dbmerleg();
        c.mkSQL = &data->mkSQL();
        c.browse = browse;
        c.fields = data->queries().extraFields();
        c.asker = &asker;
        c.clock = &clock;
        c.prefix = data->ticketPrefix;
        c.drying = DryingSettings::FromParams();
        c.ekaerSql = data->queries().ekaerSql();
        return c;
    }

    TestSite site;
    RecordingReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 5, 15), QTime(9, 30))};
    std::unique_ptr<TData> data;
    std::unique_ptr<fb::Statement> weighing;
    std::unique_ptr<Tfmerlegmain> window;
    ScriptedAsker asker;
    QStringList failures;
};

} // namespace merleg::test
