// The main window's options page: the ticket logo and signatory, the parameter grid of the program's
// parameters by section, the extra field definitions; the lists and the users have tabs of their own.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace merleg {

class ExtraFieldGrid;
class ListEditorTab;
class OptionsPersonalTab;
class Tfmerlegmain;
class UsersTab;

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(Tfmerlegmain* main);

    // Shows or hides the parameter grid's controls and opens or closes its query.
    void ShowParameterControls(bool on);
    // The grid shows the parameters whose key begins with the prefix of the chosen section.
    void SectionChanged(int index);
    // The key prefix of a section (counted from 0) from sys.szekcio; "prg" when it has none.
    static QString SectionPrefix(int index);
    void retranslate();
    // Opening the page always shows the first tab.
    void showFirstTab();
    // The controls of the "személyes" tab from the parameters (once the databases are open).
    void LoadOptionValues();
    // Called when the page is left: the signatory, logo width and position are written.
    bool saveopciok();
    // A tab became current: the extra field grid is filled again from the stored definitions.
    void FillTab(int index);

    // The parameter grid: btnoptjav posts the row being edited, or opens the current parameter's editor;
    // btnoptdef sets the current parameter back to its default. False when nothing was written.
    bool btnoptjavClick();
    bool btnoptdefClick();
    // Posts the row being edited; false (after telling why) when its value is refused or not written.
    bool PostEditedRow();
    // The value column of a row is drawn bold when it differs from its default.
    bool isBold(int row) const;
    // The row of a key in the grid, -1 when not shown.
    int rowOf(const QString& key) const;

    QTabWidget* pcopt = nullptr;
    QWidget* pcoptreg = nullptr;
    QWidget* pcoptpar = nullptr;
    QWidget* pcoptdef = nullptr;
    QWidget* pcoptdeflist = nullptr;
    QWidget* pcoptfelh = nullptr;
    OptionsPersonalTab* personal = nullptr;
    ExtraFieldGrid* fields = nullptr;
    QTableView* grdopt = nullptr;
    QLabel* lblszekciok = nullptr;
    QComboBox* eszekciok = nullptr;
    QPushButton* btnoptjav = nullptr;
    QPushButton* btnoptdef = nullptr;
    QStandardItemModel* parameters = nullptr;
    UsersTab* usersTab = nullptr;
    ListEditorTab* listEditor = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillParameters(const QString& prefix);
    void valueEdited(int row);
    void styleValue(int row);
    bool writeValue(int row, const QString& value);
    void currentRowChanged(int row, int previous);
    void cancelEdit();

    Tfmerlegmain* main_;
    bool shown_ = false;
    bool filling_ = false;
    int editedRow_ = -1;
};

} // namespace merleg
