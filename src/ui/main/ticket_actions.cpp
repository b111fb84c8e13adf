// The main window's side of the ticket window: a new ticket (btnmainnew, Insert), editing or viewing the
// selected one (F4, double click), with the refresh timer and the scale handed over around it.
#include "app/data_module.h"
#include "base/clock.h"
#include "base/text_utils.h"
#include "masterdata/browse_sources.h"
#include "reports/audit_trail_report.h"
#include "reports/report_model.h"
#include "scale/scale_module.h"
#include "scale/snapshot_collector.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/main/ticket_printing.h"
#include "ui/main/weighing_actions.h"
#include "ui/weighing/ticket_view.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/data_queries.h"
#include "weighing/list_filter.h"
#include "weighing/weighing_operations.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

namespace merleg {

TicketWindowContext Tfmerlegmain::ticketWindowContext() {
    TicketWindowContext context;
    if (!data_)
        return context;
    context.weighing = &data_->dbmerleg();
    context.mkSQL = &data_->mkSQL();
    context.browse = browse_.get();
    context.fields = data_->queries().extraFields();
    context.scale = scale_;
    context.asker = &asker();
    context.clock = &clock_;
    context.prefix = data_->ticketPrefix;
    context.drying = DryingSettings::FromParams();
    context.ekaer = StrToIntDigits(data_->ekaer) > 0;
    context.ekaerSql = data_->queries().ekaerSql();
    context.status = [this](const QString& text) { setStatusText(text); };
    if (scale_ && scale_->Snapshots().Enabled()) {
        SnapshotCollector* snapshots = &scale_->Snapshots();
        context.snapshotsBusy = [snapshots] { return snapshots->Busy(); };
        context.snapshotNames = [snapshots] { return snapshots->Names(); };
    }

    return context;
}

bool Tfmerlegmain::MerlegjegyEdit(int merlegid) {
    lastTicketId_ = 0;
    if (!data_)
        return false;
    TetlensegFelfuggeszt();
    bool closed = false;
    if (scale_)
        scale_->StopScale();
    lmerleg->clear();

    // Open tickets (and new ones) are weighed; closed ones are corrected when the site allows it, otherwise
    // only shown.
    const int state = list->listState();
    int mode = Tfmjegy::Normal;
    if (merlegid > 0 && state != OpenList)
        mode = state == ClosedList && GetParamInt(QStringLiteral("attekint.lezartjegy.jav"), 0) != 0
                   ? Tfmjegy::NoWeighing
                   : Tfmjegy::ViewOnly;

    // A ticket that may only be looked at opens in the view with its snapshots.
    if (mode == Tfmjegy::ViewOnly) {
        MerlegjegyView(merlegid);
        connectScale();
        return false;
    }

    activated(false);
    int saved = 0;
    try {
        saved = OpenTicketWindow(this, ticketWindowContext(), merlegid, mode);
    } catch (const fb::Error& e) {
        // The ticket could not be read: the list stays as it was.
        setStatusText(e.message());
    }
    activated(true);
    lastTicketId_ = saved;
    if (currentPage() == QLatin1String("mview")) {
        afterTicketWindow(saved > 0 ? saved : merlegid);
        // A ticket that is complete now is offered for closing at once; the quiet form shows no problems.
        if (list->listState() == OpenList && list->rowCount() > 0)
            closed = weighing_->MerlegjegyLezarIndit(list->currentTicket(), true);
    }
    connectScale();
    return closed;
}

TicketViewContext Tfmerlegmain::ticketViewContext() {
    TicketViewContext context;
    if (!data_)
        return context;
    context.mkSQL = &data_->mkSQL();
    context.fields = data_->queries().extraFields();
    context.prefix = data_->ticketPrefix;
    context.imageStore = data_->settings().value(QStringLiteral("merleg"), QStringLiteral("img1.tar")).trimmed();
    context.printTrail = [this](QWidget* owner, int merlegid) {
        try {
            Tmerlegjegy t;
            ClearTicket(t, data_->ticketPrefix);
            if (!LoadTicket(data_->mkSQL(), t, merlegid))
                return;
            const AuditTrailReportInput input{TicketDisplayId(t.PRE, t.MEV, t.MSRSZ), TicketShortText(t),
                                              clock().now()};
            RunAuditTrailReport(data_->dbmerleg(), merlegid, input, printing().project(), printing().reports());
        } catch (const fb::Error& e) {
            ReportActionFailure(owner, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                                QStringLiteral("fb::Error"), owner);
        } catch (const ReportError& e) {
            ReportActionFailure(owner, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                                QStringLiteral("ReportError"), owner);
        }
    };
    return context;
}

void Tfmerlegmain::MerlegjegyView(int merlegid) {
    if (!data_ || merlegid <= 0)
        return;
    TetlensegFelfuggeszt();
    activated(false);
    try {
        ShowTicketView(this, ticketViewContext(), merlegid);
    } catch (const fb::Error& e) {
        // The ticket could not be read: the list stays as it was.
        setStatusText(e.message());
    }
    activated(true);
    TetlensegIndit();
}

void Tfmerlegmain::afterTicketWindow(int merlegid) {
    Requery(merlegid);
}

void Tfmerlegmain::btnmainnewClick() {
    if (!data_)
        return;
    TetlensegFelfuggeszt();
    const bool closed = MerlegjegyEdit(0);
    const int saved = lastTicketId_;
    if (!closed)
        rgtipusButtons->button(OpenList)->setChecked(true);
    showPage(QStringLiteral("mview"));
    list->btnfilterClick();
    if (saved > 0)
        Requery(saved);
}

} // namespace merleg
