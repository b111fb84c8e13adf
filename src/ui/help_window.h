// The program's help window: the HTML help of the current language, opened at a help keyword.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QTextBrowser;
class QToolButton;
class QPushButton;

namespace merleg {

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the page of the keyword (the contents for an empty or unknown one).
    void openTopic(const QString& helpFile, const QString& keyword);
    QString helpFile() const { return helpFile_; }

    QTextBrowser* browser = nullptr;
    QToolButton* btnback = nullptr;
    QToolButton* btnforward = nullptr;
    QToolButton* btncontents = nullptr;
    QToolButton* btnmanual = nullptr;
    QPushButton* btnclose = nullptr;

private:
    QString helpFile_;
};

// Opens (or reuses) the help window over parent's window at the keyword. Returns an empty text when the help
// opened; when the help file is missing nothing opens and the returned text says so (for the status bar).
QString ShowHelpFile(QWidget* parent, const QString& helpFile, const QString& keyword);
// The same with the help file of widget's window (SetHelpFile) and the keyword that applies to the widget.
QString ShowHelp(QWidget* widget);
// F1 in the window opens the help at the keyword of the widget that has the focus; a failure text goes to
// status when one is given.
void InstallHelpKey(QWidget* window, std::function<void(const QString&)> status = {});
// The help window while it exists.
THelpWindow* CurrentHelpWindow();

} // namespace merleg
