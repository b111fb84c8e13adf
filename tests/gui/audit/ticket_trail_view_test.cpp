// The trail in the ticket view on a real site: the changes of a voided and restored ticket with their users,
// nothing for a ticket without changes, and the print button handing the ticket to the trail printout.
#include "../mainwindow/main_window_fixture.h"
#include "reports/audit_trail_report.h"
#include "reports/pdf_export.h"
#include "reports/rave_make.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "ui/main/list_page.h"
#include "ui/weighing/ticket_view.h"
#include "weighing/audit_trail.h"
#include "weighing/list_filter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace merleg;

namespace {

class TicketTrailView : public test::MainWindowTest {
protected:
    // The audit actor is reset to the workstation in both fields, so later tests do not record the
    // users set here.
    void TearDown() override {
        SetCurrentAuditActor({WorkstationName(), WorkstationName()});
        test::MainWindowTest::TearDown();
    }
    TicketViewContext context() {
        // printTrail records the ticket ids instead of printing, and the gallery hook does
        // nothing.
        TicketViewContext c;
        c.mkSQL = &data->mkSQL();
        c.prefix = data->ticketPrefix;
        c.showGallery = [](QWidget*, const QString&, const QString&, const QString&) {};
        c.printTrail = [this](QWidget*, int id) { printed.push_back(id); };
        return c;
    }
    // The lines of the trail grid, columns joined by "|".
    static QStringList lines(const QTreeWidget* grid) {
        // Each top-level row becomes one string with its cells joined by "|", so empty cells show
        // as runs of bars, as in "||||".
        QStringList out;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->topLevelItem(i)->text(c);
            out << cells.join('|');
        }
        return out;
    }
    std::vector<int> printed;
};

TEST_F(TicketTrailView, AVoidedThenRestoredTicketShowsBothStepsWithTheirUsers) {
    open();
    const int id = ticket(test::T("C", "B", 16000, 16000, clock.now(), clock.now()));
    // Each step is made under a different user and workstation, so the grid must name the right
    // one on each row.
    SetCurrentAuditActor({"szabo", "IRODA"});
    ASSERT_TRUE(VoidTicket(data->mkSQL(), id));
    SetCurrentAuditActor({"nagy", "MERLEG-1"});
    ASSERT_TRUE(RestoreTicket(data->mkSQL(), id));

    TMerlegView view(context());
    ASSERT_TRUE(view.SetTicket(id));
    EXPECT_TRUE(view.grnaplo->isVisibleTo(&view));
    EXPECT_TRUE(view.lnaplo->isVisibleTo(&view));
    const QStringList shown = lines(view.grnaplo);
    ASSERT_EQ(shown.size(), 2);
    const QString state = AuditColumnCaption("FLAG");
    // The void row shows the FLAG column going from C to D, and the restore row shows it going
    // back from D to C.
    EXPECT_TRUE(shown[0].contains("|szabo|IRODA|" + AuditOperationText("sztorno") + "|" + state + "|C|D"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains("|nagy|MERLEG-1|" + AuditOperationText("visszaallitas") + "|" + state + "|D|C"))
        << shown[1].toStdString();
    // The window is tall enough for the whole trail.
    EXPECT_GE(view.grnaplo->height(), view.grnaplo->sizeHintForRow(0) * 2);
    // MERLEG_SCREENSHOT_DIR=folder keeps a picture of the window as the test saw it.
    if (const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOT_DIR"); !folder.isEmpty()) {
        // This block runs only when the variable is set; apart from saving the picture, it exports
        // the trail printout as a PDF and checks nothing else.
        EXPECT_TRUE(view.grab().save(QDir(folder).filePath(QStringLiteral("ticket-view-trail.png"))));
        TRaveMake make;
        TRvProject project;
        ReportSystem system;
        LayOutAuditTrail(make, project, PrinterFacts{},
                         AuditTrailRows(GroupAuditSteps(ReadAuditTrail(data->dbmerleg(), id))),
                         {QStringLiteral("24/0001"), QStringLiteral("ABC-123"), clock.now()});
        ExportPdf(*project.ExecuteReport(QStringLiteral("Report1"), system),
                  QDir(folder).filePath(QStringLiteral("ticket-trail.pdf")));
    }

    ASSERT_TRUE(view.btnnaplo->isVisibleTo(&view));
    // The click must pass this ticket's id, and only this one, to printTrail.
    view.btnnaplo->click();
    EXPECT_EQ(printed, std::vector<int>{id});
}

TEST_F(TicketTrailView, ATicketWithoutChangesShowsNoTrail) {
    open();
    const int id = ticket(test::T("C", "B", 16000, 16000, clock.now(), clock.now()));
    TMerlegView view(context());
    ASSERT_TRUE(view.SetTicket(id));
    // With no recorded changes, the grid, its label and the print button all stay hidden.
    EXPECT_FALSE(view.grnaplo->isVisibleTo(&view));
    EXPECT_FALSE(view.lnaplo->isVisibleTo(&view));
    EXPECT_FALSE(view.btnnaplo->isVisibleTo(&view));
}

TEST_F(TicketTrailView, AStepThatChangedSeveralColumnsNamesItsUserOnce) {
    open();
    const int id = ticket(test::T("", "B", 16000, 16000, clock.now()));
    Tmerlegjegy t;
    ASSERT_TRUE(LoadTicket(data->mkSQL(), t, id));
    SetCurrentAuditActor({"kovacs", "MERLEG-1"});
    // One save changes three columns together: tare up by 500, net down by 500, and the hand-typed
    // tare mark switched on.
    t.TARA += 500;
    t.NETTO -= 500;
    t.KEZITARA = true;
    SaveTicket(data->mkSQL(), t);

    TMerlegView view(context());
    ASSERT_TRUE(view.SetTicket(id));
    const QStringList shown = lines(view.grnaplo);
    // At least three rows, one per changed column; the check allows more.
    ASSERT_GE(shown.size(), 3); // TARA, NETTO, KEZITARA
    EXPECT_TRUE(shown[0].contains("|kovacs|MERLEG-1|" + AuditOperationText("kezi") + "|")) << shown[0].toStdString();
    // Rows after the first leave their first four cells empty, so the step's user, workstation and
    // operation are named only once.
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith("||||")) << shown[i].toStdString();
}

} // namespace

namespace {

// The list's check box "kézi súly / módosított" on a running main window.
class HandOrChangedCheckBox : public TicketTrailView {
protected:
    // The nets of the list, in the order of their values.
    QStringList nets() {
        QStringList n = column("NETTO");
        // This sort compares text; every net here has four digits, so text order matches numeric
        // order.
        n.sort();
        return n;
    }
};

TEST_F(HandOrChangedCheckBox, TickingItKeepsOnlyTicketsTypedByHandOrChangedAfterClosing) {
    // The season setting is dated before the tickets' day.
    open({{"attekint.szezon", "2024.05.01"}});
    const QDateTime day(QDate(2024, 5, 10), QTime(8, 0));
    ticket(test::T("C", "B", 1000, 1000, day, day));
    // The three nets differ so each ticket can be recognised in the list: the first is untouched,
    // the second gets KEZITARA by direct SQL, and the third is voided and then restored after
    // closing.
    const int typed = ticket(test::T("C", "B", 2000, 2000, day, day.addSecs(60)));
    const int changed = ticket(test::T("C", "B", 3000, 3000, day, day.addSecs(120)));
    ExecSql(data->mkSQL(), QString("UPDATE TMERLEG SET KEZITARA=1 WHERE MERLEGID=%1").arg(typed), true);
    ASSERT_TRUE(VoidTicket(data->mkSQL(), changed));
    ASSERT_TRUE(RestoreTicket(data->mkSQL(), changed));
    show();
    window->btnmainview->click();
    window->rgtipusButtons->button(ClosedList)->click();
    EXPECT_EQ(nets(), QStringList({"1000", "2000", "3000"}));

    // Both the hand-typed ticket and the changed one stay, and the status bar names the filter by
    // the check box's text.
    list().chkkezimod->click(); // filters at once
    EXPECT_EQ(nets(), QStringList({"2000", "3000"}));
    EXPECT_TRUE(window->statusText().contains(list().chkkezimod->text())) << window->statusText().toStdString();

    // The filter reset also unticks the box and brings back all three tickets.
    list().btnfilternull->click(); // the reset clears it too
    EXPECT_FALSE(list().chkkezimod->isChecked());
    EXPECT_EQ(nets(), QStringList({"1000", "2000", "3000"}));
}

} // namespace
