// TFormMyPreview: the report preview window. It shows the rendered pages of a run or of a snapshot file,
// prints them on a chosen printer with any number of copies, and saves them as PDF, RTF, text or snapshot.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolBar;

namespace merleg {

class PrinterBackend;
class RenderedDocument;
class ReportPageView;
class ReportSystem;

class TFormMyPreview : public QDialog {
    Q_OBJECT
public:
    enum class SaveFormat { Pdf, Rtf, Text, Snapshot };
    struct SaveChoice {
        QString path; // empty: cancelled
        SaveFormat format = SaveFormat::Pdf;
    };

    // Create: caption, size and state from the report system, texts translated.
    TFormMyPreview(ReportSystem& system, PrinterBackend& printers, QWidget* parent = nullptr);
    ~TFormMyPreview() override;

    // Show: zoom from the report system, the pages, the first page, copies.
    void showDocument(std::shared_ptr<RenderedDocument> document);

    // The file dialogs, replaceable so the window can be driven without them.
    std::function<SaveChoice(const QString& defaultName)> chooseSaveFile;
    std::function<QString()> chooseOpenFile;
    // Tells the operator about a failed action (a message box unless replaced).
    std::function<void(const QString& message)> showError;

    // Page (from 1) and zoom in percent.
    int currentPage() const { return page_ + 1; }
    int pageCount() const;
    double zoom() const { return zoom_; }
    void goToPage(int page);
    void setZoom(double percent);
    void fitPageWidth();
    void fitPage();
    void saveAs(const QString& path, SaveFormat format);
    void openSnapshot(const QString& path);
    void printNow();
    void print();
    // The save dialog's file name for a job title: "/", ":" and "\" become "-".
    static QString DefaultSaveName(const QString& jobTitle);

    ReportPageView* pageView() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    void translate();
    void fillPrinters();
    void refresh();
    void selectEditTexts();
    bool handleWindowKey(QKeyEvent* event);
    bool handleLetterKey(QKeyEvent* event);
    void applyPageEdit();
    void applyZoomEdit();
    void scrollVertically(int delta, bool crossPages);
    void saveWithDialog();
    void openWithDialog();
    void reportError(const QString& message);
    void printJobs(int jobs, int copiesPerJob);
    QString printerName() const;

    ReportSystem& system_;
    PrinterBackend& printers_;
    std::shared_ptr<RenderedDocument> doc_;
    int page_ = 0;
    double zoom_ = 100;

    QToolBar* toolBar_ = nullptr;
    QToolBar* pageBar_ = nullptr;
    QAction* actnFile_PrintNow = nullptr;
    QAction* actnFile_Print = nullptr;
    QAction* actnFile_Open = nullptr;
    QAction* actnFile_Save = nullptr;
    QAction* actnFile_Exit = nullptr;
    QAction* actnPage_First = nullptr;
    QAction* actnPage_Previous = nullptr;
    QAction* actnPage_Next = nullptr;
    QAction* actnPage_Last = nullptr;
    QAction* actnZoom_In = nullptr;
    QAction* actnZoom_Out = nullptr;
    QAction* actnZoom_PageWidth = nullptr;
    QAction* actnZoom_Page = nullptr;
    QLabel* lPld = nullptr;
    QSpinBox* eCopies = nullptr;
    QLabel* lPrinter = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Panel1 = nullptr;
    QLineEdit* PageEdit = nullptr;
    QLabel* PageLabel = nullptr;
    QLabel* Panel3 = nullptr;
    QLineEdit* ZoomEdit = nullptr;
    QLabel* Panel2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    ReportPageView* view_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPrinter_ = nullptr;
    QLabel* statusPage_ = nullptr;
};

} // namespace merleg
