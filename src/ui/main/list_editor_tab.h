// The options page's "definiálható listák" tab: the user-defined lists, the fields each prints with their
// widths and flags, drag to reorder, and the gauge of the list's width against the page.
#pragma once

#include "reports/list_definitions.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace merleg {

class QuestionAsker;
class TData;

class ListEditorTab : public QWidget {
    Q_OBJECT
public:
    // Item roles: the list key on ldlistak; the field, its label, width and flags on ldforras and ldcel.
    enum Role { KeyRole = Qt::UserRole + 1, FieldRole, LabelRole, WidthRole, FlagsRole };

    ListEditorTab(QWidget* parent, std::function<TData*()> data, std::function<QuestionAsker&()> asker);

    // The lists from the catalogue (the built-in one first) and the fields of the weighing list; no list
    // is selected afterwards.
    void Fill();
    bool filled() const { return filled_; }
    void retranslate();

    // Events of the editor.
    void ldlistakClick();
    void ldeListaNevKeyUp();
    void ldbtAddlistaClick();
    // True when the list was written.
    bool ldbtMentesClick();
    void ldbtDefaultClick();
    void ldbtTorlesClick();
    void ldaddClick();
    void lddelClick();
    void ldcelClick();
    void ldemezoszelChange();
    void ldcbClick();
    void ldportraitClick();

    // Selects row of ldlistak as a click would (-1: none).
    void selectList(int row);
    // The key of the selected list; empty when none is selected.
    QString selectedKey() const;
    // The columns as ldcel holds them, in order.
    std::vector<ListColumnDefinition> columns() const;
    // The catalogue as ldlistak holds it, in order.
    std::vector<ListCatalogueEntry> catalogue() const;
    double totalWidth() const;
    int widthLimit() const;
    // Whether the selected list has changes not yet saved.
    bool modified() const { return modified_; }

    QLabel* ldlblista = nullptr;
    QListWidget* ldlistak = nullptr;
    QLineEdit* ldeListaNev = nullptr;
    QPushButton* ldbtAddlista = nullptr;
    QPushButton* ldbtTorles = nullptr;
    QLabel* ldlbvalasztek = nullptr;
    QListWidget* ldforras = nullptr;
    QPushButton* ldadd = nullptr;
    QPushButton* lddel = nullptr;
    QLabel* ldlblistaelemek = nullptr;
    QListWidget* ldcel = nullptr;
    QLabel* ldlbtulajd = nullptr;
    QLabel* ldlbmezoszel = nullptr;
    QSpinBox* ldemezoszel = nullptr;
    QCheckBox* ldcbjobbra = nullptr;
    QCheckBox* ldcbbold = nullptr;
    QCheckBox* ldportrait = nullptr;
    QLabel* ldlbtotal = nullptr;
    QProgressBar* ldprindszel = nullptr;
    QPushButton* ldbtMentes = nullptr;
    QPushButton* ldbtDefault = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QString name;
        QString label;
    };
    void fillSources();
    void loadDefinition(const ListDefinition& definition);
    void showColumn(QListWidgetItem* item);
    void updateTotal();
    void updateButtons();
    void setModified();
    void listRowChanged(int row);
    // Asks whether to save the selected list's changes before they are dropped; false to stay.
    bool settleChanges();
    bool isBuiltIn(const QListWidgetItem* item) const;
    int sourceRowOf(const QString& field) const;
    void tell(const QString& messageKey, const QVariantList& arguments);

    std::function<TData*()> data_;
    std::function<QuestionAsker&()> asker_;
    std::vector<Field> fields_;
    QListWidgetItem* current_ = nullptr; // the list whose definition is loaded
    bool filled_ = false;
    bool loading_ = false;
    bool modified_ = false;
};

} // namespace merleg
