// The program's own PDF window, for the user manual on a desktop that has no PDF viewer.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QToolButton;

namespace merleg {

class TPdfViewer : public QDialog {
    Q_OBJECT
public:
    explicit TPdfViewer(QWidget* parent = nullptr);
    ~TPdfViewer() override;

    // Loads the file; on failure the window keeps what it showed and error says why.
    bool openFile(const QString& path, QString* error);
    QString fileName() const { return path_; }
    int pageCount() const;
    int currentPage() const;
    void goToPage(int page);
    // The zoom the pages are shown at, also while they are fitted to the width.
    double zoom() const;

    QPdfDocument* document = nullptr;
    QPdfView* view = nullptr;
    QToolButton* btnprev = nullptr;
    QToolButton* btnnext = nullptr;
    QToolButton* btnzoomout = nullptr;
    QToolButton* btnzoomin = nullptr;
    QToolButton* btnfit = nullptr;
    QLabel* lpage = nullptr;
    QPushButton* btnclose = nullptr;

private:
    void zoomBy(double factor);
    void showPageNumber();

    QString path_;
};

// Opens (or reuses) the viewer over parent's window with the file. Returns an empty text when it shows the
// file, otherwise the reason it cannot.
QString ShowPdf(QWidget* parent, const QString& path);
// The viewer while it exists.
TPdfViewer* CurrentPdfViewer();

} // namespace merleg
