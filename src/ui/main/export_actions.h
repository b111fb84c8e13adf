// ExportActions: the main window's ways out of the database and in: the per-ticket export file (with its
// repeat from the list's right-click menu), the two list exports of the print menu, the two script imports
// of the service menu, and the group moisture/impurity setting of the list page.
#pragma once

#include "reports/ticket_export.h"
#include "weighing/group_deduction.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QMenu;

namespace merleg {

class Tfmerlegmain;

class ExportActions : public QObject {
    Q_OBJECT
public:
    explicit ExportActions(Tfmerlegmain& main);

    // The export file of a ticket that was closed, voided or restored; a problem never stops the caller.
    void exportTicket(int merlegid);
    // "Export újra": the files of the selected tickets written again.
    void exportAgain();
    // The list's right-click menu (built at each click; its entry is enabled on the closed and deleted lists
    // when the export is switched on).
    QMenu* gridMenu();
    void showGridMenu(const QPoint& globalPos);

    // "Lista CSV-be" and "Minden tétel CSV-be".
    void aclisttocsvExecute();
    void acalltocsvExecute();
    // "Adatimport" (weighing database) and "VK Import" (system database).
    void acimportExecute();
    void acvkimportExecute();
    // "levonás%": the group moisture/impurity window; an accepted run re-reads the list.
    void avizszemetExecute();

    // The file dialogs and message boxes; tests put their own here. chooseFile gets (caption, filter, save)
    // and returns the chosen path or nothing; inform gets (caption, text, error).
    std::function<QString(const QString& caption, const QString& filter, bool save)> chooseFile;
    std::function<void(const QString& caption, const QString& text, bool error)> inform;
    // The group window's run: shows it and returns its settings when OK was pressed.
    std::function<bool(GroupDeductionSettings* settings)> askGroupDeduction;

private:
    void listExport(bool all);
    void scriptImport(bool systemDatabase);

    Tfmerlegmain& main_;
    TicketExportFeedback feedback_;
};

} // namespace merleg
