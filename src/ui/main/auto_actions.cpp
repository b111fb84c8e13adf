// The main window's side of automatic and remote-controlled weighing: "auto mód" opens the window with the
// scale handed over to it, and messages of other programs reach its log.
#include "app/data_module.h"
#include "config/param_store.h"
#include "scale/scale_module.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/weighing/auto_weighing_window.h"
#include "weighing/list_filter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

namespace merleg {

void Tfmerlegmain::btnAutoClick() {
    if (!data_)
        return;
    // The tickets it makes are open ones: the list shows them as they come.
    if (currentPage() == QLatin1String("mview")) {
        rgtipusButtons->button(OpenList)->setChecked(true);
        list->btnfilterClick();
    }
    TetlensegFelfuggeszt();
    if (scale_)
        scale_->StopScale();
    lmerleg->clear();

    AutoWeighingContext context;
    context.ticket = ticketWindowContext();
    try {
        context.remoteOffered = GetParamBool(QStringLiteral("prg.tavvezerles"), QStringLiteral("0"));
    } catch (const std::exception&) {
        context.remoteOffered = false;
    }
    context.ticketSaved = [this](int merlegid) {
        if (currentPage() == QLatin1String("mview"))
            Requery(merlegid);
    };
    context.setMessageMemo = [this](std::function<void(const QString&)> sink) { SetMessageMemo(std::move(sink)); };
    context.showPositionState = [this](bool show) { activated(show); };
    OpenAutoWeighingWindow(this, std::move(context));

    connectScale();
    TetlensegIndit();
}

} // namespace merleg
