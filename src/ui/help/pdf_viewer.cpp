// The program's own PDF window, for the user manual on a desktop that has no PDF viewer.
#include "ui/help/pdf_viewer.h"

#include "config/message_table.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/window_translation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace merleg {
namespace {

// A QPointer, so it turns null by itself when the window deletes itself on close.
QPointer<TPdfViewer> g_viewer;

// Each step multiplies or divides the zoom: 1.0 becomes 1.25, then 1.5625; zoomBy keeps the result
// between 0.25 and 6.0.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 6.0;

// Strong focus lets the keyboard reach the page and zoom buttons.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setMinimumWidth(34);
    return b;
}

// A missing-data state, an unknown error and any value the switch does not list all get the
// general "cannot be read" text.
QString ErrorText(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("not a PDF file");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the file is protected");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("the file cannot be read");
}

} // namespace

// A separate top-level window with a parent; WA_DeleteOnClose makes closing delete it, which
// g_viewer notices.
TPdfViewer::TPdfViewer(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("fpdfview"));
    setWindowTitle(QStringLiteral("Kézikönyv"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnprev = toolButton(this, "btnprev", QStringLiteral("◀"), QStringLiteral("Előző oldal"));
    lpage = new QLabel(this);
    lpage->setObjectName(QStringLiteral("lpage"));
    lpage->setMinimumWidth(70);
    lpage->setAlignment(Qt::AlignCenter);
    btnnext = toolButton(this, "btnnext", QStringLiteral("▶"), QStringLiteral("Következő oldal"));
    btnzoomout = toolButton(this, "btnzoomout", QStringLiteral("−"), QStringLiteral("Kicsinyítés"));
    btnzoomin = toolButton(this, "btnzoomin", QStringLiteral("+"), QStringLiteral("Nagyítás"));
    btnfit = toolButton(this, "btnfit", QStringLiteral("↔"), QStringLiteral("Oldalszélesség"));
    bar->addWidget(btnprev);
    bar->addWidget(lpage);
    bar->addWidget(btnnext);
    bar->addSpacing(16);
    bar->addWidget(btnzoomout);
    bar->addWidget(btnzoomin);
    bar->addWidget(btnfit);
    bar->addStretch(1);
    layout->addLayout(bar);

    // The document is owned by the window; the view shows all pages in one scrolled column, fitted
    // to its width.
    document = new QPdfDocument(this);
    view = new QPdfView(this);
    view->setObjectName(QStringLiteral("view"));
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(view, 1);

    btnclose = new QPushButton(QStringLiteral("Bezár"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    // Without auto-default, Enter pressed in the window does not press "Bezár".
    btnclose->setAutoDefault(false);
    layout->addWidget(btnclose, 0, Qt::AlignRight);

    // Both go through goToPage, which clamps the page, so the first and last pages cannot be
    // overrun.
    connect(btnprev, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(btnnext, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(btnzoomin, &QToolButton::clicked, this, [this] { zoomBy(kZoomStep); });
    connect(btnzoomout, &QToolButton::clicked, this, [this] { zoomBy(1.0 / kZoomStep); });
    connect(btnfit, &QToolButton::clicked, this, [this] { view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);
    // The label and the buttons follow both page moves made in the view and a change in the number
    // of pages.
    connect(view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { showPageNumber(); });
    connect(document, &QPdfDocument::pageCountChanged, this, [this] { showPageNumber(); });
    // The keys of every document viewer: the scroll area already pages with Page Up and Page Down.
    auto* zoomIn = new QShortcut(QKeySequence::ZoomIn, this);
    connect(zoomIn, &QShortcut::activated, this, [this] { zoomBy(kZoomStep); });
    // A second zoom-in key next to the platform's ZoomIn sequence.
    auto* zoomIn2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), this);
    connect(zoomIn2, &QShortcut::activated, this, [this] { zoomBy(kZoomStep); });
    auto* zoomOut = new QShortcut(QKeySequence::ZoomOut, this);
    connect(zoomOut, &QShortcut::activated, this, [this] { zoomBy(1.0 / kZoomStep); });
    // Ctrl+0 returns to the width fit, as btnfit does.
    auto* fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    connect(fit, &QShortcut::activated, this, [this] { view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });

    TranslateWindow(this, QStringLiteral("fpdfview"));
    // A page of a manual reads well at about 900 pixels; a small screen gets what it has.
    QSize size(900, 1000);
    // Capped at 92% of the free area of the parent's screen (or the primary screen): for 1366x738
    // that is 1257x679, so 900x679; with no screen at all, 900x1000 stays.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);
    // FitToScreen still runs, so the frame and the position are brought inside the screen.
    FitToScreen(this);
    showPageNumber();
}

// Both connections that reach showPageNumber are cut.
TPdfViewer::~TPdfViewer() {
    // The document closes with the window's children and reports its pages gone; the page label may be
    // gone by then.
    document->disconnect(this);
    view->pageNavigator()->disconnect(this);
}

// error may be null; it is only filled on failure.
bool TPdfViewer::openFile(const QString& path, QString* error) {
    // A failed load empties the document: the file is tried on its own first, so the shown one stays.
    QPdfDocument probe;
    const QPdfDocument::Error loaded = probe.load(path);
    if (loaded != QPdfDocument::Error::None) {
        if (error)
            *error = ErrorText(loaded);
        return false;
    }
    // The probe lets go of the file before the shown document loads it.
    probe.close();
    document->load(path);
    path_ = path;
    setWindowTitle(Message(QStringLiteral("fpdfview.caption")) + QStringLiteral(" – ") + QFileInfo(path).fileName());
    // Every newly opened file starts at its first page, fitted to the width.
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    goToPage(0);
    showPageNumber();
    view->setFocus();
    return true;
}

int TPdfViewer::pageCount() const {
    return document->pageCount();
}

int TPdfViewer::currentPage() const {
    return view->pageNavigator()->currentPage();
}

// Does nothing on an empty document; with 10 pages, -1 becomes 0 and 12 becomes 9, and the jump
// keeps the current zoom factor.
void TPdfViewer::goToPage(int page) {
    if (document->pageCount() <= 0)
        return;
    page = std::clamp(page, 0, document->pageCount() - 1);
    view->pageNavigator()->jump(page, QPointF(), view->zoomFactor());
    showPageNumber();
}

// In custom zoom, or with no pages, the view's factor is the answer.
double TPdfViewer::zoom() const {
    if (view->zoomMode() != QPdfView::ZoomMode::FitToWidth || document->pageCount() <= 0)
        return view->zoomFactor();
    // A fitted view keeps its zoom factor unchanged: the zoom comes from the width the page is given.
    const double pageWidth = document->pagePointSize(std::max(0, currentPage())).width() * view->logicalDpiX() / 72.0;
    const QMargins margins = view->documentMargins();
    const double width = view->viewport()->width() - margins.left() - margins.right();
    // A zero width on either side falls back to the view's factor.
    return pageWidth > 0 && width > 0 ? width / pageWidth : view->zoomFactor();
}

// Starts from the effective zoom, so leaving the width fit continues from the size shown:
// 1.12*1.25 = 1.40; 5.5*1.25 = 6.875 is cut to 6.0.
void TPdfViewer::zoomBy(double factor) {
    const double next = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(next);
}

// The label is 1-based, as in "3 / 10"; an empty document shows "0 / 0" with both buttons off, and
// the first or last page turns off its own button.
void TPdfViewer::showPageNumber() {
    const int count = document->pageCount();
    const int page = count > 0 ? currentPage() + 1 : 0;
    lpage->setText(QStringLiteral("%1 / %2").arg(page).arg(count));
    btnprev->setEnabled(count > 0 && page > 1);
    btnnext->setEnabled(count > 0 && page < count);
}

// A viewer belongs to one owner window; a viewer found over another owner is closed and a new one
// is made over this one.
QString ShowPdf(QWidget* parent, const QString& path) {
    QWidget* owner = parent ? parent->window() : nullptr;
    if (g_viewer && g_viewer->parentWidget() != owner) {
        g_viewer->close(); // deletes itself; a window under another modal dialog could not be used
        g_viewer = nullptr;
    }
    // Only a window made for this call is thrown away when the file fails; a reused one keeps
    // showing its previous file, since openFile leaves it intact.
    const bool fresh = !g_viewer;
    if (fresh)
        g_viewer = new TPdfViewer(owner);
    QString error;
    if (!g_viewer->openFile(path, &error)) {
        if (fresh)
            g_viewer->deleteLater();
        return error;
    }
    // Showing, raising and activating brings a viewer that was already open to the front as well.
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
    return {};
}

// Null once the window has closed.
TPdfViewer* CurrentPdfViewer() {
    return g_viewer.data();
}

} // namespace merleg
