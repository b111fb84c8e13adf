// ExportActions: exports, script imports and the group moisture/impurity setting of the main window.
#include "ui/main/export_actions.h"

#include "app/data_module.h"
#include "base/atomic_file.h"
#include "base/program_logs.h"
#include "base/text_log.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/script_import.h"
#include "masterdata/browse_rules.h"
#include "reports/list_export.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/weighing/group_deduction_dialog.h"
#include "weighing/audit_trail.h"
#include "weighing/audit_trail.h"
#include "weighing/data_queries.h"
#include "weighing/drying_calculation.h"
#include "weighing/list_filter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <optional>
#include <set>

namespace merleg {
namespace {

// The cancel button's caption: the second of the "yes|no" captions.
QString cancelCaption() {
    // Message's text is split at '|' and the part with index 1 is taken, so a text "A|B" gives
    // "B". A text with no '|' gives an empty caption.
    return Message(QStringLiteral("ujmeresvagynem")).section(QLatin1Char('|'), 1, 1);
}

// A progress window that appears only when the work takes a while, with a cancel button.
class Progress {
public:
    // Wraps one QProgressDialog for a single long operation. step is handed to the worker as its
    // callback, and its result tells whether the work may go on.
    Progress(QWidget* parent, const QString& caption, const QString& labelKey) : dialog_(parent), labelKey_(labelKey) {
        dialog_.setWindowTitle(caption);
        dialog_.setCancelButtonText(cancelCaption());
        dialog_.setWindowModality(Qt::WindowModal);
        // The dialog appears only when Qt expects the work to last more than 400 ms, so short runs
        // show no window.
        dialog_.setMinimumDuration(400);
        // With auto reset and auto close off, reaching the maximum neither clears wasCanceled nor
        // hides the dialog. The dialog stays until this object is destroyed.
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        FitToScreen(&dialog_);
    }
    ~Progress() { dialog_.reset(); }
    // Maps done/total onto a 0..1000 bar. For example, 2,000,000 of 4,000,000 gives 500, and 250
    // of 4,000,000 gives 0 in integer arithmetic. A total of 0 sets the range to 0..0, which
    // QProgressDialog shows as a busy bar. The result is false once cancel was pressed.
    bool step(qint64 done, qint64 total) {
        // Progress bars count in int: large totals are scaled to thousandths.
        dialog_.setMaximum(total > 0 ? 1000 : 0);
        dialog_.setLabelText(FormatText(Message(labelKey_), {done, total}));
        // qMin keeps the value at 1000 when done runs past total.
        dialog_.setValue(total > 0 ? static_cast<int>(qMin<qint64>(1000, done * 1000 / total)) : 0);
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
    QString labelKey_;
};

} // namespace

// Parented to the main window, so its lifetime follows it. It installs the default dialog
// functions, which callers may replace, and routes feedback_ to an error box, the status bar and
// the error log.
ExportActions::ExportActions(Tfmerlegmain& main) : QObject(&main), main_(main) {
    // Opening uses the plain static dialog. Saving builds a dialog object so that its default
    // suffix can follow the chosen filter.
    chooseFile = [this](const QString& caption, const QString& filter, bool save) {
        if (!save)
            return QFileDialog::getOpenFileName(&main_, caption, QString(), filter);
        QFileDialog dialog(&main_, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // A name typed without an extension takes that of the chosen filter.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
            dialog.setDefaultSuffix(f.startsWith(QLatin1String("TXT")) ? QStringLiteral("txt") : QStringLiteral("csv"));
        });
        // An empty string means cancelled or nothing chosen; every caller here stops on it.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    inform = [this](const QString& caption, const QString& text, bool error) {
        if (error)
            QMessageBox::warning(&main_, caption, text);
        else
            QMessageBox::information(&main_, caption, text);
    };
    askGroupDeduction = [this](GroupDeductionSettings* settings) {
        TFCsopLevon dialog(&main_);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *settings = dialog.settings();
        return true;
    };
    feedback_.show = [this](const QString& text) { inform(Message(QStringLiteral("export.hiba.cim")), text, true); };
    feedback_.status = [this](const QString& text) { main_.setStatusText(text); };
    feedback_.log = [](const QString& text) {
        WriteErrorLog(text, QStringLiteral("TicketExport"), QStringLiteral("Tfmerlegmain"));
    };
}

// Does nothing without data or when the export is switched off. Settings are read from the program
// folder at each call, so a changed parameter counts from the next ticket.
void ExportActions::exportTicket(int merlegid) {
    TData* data = main_.data();
    if (!data)
        return;
    const TicketExportSettings settings = TicketExportSettings::FromParams(data->ProgramFolder);
    if (!settings.enabled())
        return;
    feedback_.report(ExportTicketFile(data->mkSQL(), merlegid, settings, main_.clock()));
}

void ExportActions::exportAgain() {
    TData* data = main_.data();
    if (!data || main_.list->rowCount() == 0)
        return;
    const TicketExportSettings settings = TicketExportSettings::FromParams(data->ProgramFolder);
    if (!settings.enabled())
        return;
    // A set keeps each row once and in ascending order, so the files are written from the top of
    // the list down.
    std::set<int> rows;
    if (QItemSelectionModel* selection = main_.list->grmerlegview->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows.insert(index.row());
    // With no whole row selected, only the current row is written. With neither, the loop writes
    // nothing and the status reports 0.
    if (rows.empty() && main_.list->grmerlegview->currentIndex().isValid())
        rows.insert(main_.list->grmerlegview->currentIndex().row());
    main_.TetlensegFelfuggeszt();
    // The operator asked for it: a problem is shown even when it was shown before.
    feedback_.forget();
    int written = 0;
    bool failed = false;
    for (int row : rows) {
        // The view's row number is used to read MERLEGID from the list query at that same row.
        const int id = data->queries().list().value(row, QStringLiteral("MERLEGID")).toInt();
        const TicketExportResult r = ExportTicketFile(data->mkSQL(), id, settings, main_.clock());
        feedback_.report(r);
        // Only the Written status counts toward the summary, and any failed result sets failed.
        written += r.status == TicketExportStatus::Written ? 1 : 0;
        failed = failed || r.failed();
    }
    // The count reaches the status bar only when no ticket failed. After a failure the status is
    // left as feedback_ set it.
    if (!failed)
        main_.setStatusText(FormatText(Message(QStringLiteral("export.ujra.kesz")), {written}));
    main_.TetlensegIndit();
}

QMenu* ExportActions::gridMenu() {
    // Parented to the view and deleted on close, so the menu built fresh at each right-click does
    // not pile up.
    auto* menu = new QMenu(main_.list->grmerlegview);
    menu->setObjectName(QStringLiteral("MenuGrid"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* again = menu->addAction(Message(QStringLiteral("export.ujra")));
    again->setObjectName(QStringLiteral("mnuexportujra"));
    TData* data = main_.data();
    // Enabled only with data, a list state other than OpenList, at least one row and the export
    // switched on.
    again->setEnabled(data && main_.list->listState() != OpenList && main_.list->rowCount() > 0 &&
                      TicketExportSettings::FromParams(data->ProgramFolder).enabled());
    connect(again, &QAction::triggered, this, &ExportActions::exportAgain);
    return menu;
}

void ExportActions::showGridMenu(const QPoint& globalPos) {
    gridMenu()->popup(globalPos);
}

void ExportActions::listExport(bool all) {
    TData* data = main_.data();
    if (!data)
        return;
    // The menu entry's text without accelerators serves as caption for the file dialog, the
    // progress window and the error box.
    const QString caption =
        WithoutAccelerators(Message(all ? QStringLiteral("fmain.mnualltocsv") : QStringLiteral("fmain.mnulisttocsv")));
    const QString path = chooseFile(caption, QStringLiteral("CSV (*.csv);;TXT (*.txt)"), true);
    if (path.isEmpty())
        return;
    // TetlensegFelfuggeszt and TetlensegIndit enclose the work. The try lets both caught error
    // kinds still reach TetlensegIndit.
    main_.TetlensegFelfuggeszt();
    try {
        // Created inside the try, so the progress dialog is destroyed before any error box opens.
        Progress progress(&main_, caption, QStringLiteral("csv.folyamat"));
        const auto step = [&](qint64 done, qint64 total) { return progress.step(done, total); };
        ListExportResult r;
        if (all) {
            // "All" reads every ticket from the database with the list's column set. Otherwise
            // only the rows held by the list query are written, limited to the columns not hidden
            // in the view, in index order.
            r = ExportAllTickets(data->dbmerleg(), data->queries().list().columns(), path, step);
        } else {
            std::vector<int> columns;
            for (int c = 0; c < static_cast<int>(data->queries().list().columns().size()); ++c)
                if (!main_.list->grmerlegview->isColumnHidden(c))
                    columns.push_back(c);
            r = ExportTicketList(data->queries().list(), columns, path, step);
        }
        main_.setStatusText(r.cancelled ? Message(QStringLiteral("csv.megszakitva"))
                                        : FormatText(Message(QStringLiteral("csv.kesz")), {r.rows, path}));
    } catch (const FileWriteError& e) {
        WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("FileWriteError"), QStringLiteral("Tfmerlegmain"));
        inform(caption,
               BarsToLines(
                   FormatText(Message(QStringLiteral("csv.hiba")), {e.path() + QStringLiteral(": ") + e.reason()})),
               true);
    } catch (const fb::Error& e) {
        WriteErrorLog(e.message(), QStringLiteral("fb::Error"), QStringLiteral("Tfmerlegmain"));
        inform(caption, BarsToLines(FormatText(Message(QStringLiteral("csv.hiba")), {e.message()})), true);
    }
    main_.TetlensegIndit();
}

void ExportActions::aclisttocsvExecute() {
    listExport(false);
}

void ExportActions::acalltocsvExecute() {
    listExport(true);
}

// systemDatabase picks dbvk or dbmerleg as target and also picks the caption. File open, import
// and report all run between TetlensegFelfuggeszt and TetlensegIndit.
void ExportActions::scriptImport(bool systemDatabase) {
    TData* data = main_.data();
    if (!data)
        return;
    const QString caption = WithoutAccelerators(
        Message(systemDatabase ? QStringLiteral("fmain.mnuacvkimport") : QStringLiteral("fmain.mnuacimport")));
    const QString path = chooseFile(caption, QStringLiteral("SQL (*.sql *.SQL)"), false);
    if (path.isEmpty())
        return;
    main_.TetlensegFelfuggeszt();
    // The import log is the file "!adatimport.log" in the program folder, given the main window's
    // clock.
    const TextLog log(QDir(data->ProgramFolder).filePath(QStringLiteral("!adatimport.log")), &main_.clock());
    // Ticket changes of an import enter the trail in the import's own transaction.
    ScriptImportPrepare armTrail;
    // Only a weighing-database import arms the audit trail; for the system database armTrail stays
    // empty.
    if (!systemDatabase)
        armTrail = [](fb::Statement& st) { ArmTrailForStatements(st, AuditOperation::Import); };
    const ScriptImportResult r =
        RunImportScriptFile(systemDatabase ? data->dbvk() : data->dbmerleg(), path, log, armTrail);
    switch (r.status) {
    case ScriptImportResult::Status::Done:
        inform(caption, Message(QStringLiteral("import.kesz")), false);
        break;
    case ScriptImportResult::Status::NotText:
        inform(caption, BarsToLines(FormatText(Message(QStringLiteral("import.nemszoveg")), {r.error})), true);
        break;
    case ScriptImportResult::Status::Failed: {
        QString text = FormatText(Message(QStringLiteral("import.hiba")), {r.error});
        // When the failing statement is known, it is appended as a further bar-separated part
        // after the error text.
        if (!r.statement.isEmpty())
            text += QLatin1Char('|') + FormatText(Message(QStringLiteral("import.hiba.utasitas")), {r.statement});
        WriteErrorLog(r.error, QStringLiteral("fb::Error"), QStringLiteral("Tfmerlegmain"));
        inform(caption, BarsToLines(text), true);
        break;
    }
    }
    // The list is queried again, keeping the current ticket, only when a weighing-database import
    // reports ok.
    if (!systemDatabase && r.ok())
        main_.Requery(main_.list->currentTicket());
    main_.TetlensegIndit();
}

void ExportActions::acimportExecute() {
    scriptImport(false);
}

void ExportActions::acvkimportExecute() {
    scriptImport(true);
}

// Needs an open list query. If the window is not accepted, TetlensegIndit runs and nothing is
// changed.
void ExportActions::avizszemetExecute() {
    TData* data = main_.data();
    if (!data || !data->queries().list().isOpen())
        return;
    main_.TetlensegFelfuggeszt();
    GroupDeductionSettings settings;
    if (!askGroupDeduction(&settings)) {
        main_.TetlensegIndit();
        return;
    }
    // written stays empty when the work threw, so the success status is then skipped.
    std::optional<int> written;
    try {
        // The rows come from the list query, so the change covers the tickets as listed. Planning
        // finishes before the progress window exists, so the window tracks only the writes.
        const std::vector<DryingRow> rows = DryingRowsOf(data->queries().list());
        DatabaseArticleDrying articles(data->dbmerleg());
        const std::vector<GroupDeductionChange> changes =
            PlanGroupDeduction(rows, settings, articles, DryingSettings::FromParams().preScreeningPercent);
        const QString caption = Message(QStringLiteral("fcsoplevon.caption"));
        Progress progress(&main_, caption, QStringLiteral("csoplevon.folyamat"));
        written = ApplyGroupDeduction(data->dbmerleg(), changes,
                                      [&](int done, int total) { return progress.step(done, total); });
    } catch (const fb::Error& e) {
        ReportWriteFailure(main_.list, e.message(), main_.list);
    }
    // The list and the settlement data are read again in every case, as after any change of the filter.
    main_.list->btnfilterClick();
    if (written)
        main_.setStatusText(FormatText(Message(QStringLiteral("csoplevon.kesz")), {*written}));
    main_.TetlensegIndit();
}

} // namespace merleg
