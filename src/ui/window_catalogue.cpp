// The windows of the program that translate themselves, each with its text prefix and a way to make one.
#include "ui/window_catalogue.h"

#include "base/clock.h"
#include "data/firebird.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/user_accounts.h"
#include "ui/help/pdf_viewer.h"
#include "ui/help_window.h"
#include "ui/main/cumulation_dialog.h"
#include "ui/main/filter_more_dialog.h"
#include "ui/main/main_window.h"
#include "ui/masterdata/change_password_window.h"
#include "ui/masterdata/login_window.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/masterdata/table_browser.h"
#include "ui/masterdata/user_window.h"
#include "ui/reports/settlement_window.h"
#include "ui/weighing/group_deduction_dialog.h"

namespace merleg {

namespace {

// The users of no database: the user windows read nothing until the operator acts.
UserAccounts& noUsers() {
    // Both objects are function statics, so they are made on the first call and live until the
    // program ends. Every login, user and password window that the catalogue makes shares this one
    // accounts object.
    static fb::Connection none;
    static UserAccounts accounts(none);
    return accounts;
}

} // namespace

// Each call builds a new list whose entries keep the order given here. No window exists until its
// factory runs, and each run of a factory makes a new window.
std::vector<TranslatableWindow> AllTranslatableWindows() {
    return {
        {QStringLiteral("fhelp"), [] { return std::make_unique<THelpWindow>(); }},
        {QStringLiteral("fpdfview"), [] { return std::make_unique<TPdfViewer>(); }},
        {QStringLiteral("ftblview"),
         [] {
             // A browser over a table of no database: its look and texts only.
             static fb::Connection none;
             // The dataset is made on the heap and handed to the window by dereference. It becomes
             // the window's child below, so the returned window deletes it along with itself.
             auto* dataset =
                 new BrowseDataset(none, QStringLiteral("tblcikk"), QStringLiteral("SELECT * FROM TCIKK"),
                                   QStringLiteral("CIKKID"), QStringLiteral("CIKKNEV"), QStringLiteral("tcikk"));
             auto window = std::make_unique<Tftblview>(nullptr, *dataset, QStringLiteral("Cikk"), QString(), QString(),
                                                       QStringLiteral("CIKKID"));
             // The parent can only be set once the window exists. After that the unique_ptr
             // carries both the window and its dataset out of the factory.
             dataset->setParent(window.get());
             return window;
         }},
        {QStringLiteral("frecord"), [] { return std::make_unique<Tfrecord>(); }},
        {QStringLiteral("fmain"), [] { return std::make_unique<Tfmerlegmain>(nullptr, nullptr, Clock::system()); }},
        {QStringLiteral("ffilter"), [] { return std::make_unique<TfFilterMore>(nullptr); }},
        {QStringLiteral("fteremtes"), [] { return std::make_unique<TfTeremtesEdit>(nullptr, QDate(2000, 1, 1)); }},
        {QStringLiteral("flogin"), [] { return std::make_unique<TFlogin>(noUsers(), Clock::system()); }},
        {QStringLiteral("fuser"), [] { return std::make_unique<TFuser>(noUsers(), 0); }},
        {QStringLiteral("fchpw"), [] { return std::make_unique<TFChPW>(noUsers(), QStringLiteral("KATI")); }},
        {QStringLiteral("fcsoplevon"), [] { return std::make_unique<TFCsopLevon>(); }},
        {QStringLiteral("felsz"),
         [] { return std::make_unique<TFrmElszlap>(TszaritasRec{}, SettlementOptions{}, TFrmElszlap::PrintSheet{}); }},
    };
}

} // namespace merleg
