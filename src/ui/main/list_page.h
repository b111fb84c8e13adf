// The main window's list page: the grid of weighing tickets of one state and period, its filters, totals,
// sorting and the operations on the selected ticket.
#pragma once

#include "ui/main/date_entry.h"
#include "weighing/list_filter.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace merleg {

class BrowseDataset;
class FilterGrid;
class ListViewModel;
class Tfmerlegmain;
struct Tmezodef;

// The ticket grid: a click on a title sorts, mouse movement counts as activity, B and T weigh.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
signals:
    void activity();
    void grossKey();
    void tareKey();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// One extra filter field: its caption (a label, or for a code list a button) and its value box.
struct ExtraFilterControl {
    const Tmezodef* field = nullptr;
    QWidget* caption = nullptr; // "lmj" + name
    QWidget* value = nullptr;   // "emj" + name (text) or "cmj" + name (choice)
    int place = 0;              // from 1; 4 and beyond lie in pnFilterMore
    QString text() const;
    void setText(const QString& text) const;
    // The caption is the field's label and ":", in every language.
    void showCaption() const;
};

class ListPage : public QWidget {
    Q_OBJECT
public:
    explicit ListPage(Tfmerlegmain* main);
    ~ListPage() override;

    // Creation: the extra filter controls of the fields marked as filters, the list's order and start.
    void CreateExtraFilterControls(const std::vector<Tmezodef>& fields);
    void Prepare();

    // The filter, the list and its totals.
    ListFilterState filterState() const;
    void SetFilter();
    void Requery(int merlegid = 0);
    void SetSummaCimkek();
    QString PrtTolIgString();
    QString PrtSzukitesiFeltetelek();
    QString filterDescriptionForPrint() { return FilterDescriptionForPrint(PrtSzukitesiFeltetelek()); }
    void btnfilterClick();
    void btnfilternullClick();
    void rgmnemClick();
    void titleClick(int column);
    void retranslate();

    // Operations on the selected ticket.
    void btnmdelClick();
    void btnmdelVisszaClick();
    void btnmeditClick();
    void openCumulationStart();
    void openFilterMore();

    int listState() const;
    int currentTicket() const;
    int rowCount() const;
    bool headerVisible() const;
    const ListOrder& order() const { return order_; }
    const std::vector<ExtraFilterControl>& extraFilterControls() const { return extras_; }

    QWidget* pnListHeader = nullptr;
    QLabel* lPrevNetto = nullptr;
    QLabel* lPrevTiszta = nullptr;
    QLabel* ltotalnetto = nullptr;
    QLabel* ltotaltiszta = nullptr;
    QLabel* lstate = nullptr;
    ListGrid* grmerlegview = nullptr;
    QLabel* lnincsjegy = nullptr; // over the grid when no ticket matches the filters
    QWidget* pnlsumma = nullptr;
    QLabel* lfiltermore = nullptr;
    QLabel* lsumtiszta = nullptr;
    QLabel* lsumnetto = nullptr;
    QLabel* lsummenny = nullptr;
    QWidget* pnlviewcont = nullptr;
    QPushButton* btnmedit = nullptr;
    QPushButton* btnprint = nullptr;
    QPushButton* btnmdel = nullptr;
    QPushButton* btnmdelVissza = nullptr;
    QWidget* pnlfelkesz = nullptr;
    QToolButton* btnbtto = nullptr;
    QToolButton* btntara = nullptr;
    QPushButton* btnlezar = nullptr;
    QToolButton* btnvizszemet = nullptr;
    QPushButton* btnmklon = nullptr;
    QToolButton* btnView = nullptr;
    QGroupBox* rgmnem = nullptr;
    QButtonGroup* rgmnemButtons = nullptr;
    QPushButton* lmnem = nullptr;
    QLineEdit* emmnem = nullptr;
    QLabel* lmtol = nullptr;
    DateBox* dttol = nullptr;
    QLabel* lmig = nullptr;
    DateBox* dtig = nullptr;
    QPushButton* lmfrsz = nullptr;
    QLineEdit* emfrsz = nullptr;
    QPushButton* lmcikk = nullptr;
    QLineEdit* emcikk = nullptr;
    QPushButton* lmpartner = nullptr;
    QLineEdit* empartner = nullptr;
    QPushButton* lmfuvar = nullptr;
    QLineEdit* emfuvar = nullptr;
    QLabel* lbmj = nullptr;
    QComboBox* emj = nullptr;
    QCheckBox* chkkezimod = nullptr;
    QPushButton* btnfilter = nullptr;
    QToolButton* btnfilternull = nullptr;
    QToolButton* btnfiltermore = nullptr;
    QWidget* pnFilterMore = nullptr;

    // Filter state.
    int SelArticle = 0;
    int SelPartner = 0;
    int SelCarrier = 0;
    int SelMoveType = 0;
    QString DeliveryNoteFilter;
    QDateTime CumulationStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    QDateTime start;
    QDateTime end;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildGrid();
    void buildControls();
    void lookup(QPushButton* caption, BrowseDataset* dataset, QLineEdit* box, const QString& nameField,
                const QString& idField, int* selected, const QString& editTitleKey);
    void lookupCode(const ExtraFilterControl& control, QWidget* box);
    void showColumns();
    void markSortedColumn();
    void placeCursor(int merlegid);
    void updateSettlementButton();
    void gridClicked();
    void exportTicket(int merlegid);
    void setStateColours();
    bool onListPage() const;
    void datesChanged();
    void searchOnEnter(QComboBox* combo);
    void setReadingTabOrder();
    void placeEmptyListText();
    void arrangeHeader();
    void updateEmptyListText();

    Tfmerlegmain* main_;
    FilterGrid* filters_ = nullptr;
    ListViewModel* view_ = nullptr;
    ListOrder order_;
    std::vector<ExtraFilterControl> extras_;
    QString dateColumn_ = QStringLiteral("CRIDO");
    bool settingDates_ = false;
    bool headerOnOneLine_ = true;
    size_t sizedColumns_ = 0; // the column count the widths were set for
    int sizedWidth_ = -1;     // the grid's width they were set for
    bool ownWidths_ = false;  // the operator has set widths of his own
    bool sizingColumns_ = false;
    friend class TfFilterMore;
};

} // namespace merleg
