// The main window's home page: the supplier's name, the picture, the database menu and the small buttons of
// help, manual, backup, export and the EKAER program.
#pragma once

#include <QLabel>
#include <QWidget>

class QMenu;
class QPushButton;
class QToolButton;

namespace merleg {

// A picture or text that reacts to a click.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    // The supplier's text ("|" = line break) and the picture (none: the program's own banner).
    void setSupplier(const QString& text);
    void setPicture(const QPixmap& picture);

    QLabel* lmakecim = nullptr;
    QLabel* lmake = nullptr;
    ClickableLabel* wallpaper = nullptr;
    QPushButton* btnDbSel = nullptr;
    QMenu* MnuDbSel = nullptr;
    QWidget* pnlloginbtns = nullptr;
    QToolButton* btnEkaer = nullptr;
    QToolButton* btnhlp = nullptr;
    QToolButton* btnhlppdf = nullptr;
    QToolButton* btnsave = nullptr;
    QToolButton* btnexport = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();
    QPixmap picture_;
};

// The banner the home page shows when the site has no picture of its own.
QPixmap DefaultBanner(const QSize& size);

} // namespace merleg
