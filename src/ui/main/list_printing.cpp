// The list page's printouts.
#include "ui/main/list_printing.h"

#include "app/data_module.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "reports/list_printout.h"
#include "reports/print_project.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/reports/program_reports.h"
#include "weighing/data_queries.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace merleg {

struct ListPrinting::Parts : ProgramReports {
    using ProgramReports::ProgramReports;
};

// Parts is built with a pointer to the main window, and print takes the project and the report
// system it holds for every printout.
ListPrinting::ListPrinting(Tfmerlegmain& main) : main_(main), parts_(std::make_unique<Parts>(&main)) {}

ListPrinting::~ListPrinting() = default;

// The same report system that print uses, so anything set on it here applies to the next printout.
ReportSystem& ListPrinting::reports() {
    return parts_->reports;
}

// The text of the checked list-type button with each '&' shortcut marker removed, so "&Open"
// becomes "Open"; it is empty when the main window has no button group or no button is checked.
QString ListPrinting::listType() const {
    QAbstractButton* checked = main_.rgtipusButtons ? main_.rgtipusButtons->checkedButton() : nullptr;
    return checked ? checked->text().remove(QLatin1Char('&')) : QString();
}

void ListPrinting::btnvprintClick() {
    print(Kind::Defined, QLatin1String(kTrafficListKey), QStringLiteral("Forgalom"), TrafficListTitle(listType()));
}

void ListPrinting::btnvprint2Click() {
    print(Kind::Drying, QString(), QString(), DryingListTitle(listType()));
}

// mid(5) drops the five-letter "mnuol" prefix and keeps the list key, so "mnuol12" gives "12". The
// name has its '&' markers removed, while the title is built from the caption as given.
void ListPrinting::btnvprintmylistClick(const QString& itemName, const QString& caption) {
    const QString name = QString(caption).remove(QLatin1Char('&'));
    print(Kind::Defined, itemName.mid(5), name, UserListTitle(caption, listType()));
}

// Nothing is printed, and NemTetlen is not called, when there is no data module or the list shows
// no rows.
void ListPrinting::print(Kind kind, const QString& key, const QString& name, const QString& title) {
    TData* data = main_.data();
    if (!data || main_.list->rowCount() == 0)
        return;
    main_.NemTetlen();
    DataQueries& q = data->queries();
    DatabaseParameterWriter writer(data->params(), data->vksql());
    // The last two members of the environment are left empty. Parameters are written through
    // vksql.
    PrintEnvironment env{
        parts_->project, parts_->reports, data->params(), writer, main_.clock(), data->ProgramFolder, {}, {}};
    // The header lines of the printout are the title, the period string and the filter
    // description. The totals are the net, clean and quantity figures from the queries with their
    // unit. The two callbacks hand TetlensegFelfuggeszt and TetlensegIndit to the printing code.
    ListPrintContext context{env,
                             data->mkSQL(),
                             q.list(),
                             main_.asker(),
                             {title,
                              main_.list->PrtTolIgString(),
                              main_.list->filterDescriptionForPrint(),
                              {q.TotalNet, q.TotalClean, q.TotalQuantity, q.QuantityUnit}},
                             [this] { main_.TetlensegFelfuggeszt(); },
                             [this] { main_.TetlensegIndit(); }};
    try {
        const ListPrintResult r =
            kind == Kind::Drying ? PrintDryingList(context) : PrintDefinedList(context, key, name);
        // Only a damaged list definition is reported here, under the key "ll.hibaslista", with the
        // message text filled in from the result's arguments. Every other outcome passes silently.
        if (r.outcome == ListPrintOutcome::DamagedDefinition)
            ReportActionFailure(&main_, QStringLiteral("ll.hibaslista"), r.messageArgs,
                                FormatText(Message(QStringLiteral("ll.hibaslista")), r.messageArgs),
                                QStringLiteral("ListDefinition"), &main_);
    } catch (const fb::Error& e) {
        // A database error is reported with its own message and the tag "fb::Error".
        ReportActionFailure(&main_, QStringLiteral("nyomtatashiba"), {e.message()}, e.message(),
                            QStringLiteral("fb::Error"), &main_);
    } catch (const std::exception& e) {
        // Any other standard exception shows its what() text, read as UTF-8. Exceptions of other
        // types are not caught here.
        const QString what = QString::fromUtf8(e.what());
        ReportActionFailure(&main_, QStringLiteral("nyomtatashiba"), {what}, what, QStringLiteral("ReportError"),
                            &main_);
    }
}

} // namespace merleg
