// The remark box of the ticket window: an editable drop-down of stock remarks whose own list panel adds,
// changes, deletes and moves entries, with a pin that keeps the panel open while entries are taken.
#pragma once

#include "weighing/ticket_form.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QListWidget;
class QToolButton;

namespace merleg {

class RemarkBox : public QWidget {
    Q_OBJECT
public:
    explicit RemarkBox(RemarkList list, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    const RemarkList& list() const { return list_; }
    QComboBox* combo() const { return combo_; }

    // The list panel and its buttons (also driven by tests).
    void showPanel();
    void hidePanel();
    bool panelVisible() const;
    void addCurrent();
    void replaceSelected();
    void removeSelected();
    void moveSelected(int delta);
    void takeSelected();
    QListWidget* entries() const { return entries_; }
    QToolButton* btnpin = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill(int select);

    RemarkList list_;
    QComboBox* combo_ = nullptr;
    QToolButton* btnlist_ = nullptr;
    QFrame* panel_ = nullptr;
    QListWidget* entries_ = nullptr;
};

} // namespace merleg
