// The main window's weighing operations on the selected ticket.
#include "ui/main/weighing_actions.h"

#include "app/data_module.h"
#include "base/program_logs.h"
#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/scale_module.h"
#include "scale/snapshot_collector.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/export_actions.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/main/ticket_printing.h"
#include "weighing/data_queries.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_calculation.h"
#include "weighing/weighing_operations.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QProgressDialog>
#include <algorithm>

namespace merleg {

// By default, measure asks the scale module and gives 0 when there is no scale, and print forwards
// to the main window's ticket printing and drops its result. Both are copied into each run's
// environment, so replacing them takes effect at the next run.
WeighingActions::WeighingActions(Tfmerlegmain& main) : main_(main) {
    measure = [this](const QString& label) { return main_.scale() ? main_.scale()->MeasureWeight(label) : 0; };
    print = [this](int merlegid, const QString& kind) { main_.printing().print(merlegid, kind); };
}

bool WeighingActions::onOpenList() const {
    return main_.list->listState() == OpenList;
}

bool WeighingActions::hasRows() const {
    // Rows count only on the "mview" page with a data module. Any other page, or an empty list,
    // makes the actions that check this do nothing.
    return main_.data() && main_.currentPage() == QLatin1String("mview") && main_.list->rowCount() > 0;
}

void WeighingActions::run(const std::function<void(WeighingEnvironment& env, int merlegid)>& op) {
    TData* data = main_.data();
    if (!data)
        return;
    // Suspended before the environment is built and resumed at the end, also after a caught
    // database error.
    main_.TetlensegFelfuggeszt();
    DatabaseArticleDrying articles(data->dbmerleg());
    WeighingEnvironment env{data->mkSQL(), data->dbmerleg(), main_.clock(), main_.asker(), articles};
    env.preScreeningPercent = DryingSettings::FromParams().preScreeningPercent;
    env.measure = measure;
    // The snapshot calls are set only when a scale exists and its snapshots are enabled; otherwise
    // env keeps its defaults.
    if (Tserial* scale = main_.scale(); scale && scale->Snapshots().Enabled()) {
        SnapshotCollector* snapshots = &scale->Snapshots();
        env.snapshotsEnabled = true;
        env.snapshotsBusy = [snapshots] { return snapshots->Busy(); };
        env.snapshotNames = [snapshots] { return snapshots->Names(); };
    }
    env.status = [this](const QString& text) { main_.setStatusText(text); };
    env.refresh = [this](int merlegid) { main_.Requery(merlegid); };
    env.print = print;
    env.exportTicket = [this](int merlegid) { main_.exports().exportTicket(merlegid); };
    try {
        // The selected ticket is read once, before op runs; the ops that take an explicit id
        // ignore it.
        op(env, main_.list->currentTicket());
    } catch (const fb::Error& e) {
        // A closing cut off by a lost server committed nothing: the ticket is still open, without a number.
        if (e.isConnectionLost())
            ReportConnectionLost(main_.list, e.message(), main_.list);
        else
            ReportWriteFailure(main_.list, e.message(), main_.list);
    }
    main_.TetlensegIndit();
}

void WeighingActions::weigh(const QString& column, const QString& questionKey, const QString& labelKey) {
    // Quick weighing works only on an open list that has rows.
    if (!hasRows() || !onOpenList())
        return;
    run([&](WeighingEnvironment& env, int id) {
        // A ticket closed or deleted at another workstation since the list was read: the list shows it now.
        if (Merlegjegymeres(env, id, column, questionKey, labelKey).outcome == QuickWeighingOutcome::NotOpen)
            main_.Requery(0);
    });
}

// The quick weighings differ only in the column and the message keys passed to Merlegjegymeres.
void WeighingActions::btnbttoClick() {
    weigh(QStringLiteral("BTTO"), QStringLiteral("marmertelbtto"), QStringLiteral("abruttomeres"));
}

void WeighingActions::btntaraClick() {
    weigh(QStringLiteral("TARA"), QStringLiteral("marmerteltara"), QStringLiteral("atarameres"));
}

void WeighingActions::btnlezarClick() {
    if (!hasRows())
        return;
    // The false argument selects the non-silent form of the closing flow.
    run([](WeighingEnvironment& env, int id) { merleg::MerlegjegyLezarIndit(env, id, false); });
}

bool WeighingActions::MerlegjegyLezarIndit(int merlegid, bool silent) {
    bool closed = false;
    // An id of 0 or less returns false without suspending the timer. The lambda uses merlegid, not
    // the selected ticket.
    if (merlegid > 0)
        run([&](WeighingEnvironment& env, int) { closed = merleg::MerlegjegyLezarIndit(env, merlegid, silent); });
    return closed;
}

void WeighingActions::btnprintClick() {
    if (!hasRows())
        return;
    // The log entry is written for every list state, before the state decides what happens.
    WritePrintLog(QStringLiteral("gombnyomas"));
    switch (main_.list->listState()) {
    case OpenList:
        // btnlezarClick checks for rows again, then runs the closing flow.
        btnlezarClick();
        break;
    case ClosedList:
        run([](WeighingEnvironment& env, int id) {
            if (env.print)
                env.print(id, QStringLiteral("prt.merlegjegy"));
        });
        break;
    // Other list states print nothing.
    default:
        break;
    }
}

void WeighingActions::btnmklonClick() {
    if (!hasRows())
        return;
    int copy = 0;
    // The false argument asks MakeKlon for a partial clone. copy stays 0 when nothing was made or
    // when run caught a database error.
    run([&](WeighingEnvironment& env, int id) { copy = MakeKlon(env, id, false); });
    if (copy == 0)
        return;
    // On the open list the cursor moves to the copy; otherwise the list switches to the open
    // tickets.
    if (onOpenList()) {
        main_.Requery(copy);
    } else {
        // Switching to the open tickets applies the filter, which re-reads the list.
        main_.rgtipusButtons->button(OpenList)->setChecked(true);
        main_.list->btnfilterClick();
    }
}

void WeighingActions::fullCloneOffer() {
    if (!hasRows())
        return;
    int copy = 0;
    run([&](WeighingEnvironment& env, int id) { copy = OfferFullClone(env, id); });
    // Only an open list is re-read; other lists are left as they are.
    if (copy > 0 && onOpenList())
        main_.Requery(copy);
}

int WeighingActions::reissue(int merlegid) {
    int copy = 0;
    if (merlegid > 0)
        run([&](WeighingEnvironment& env, int) { copy = MakeKlon(env, merlegid, true); });
    return copy;
}

void WeighingActions::printDeliveryNote() {
    if (!hasRows())
        return;
    run([](WeighingEnvironment& env, int id) { PrintDeliveryNote(env, id); });
}

void WeighingActions::acrecalcExecute() {
    TData* data = main_.data();
    // Nothing happens unless the list query is open.
    if (!data || !data->queries().list().isOpen())
        return;
    main_.TetlensegFelfuggeszt();
    // Remembered so the cursor can return to this row after the run.
    const int currentRow = main_.list->grmerlegview->currentIndex().row();
    try {
        const std::vector<DryingRow> rows = DryingRowsOf(data->queries().list());
        // Only tickets with a non-zero szaritalg count. With none, there is no question and no
        // run, but the row is still restored.
        const auto dried = std::count_if(rows.begin(), rows.end(), [](const DryingRow& r) { return r.szaritalg != 0; });
        // The run starts only when Ask returns 1.
        if (dried > 0 && main_.asker().Ask(Message(QStringLiteral("fmain.mnuacrecalc")),
                                           FormatText(Message(QStringLiteral("recalc.kerdes")), {qint64(dried)}), 2, 2,
                                           Message(QStringLiteral("igennem"))) == 1) {
            const int total = static_cast<int>(rows.size());
            // A long list shows how far the run is and may be stopped between two tickets.
            QProgressDialog progress(main_.list);
            progress.setWindowTitle(Message(QStringLiteral("fmain.mnuacrecalc")));
            // The cancel text is the second '|'-separated part of that message, so "a|b" gives
            // "b".
            progress.setCancelButtonText(Message(QStringLiteral("ujmeresvagynem")).section(QLatin1Char('|'), 1, 1));
            progress.setWindowModality(Qt::WindowModal);
            // Qt shows the dialog only when the run is expected to last longer than 400 ms.
            progress.setMinimumDuration(400);
            progress.setRange(0, total);
            DatabaseArticleDrying articles(data->dbmerleg());
            const int written = RecalculateDrying(
                rows, data->mkSQL(), articles, DryingSettings::FromParams().preScreeningPercent,
                [&](int done, int all) {
                    // The label and bar are updated every 50 tickets and at the last one; for 120
                    // tickets, that is at 50, 100 and 120.
                    if (done % 50 == 0 || done == all) {
                        progress.setLabelText(FormatText(Message(QStringLiteral("recalc.folyamat")), {done, all}));
                        progress.setValue(done);
                    }
                    // The callback returns false once Cancel has been pressed.
                    return !progress.wasCanceled();
                });
            progress.reset();
            // written is the count RecalculateDrying returns, shown in the status bar.
            main_.setStatusText(FormatText(Message(QStringLiteral("recalc.kesz")), {written}));
        }
    } catch (const fb::Error& e) {
        // A database error is shown over the list page; the row is still restored and the timer
        // resumed below.
        ReportWriteFailure(main_.list, e.message(), main_.list);
    }
    // The list is not read again: the cursor goes back to where it stood.
    if (currentRow >= 0 && currentRow < main_.list->rowCount())
        main_.list->grmerlegview->selectRow(currentRow);
    main_.TetlensegIndit();
}

} // namespace merleg
