// The list page's "statisztika".
#include "ui/main/statistics_printing.h"

#include "app/data_module.h"
#include "base/clock.h"
#include "data/firebird.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/main/ticket_printing.h"
#include "ui/reports/statistics_window.h"
#include "weighing/data_queries.h"

namespace merleg {

// Nothing opens without the data module or the list page, and the timer is then left as it is.
void OpenStatistics(Tfmerlegmain& main) {
    TData* data = main.data();
    if (!data || !main.list)
        return;
    // TetlensegFelfuggeszt here pairs with TetlensegIndit at the end, which also runs after a
    // caught database error.
    main.TetlensegFelfuggeszt();
    // The where clause, the from–to text and the filter description are taken as they stand when
    // the window opens. The clock goes in as a call, so the window reads the time whenever it
    // asks.
    StatisticsWindowContext context{data->dbmerleg(),
                                    data->mkSQL(),
                                    main.printing().project(),
                                    main.printing().reports(),
                                    data->queries().listQuery.where,
                                    main.list->PrtTolIgString(),
                                    main.list->filterDescriptionForPrint(),
                                    [&main] { return main.clock().now(); }};
    try {
        TFrmPrtStat window(&main, std::move(context));
        window.exec();
    } catch (const fb::Error& e) {
        ReportActionFailure(&main, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), &main);
    }
    main.TetlensegIndit();
}

} // namespace merleg
