// Tfmerlegmain: the program's only top-level window.
#pragma once

#include <QMainWindow>

class QMenu;
class QPushButton;

namespace merleg {

class TData;

class Tfmerlegmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfmerlegmain(TData& data, QWidget* parent = nullptr);
    ~Tfmerlegmain() override;

    // Login, version checks and the database menu; false when the program must terminate.
    bool Prepare();
    void SwitchDatabase(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDatabaseMenu();

    TData& data_;
    QPushButton* btnDbSel_ = nullptr;
    QMenu* mnuDbSel_ = nullptr;
    bool closed_ = false;
};

} // namespace merleg
