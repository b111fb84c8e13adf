// The list page's "elszámolás": the settlement sheet of the listed intake.
#include "ui/main/settlement_action.h"

#include "app/data_module.h"
#include "reports/print_project.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/settlement_sheet.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/main_window.h"
#include "ui/main/ticket_printing.h"
#include "ui/reports/settlement_window.h"
#include "weighing/data_queries.h"
#include "weighing/drying_calculation.h"
#include "weighing/settlement.h"
#include "weighing/ticket_list_model.h"

#include <QPushButton>

namespace merleg {

// The action is parented to the main window, so it lives as long as that window, and each click of
// btnelsz runs btnelszClick.
SettlementSheetAction::SettlementSheetAction(Tfmerlegmain& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("settlementSheet"));
    connect(main.btnelsz, &QPushButton::clicked, this, [this] { btnelszClick(); });
}

SettlementSheetAction::~SettlementSheetAction() = default;

ReportSystem& SettlementSheetAction::reports() {
    return main_.printing().reports();
}

// Returns false when there is no data module, when reading fails, or, silently, when the gathered
// record cannot be settled. Returns true after the modal sheet closes.
bool SettlementSheetAction::btnelszClick() {
    TData* data = main_.data();
    if (!data)
        return false;
    // Resume's destructor calls TetlensegIndit on every way out of this method, including
    // exceptions, so the suspension never outlives the call.
    main_.TetlensegFelfuggeszt();
    struct Resume {
        Tfmerlegmain& main;
        ~Resume() { main.TetlensegIndit(); }
    } resume{main_};
    const auto failed = [this](const QString& error, const char* kind) {
        ReportActionFailure(&main_, QStringLiteral("nyomtatashiba"), {error}, error, QString::fromLatin1(kind), &main_);
    };
    TszaritasRec record;
    try {
        DatabaseArticleDrying articles(data->dbmerleg());
        fb::Connection& weighing = data->dbmerleg();
        // The settlement is gathered from the list query's current rows, with drying figures per
        // article and partner addresses read from the weighing database by id.
        record = GatherSettlement(data->queries().list(),
                                  {articles, [&weighing](int id) { return ReadPartnerAddress(weighing, id); }});
    } catch (const fb::Error& e) {
        failed(e.message(), "fb::Error");
        return false;
    }
    if (!record.settleable())
        return false;
    const SettlementOptions options = SettlementOptions::FromParams(data->params());
    TFrmElszlap sheet(
        record, options,
        [this, data, &failed](const TszaritasRec& r, const SettlementOptions& o) {
            DatabaseParameterWriter writer(data->params(), data->vksql());
            PrintEnvironment env{main_.printing().project(),
                                 main_.printing().reports(),
                                 data->params(),
                                 writer,
                                 main_.clock(),
                                 data->ProgramFolder,
                                 {},
                                 {}};
            try {
                PrintSettlement(env, r, o);
            } catch (const fb::Error& e) {
                failed(e.message(), "fb::Error");
            } catch (const std::exception& e) {
                failed(QString::fromUtf8(e.what()), "ReportError");
            }
        },
        &main_);
    // The signal fires before exec so listeners can reach the sheet while it is modal. The sheet
    // lives on the stack, so the pointer is invalid once this method returns.
    emit sheetOpened(&sheet);
    sheet.exec();
    return true;
}

} // namespace merleg
