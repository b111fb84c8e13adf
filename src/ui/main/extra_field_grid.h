// The options page's "definiálható mezők" tab: the grid sg of the extra ticket field definitions, its help
// line, the type pop-up and the save into TS.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace merleg {

class QuestionAsker;
class TData;

class ExtraFieldGrid : public QWidget {
    Q_OBJECT
public:
    ExtraFieldGrid(QWidget* parent, std::function<TData*()> data, std::function<QuestionAsker&()> asker);

    // One row per stored definition and an empty one for a new field.
    void Fill();
    // Checks and saves the grid (btnoptdefok); true when the definitions were written.
    bool Save();
    // The check of the remembered name cell: normalized and written back; false (after the message) when
    // the name belongs to a list column.
    bool CheckRememberedCell();
    // The grid's data rows, six cells each.
    std::vector<QStringList> rows() const;
    void retranslate();

    // How the type pop-up is shown; tests choose an entry instead.
    std::function<QAction*(QMenu* menu, const QPoint& at)> popupMenu;

    QTableWidget* sg = nullptr;
    QLabel* sghlplabel = nullptr;
    QPushButton* btnoptdefok = nullptr;
    QMenu* sgpopup = nullptr;
    QAction* sgpopupszoveg = nullptr;
    QAction* sgpopupvalasztek = nullptr;
    QAction* sgpopuplista = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellMoved(int row, int column, int previousRow, int previousColumn);
    void cellClicked(int row, int column, const QPoint& at);
    void popUpType(int row, const QPoint& at);
    void ensureEmptyLastRow();
    void setRow(int row, const QStringList& cells, const QString& storedType);
    void tell(const QString& caption, const QString& text);

    std::function<TData*()> data_;
    std::function<QuestionAsker&()> asker_;
    int rememberedRow_ = -1;
    int rememberedColumn_ = -1;
    bool filling_ = false;
    bool checking_ = false;
};

} // namespace merleg
