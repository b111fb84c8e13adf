// The main window's options page: its tabs, and the parameter grid of the program's parameters by section.
// Changing parameters, the ticket logo and signatory, the extra fields, the lists and the users come with the
// options part of the program; until then those tabs say that they are not available yet.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace merleg {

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

    QTabWidget* pcopt = nullptr;
    QWidget* pcoptreg = nullptr;
    QWidget* pcoptpar = nullptr;
    QWidget* pcoptdef = nullptr;
    QWidget* pcoptdeflist = nullptr;
    QWidget* pcoptfelh = nullptr;
    QTableView* grdopt = nullptr;
    QLabel* lblszekciok = nullptr;
    QComboBox* eszekciok = nullptr;
    QPushButton* btnoptjav = nullptr;
    QPushButton* btnoptdef = nullptr;
    QStandardItemModel* parameters = nullptr;
    UsersTab* usersTab = nullptr;

private:
    void fillParameters(const QString& prefix);

    Tfmerlegmain* main_;
    QList<QLabel*> notYet_;
    bool shown_ = false;
};

} // namespace merleg
