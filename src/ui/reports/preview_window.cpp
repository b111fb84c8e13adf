// TFormMyPreview: the report preview window.
#include "ui/reports/preview_window.h"

#include "base/program_logs.h"
#include "config/message_table.h"
#include "reports/pdf_export.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "reports/rtf_export.h"
#include "reports/snapshot_file.h"
#include "reports/text_export.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/reports/page_view.h"
#include "ui/reports/printer_backend.h"
#include "ui/window_translation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace merleg {
namespace {

// Zoom limits and step in percent. They are shared by the buttons, the typed value and the fit
// actions, and setZoom clamps any result to them.
constexpr double kMinZoom = 10;
constexpr double kMaxZoom = 500;
constexpr double kZoomStep = 10;

// The chosen filter's index is cast to SaveFormat and also picks the extension, so this order and
// the extension list must follow the order of SaveFormat.
const char* kFilterPdf = "Adobe Acrobat (PDF) (*.pdf)";
const char* kFilterRtf = "Rich Text Format (RTF) (*.rtf)";
const char* kFilterTxt = "Egyszerű szöveg  (TXT) (*.txt)";
const char* kFilterNdr = "Rave Snapshot Files (*.ndr)";

// Parses "150", "150.5" or "150,5".
std::optional<double> ParseZoom(QString text) {
    // Commas become points, so "150,5" reads as 150.5. Non-numbers, infinities and values outside
    // 10–500 give nothing; for example, "5" is refused.
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < kMinZoom || v > kMaxZoom)
        return std::nullopt;
    return v;
}

} // namespace

// Builds the controls, restores the stored size or maximized state, translates and fills the
// printer list. It then installs the default file-dialog and error hooks. These are kept in
// members that saveWithDialog, openWithDialog and reportError call, rather than being called
// directly.
TFormMyPreview::TFormMyPreview(ReportSystem& system, PrinterBackend& printers, QWidget* parent)
    : QDialog(parent), system_(system), printers_(printers) {
    setObjectName(QStringLiteral("TFormMyPreview"));
    buildUi();
    // A stored size of 0 (a damaged setting) would make the window unusable.
    resize(std::max(system_.PreviewWidth, 320), std::max(system_.PreviewHeight, 240));
    if (system_.PreviewMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        FitToScreen(this);
    translate();
    fillPrinters();
    // Returns the path and format chosen. A filter text that is not found gives index 0, which is
    // PDF. An extension is added only when the name has none: "report" saved as RTF becomes
    // "report.rtf", while "report.txt" saved as PDF keeps its name.
    chooseSaveFile = [this](const QString& defaultName) {
        SaveChoice choice;
        QString selected;
        const QStringList filters{QString::fromUtf8(kFilterPdf), QString::fromUtf8(kFilterRtf),
                                  QString::fromUtf8(kFilterTxt), QString::fromUtf8(kFilterNdr)};
        choice.path = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), defaultName,
                                                   filters.join(QStringLiteral(";;")), &selected);
        const int index = std::max<qsizetype>(0, filters.indexOf(selected));
        choice.format = static_cast<SaveFormat>(index);
        static const char* extensions[] = {".pdf", ".rtf", ".txt", ".ndr"};
        if (!choice.path.isEmpty() && QFileInfo(choice.path).suffix().isEmpty())
            choice.path += QLatin1String(extensions[index]);
        return choice;
    };
    showError = [this](const QString& message) { QMessageBox::warning(this, windowTitle(), message); };
    // Returns an empty string on cancel, which openWithDialog treats as nothing to open.
    chooseOpenFile = [this] {
        QFileDialog dialog(this, QStringLiteral("Open File"));
        dialog.setNameFilters({QStringLiteral("Rave Snapshot Files (*.ndr)"), QStringLiteral("All Files (*)")});
        dialog.setDefaultSuffix(QStringLiteral("ndr"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

TFormMyPreview::~TFormMyPreview() = default;

void TFormMyPreview::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two rows, so that every control stays visible in the window's usual 780 pixels.
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    // Captions under the icons keep the first row narrow enough for the window's usual width in every language.
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(toolBar_);
    pageBar_ = new QToolBar(this);
    pageBar_->setObjectName(QStringLiteral("ToolBar2"));
    pageBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(pageBar_);

    // Creates an action with a standard icon and an optional shortcut. Adding it to the window as
    // well makes its shortcut work with the focus anywhere in the window.
    auto action = [this](const char* name, QStyle::StandardPixmap icon, const QKeySequence& key) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setContentsMargins(6, 0, 3, 0);
        return l;
    };

    // F7 prints at once, with no further step.
    actnFile_PrintNow = action("actnFile_PrintNow", QStyle::SP_DialogApplyButton, QKeySequence(Qt::Key_F7));
    toolBar_->addAction(actnFile_PrintNow);
    lPld = label("lPld");
    toolBar_->addWidget(lPld);
    eCopies = new QSpinBox(this);
    eCopies->setObjectName(QStringLiteral("eCopies"));
    // The same range showDocument clamps the stored copy count to.
    eCopies->setRange(1, 1000);
    toolBar_->addWidget(eCopies);
    lPrinter = label("lPrinter");
    toolBar_->addWidget(lPrinter);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(12);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    toolBar_->addWidget(ComboBox1);
    actnFile_Print = action("actnFile_Print", QStyle::SP_FileDialogDetailedView, {});
    toolBar_->addAction(actnFile_Print);
    actnFile_Open = action("actnFile_Open", QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O));
    toolBar_->addAction(actnFile_Open);
    actnFile_Save = action("actnFile_Save", QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    toolBar_->addAction(actnFile_Save);
    actnFile_Exit = action("actnFile_Exit", QStyle::SP_DialogCloseButton, {});
    toolBar_->addAction(actnFile_Exit);
    actnPage_First = action("actnPage_First", QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
    actnPage_Previous =
        action("actnPage_Previous", QStyle::SP_MediaSeekBackward, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    pageBar_->addAction(actnPage_First);
    pageBar_->addAction(actnPage_Previous);
    Panel1 = label("Panel1");
    pageBar_->addWidget(Panel1);
    PageEdit = new QLineEdit(this);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setFixedWidth(48);
    PageEdit->setAlignment(Qt::AlignRight);
    pageBar_->addWidget(PageEdit);
    PageLabel = label("PageLabel");
    pageBar_->addWidget(PageLabel);
    actnPage_Next = action("actnPage_Next", QStyle::SP_MediaSeekForward, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    actnPage_Last = action("actnPage_Last", QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
    pageBar_->addAction(actnPage_Next);
    pageBar_->addAction(actnPage_Last);
    pageBar_->addSeparator();
    actnZoom_In = action("actnZoom_In", QStyle::SP_ArrowUp, {});
    actnZoom_Out = action("actnZoom_Out", QStyle::SP_ArrowDown, {});
    actnZoom_PageWidth =
        action("actnZoom_PageWidth", QStyle::SP_ToolBarHorizontalExtensionButton, QKeySequence(Qt::CTRL | Qt::Key_W));
    actnZoom_Page = action("actnZoom_Page", QStyle::SP_TitleBarMaxButton, QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QAction* a : {actnZoom_In, actnZoom_Out, actnZoom_PageWidth, actnZoom_Page})
        pageBar_->addAction(a);
    Panel3 = label("Panel3");
    pageBar_->addWidget(Panel3);
    ZoomEdit = new QLineEdit(this);
    ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    ZoomEdit->setFixedWidth(56);
    ZoomEdit->setAlignment(Qt::AlignRight);
    pageBar_->addWidget(ZoomEdit);
    Panel2 = label("Panel2");
    Panel2->setText(QStringLiteral("%"));
    pageBar_->addWidget(Panel2);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    // Created without a parent; setWidget hands the view to the scroll area, which then owns it.
    view_ = new ReportPageView;
    ScrollBox1->setWidget(view_);
    layout->addWidget(ScrollBox1, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    statusPrinter_ = new QLabel(this);
    statusPrinter_->setObjectName(QStringLiteral("StatusPrinter"));
    statusPage_ = new QLabel(this);
    statusPage_->setObjectName(QStringLiteral("StatusPage"));
    statusBar_->addWidget(statusPrinter_, 1);
    statusBar_->addPermanentWidget(statusPage_);
    layout->addWidget(statusBar_);

    // The tool buttons take the focus by Tab like any other button, so the keyboard reaches every action.
    for (QToolBar* bar : {toolBar_, pageBar_})
        for (QAction* a : bar->actions())
            if (QWidget* button = bar->widgetForAction(a); button && qobject_cast<QToolButton*>(button)) {
                button->setObjectName(QStringLiteral("tb") + a->objectName());
                button->setFocusPolicy(Qt::TabFocus);
            }

    connect(actnFile_PrintNow, &QAction::triggered, this, &TFormMyPreview::printNow);
    connect(actnFile_Print, &QAction::triggered, this, &TFormMyPreview::print);
    connect(actnFile_Open, &QAction::triggered, this, &TFormMyPreview::openWithDialog);
    connect(actnFile_Save, &QAction::triggered, this, &TFormMyPreview::saveWithDialog);
    // Exit rejects, and done still stores the window's settings.
    connect(actnFile_Exit, &QAction::triggered, this, &QDialog::reject);
    connect(actnPage_First, &QAction::triggered, this, [this] { goToPage(1); });
    // Previous and next may pass 0 or count + 1 here; goToPage ignores out-of-range numbers.
    connect(actnPage_Previous, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(actnPage_Next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(actnPage_Last, &QAction::triggered, this, [this] { goToPage(pageCount()); });
    // Steps of 10 points, kept inside the limits. For example, 495 zooms in to 500 and 15 zooms
    // out to 10.
    connect(actnZoom_In, &QAction::triggered, this, [this] { setZoom(std::min(kMaxZoom, zoom_ + kZoomStep)); });
    connect(actnZoom_Out, &QAction::triggered, this, [this] { setZoom(std::max(kMinZoom, zoom_ - kZoomStep)); });
    connect(actnZoom_PageWidth, &QAction::triggered, this, &TFormMyPreview::fitPageWidth);
    connect(actnZoom_Page, &QAction::triggered, this, &TFormMyPreview::fitPage);
    // Copies go straight into the report system, where print reads them.
    connect(eCopies, &QSpinBox::valueChanged, this, [this](int v) { system_.Copies = v; });
    // An index of -1 occurs while the list is cleared, and no printer name is stored then.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int) {
        if (ComboBox1->currentIndex() < 0)
            return;
        system_.PrinterName = ComboBox1->currentText();
        statusPrinter_->setText(printers_.description(system_.PrinterName));
    });
    // Enter applies the typed value. eventFilter also applies it when the box loses focus.
    connect(PageEdit, &QLineEdit::returnPressed, this, &TFormMyPreview::applyPageEdit);
    connect(ZoomEdit, &QLineEdit::returnPressed, this, &TFormMyPreview::applyZoomEdit);
    // Key presses in the two edits and in the scroll area pass through eventFilter first.
    PageEdit->installEventFilter(this);
    ZoomEdit->installEventFilter(this);
    ScrollBox1->installEventFilter(this);
    // The scroll area would take the arrow and page keys for itself.
    ScrollBox1->viewport()->installEventFilter(this);
}

void TFormMyPreview::translate() {
    // The design texts; the message table's "frvpv" texts replace them.
    actnFile_PrintNow->setToolTip(QStringLiteral("Nyomtatás megkezdése"));
    lPld->setText(QStringLiteral("Példány"));
    lPrinter->setText(QStringLiteral("Nyomtató"));
    actnFile_Print->setText(QStringLiteral("Nyomtatás"));
    actnFile_Print->setToolTip(QStringLiteral("Nyomtatás beállítások után"));
    actnFile_Open->setText(QStringLiteral("meg&Nyitás"));
    actnFile_Open->setToolTip(QStringLiteral("Más jelentés megnyitása"));
    actnFile_Save->setText(QStringLiteral("&Mentés"));
    actnFile_Save->setToolTip(QStringLiteral("A jelentés mentése"));
    actnFile_Exit->setToolTip(QStringLiteral("Vissza"));
    actnPage_First->setToolTip(QStringLiteral("Az első oldalra"));
    actnPage_Previous->setToolTip(QStringLiteral("Az előző oldalra"));
    actnPage_Next->setToolTip(QStringLiteral("A következő oldalra"));
    actnPage_Last->setToolTip(QStringLiteral("Az utolsó oldalra"));
    actnZoom_In->setToolTip(QStringLiteral("Nagítás (+)"));
    actnZoom_Out->setToolTip(QStringLiteral("Kicsinyítés (-)"));
    actnZoom_PageWidth->setToolTip(QStringLiteral("Oldalszélesség"));
    actnZoom_Page->setToolTip(QStringLiteral("Az egész lap"));
    Panel1->setText(QStringLiteral("Oldal"));
    Panel3->setText(QStringLiteral("Nagyító"));
    TranslateWindow(this, QStringLiteral("frvpv"));
    // The caption names the report being shown rather than the window.
    setWindowTitle(system_.PreviewTitle);
}

// Signals are blocked so that filling the list does not write system_.PrinterName. The current
// printer is the stored name, then the default printer, then the first in the list. With no
// printers, the list stays empty and the status bar shows a message, which printJobs reports when
// printing is attempted.
void TFormMyPreview::fillPrinters() {
    const QStringList names = printers_.printerNames();
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    if (names.isEmpty()) {
        statusPrinter_->setText(
            MessageOr(QStringLiteral("frvpv.nincsnyomtato"), QStringLiteral("Nincs telepített nyomtató")));
        return;
    }
    ComboBox1->addItems(names);
    QString current = system_.PrinterName;
    if (!names.contains(current))
        current = printers_.defaultPrinter();
    if (!names.contains(current))
        current = names.first();
    ComboBox1->setCurrentIndex(static_cast<int>(names.indexOf(current)));
    statusPrinter_->setText(printers_.description(current));
}

// Empty when no printer is installed.
QString TFormMyPreview::printerName() const {
    return ComboBox1->count() > 0 ? ComboBox1->currentText() : QString();
}

// A stored zoom outside 10–500 falls back to 100. The copy count is clamped under a signal block
// and then written back explicitly, so a stored 0 becomes 1 in both places even though no change
// signal fired.
void TFormMyPreview::showDocument(std::shared_ptr<RenderedDocument> document) {
    doc_ = std::move(document);
    view_->setDocument(doc_);
    page_ = 0;
    const double zoom = system_.PreviewZoom;
    zoom_ = zoom >= kMinZoom && zoom <= kMaxZoom ? zoom : 100;
    view_->setZoom(zoom_);
    view_->setPage(0);
    {
        const QSignalBlocker block(eCopies);
        eCopies->setValue(std::clamp(system_.Copies, 1, 1000));
    }
    system_.Copies = eCopies->value();
    refresh();
}

int TFormMyPreview::pageCount() const {
    return doc_ ? doc_->pageCount() : 0;
}

// The page number shown is 1-based, and 0 when there are no pages. For example, page_ 2 of 5 shows
// "3" and "/ 5". Page buttons are disabled at the ends, and with no pages all four are off.
void TFormMyPreview::refresh() {
    const int count = pageCount();
    const int current = count > 0 ? page_ + 1 : 0;
    PageEdit->setText(QString::number(current));
    PageLabel->setText(QStringLiteral("/ %1").arg(count));
    // The label is fixed to its text plus 8 pixels and its 6 + 3 pixel margins.
    PageLabel->setFixedWidth(PageLabel->fontMetrics().horizontalAdvance(PageLabel->text()) + 8 +
                             PageLabel->contentsMargins().left() + PageLabel->contentsMargins().right());
    statusPage_->setText(QStringLiteral("Page %1 / %2").arg(current).arg(count));
    // One decimal, for example "150.0", matching the single decimal the zoom box accepts.
    ZoomEdit->setText(QString::number(zoom_, 'f', 1));
    actnPage_First->setEnabled(current > 1);
    actnPage_Previous->setEnabled(current > 1);
    actnPage_Next->setEnabled(current < count);
    actnPage_Last->setEnabled(current < count);
}

// Page numbers are 1-based. Numbers outside 1..count are ignored, so "next" on the last page does
// nothing.
void TFormMyPreview::goToPage(int page) {
    if (page < 1 || page > pageCount())
        return;
    page_ = page - 1;
    view_->setPage(page_);
    refresh();
}

void TFormMyPreview::setZoom(double percent) {
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    view_->setZoom(zoom_);
    refresh();
}

// The room is the viewport width less margins and shadow. When the vertical bar is not yet shown,
// its width is also taken off, so the page still fits once the bar appears. For example, 760 − 10
// − 2 − 17 = 731, and a 794-pixel page then gives about 92.1 %.
void TFormMyPreview::fitPageWidth() {
    const QSizeF page = view_->pageSizeAt100();
    const double room =
        ScrollBox1->viewport()->width() - 2 * view_->margin() - view_->shadow() -
        (ScrollBox1->verticalScrollBar()->isVisible() ? 0 : ScrollBox1->verticalScrollBar()->sizeHint().width());
    if (page.width() > 0 && room > 0)
        setZoom(room / page.width() * 100);
}

// Uses the viewport's size without scroll bars, since a whole page needs none, and takes the
// smaller of the two ratios. For example, a room of 748 × 500 with a page of 794 × 1123 gives
// min(0.94, 0.45), about 44.5 %.
void TFormMyPreview::fitPage() {
    const QSizeF page = view_->pageSizeAt100();
    const QSize viewport = ScrollBox1->maximumViewportSize();
    const double roomW = viewport.width() - 2 * view_->margin() - view_->shadow();
    const double roomH = viewport.height() - 2 * view_->margin() - view_->shadow();
    if (page.width() > 0 && page.height() > 0 && roomW > 0 && roomH > 0)
        setZoom(std::min(roomW / page.width(), roomH / page.height()) * 100);
}

// An invalid number, an out-of-range number or the current page just restores the shown number.
// The text is then selected so the next digits replace it.
void TFormMyPreview::applyPageEdit() {
    bool ok = false;
    const int typed = PageEdit->text().trimmed().toInt(&ok);
    if (ok && typed >= 1 && typed <= pageCount() && typed != currentPage())
        goToPage(typed);
    else
        refresh();
    PageEdit->selectAll();
}

// An unreadable value is replaced by the current zoom, and so is one equal to it within 1e-9.
void TFormMyPreview::applyZoomEdit() {
    const auto typed = ParseZoom(ZoomEdit->text());
    if (typed && std::abs(*typed - zoom_) > 1e-9)
        setZoom(*typed);
    else
        refresh();
}

void TFormMyPreview::selectEditTexts() {
    PageEdit->selectAll();
    ZoomEdit->selectAll();
}

// At the bottom, moving down with crossPages opens the next page at its top. At the top, moving up
// opens the previous page at its bottom. Without crossPages, nothing happens at either end.
void TFormMyPreview::scrollVertically(int delta, bool crossPages) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (delta > 0 && bar->value() >= bar->maximum()) {
        if (crossPages && currentPage() < pageCount()) {
            goToPage(currentPage() + 1);
            bar->setValue(bar->minimum());
        }
        return;
    }
    if (delta < 0 && bar->value() <= bar->minimum()) {
        if (crossPages && currentPage() > 1) {
            goToPage(currentPage() - 1);
            view_->adjustSize();
            bar->setValue(bar->maximum());
        }
        return;
    }
    bar->setValue(bar->value() + delta);
}

bool TFormMyPreview::handleWindowKey(QKeyEvent* event) {
    // The keypad flag is removed so that keypad keys act like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    QScrollBar* h = ScrollBox1->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageDown:
        scrollVertically(v->pageStep(), true);
        return true;
    case Qt::Key_PageUp:
        scrollVertically(-v->pageStep(), true);
        return true;
    case Qt::Key_Home:
        v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Down:
        scrollVertically(v->singleStep(), true);
        return true;
    case Qt::Key_Up:
        scrollVertically(-v->singleStep(), true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right without Ctrl are not used here, so they still move the cursor in the
        // edits. Ctrl scrolls by a single step, and Ctrl+Shift by a page.
        if (!ctrl)
            return false;
        h->setValue(h->value() + (event->key() == Qt::Key_Left ? -1 : 1) * (shift ? h->pageStep() : h->singleStep()));
        return true;
    default:
        return false;
    }
}

bool TFormMyPreview::handleLetterKey(QKeyEvent* event) {
    // Tab and Shift+Tab move the focus on; they are no characters of the window.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    const QString t = event->text();
    // Only a single character without Ctrl or Alt counts, so shortcuts such as Ctrl+S reach their
    // actions.
    if (t.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = t.at(0);
    // Digits, the point, Enter and Backspace go on to the dialog's own key handling.
    if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('\r') || c == QLatin1Char('\b'))
        return false; // passed on
    // Lower-cased, so "B" and "b" act the same.
    switch (c.toLower().unicode()) {
    case 'x':
        reject();
        return true;
    case '+':
        actnZoom_In->trigger();
        break;
    case '-':
        actnZoom_Out->trigger();
        break;
    case 'b':
        goToPage(1);
        break;
    case 'e':
        goToPage(pageCount());
        break;
    case 'n':
        goToPage(currentPage() + 1);
        break;
    case 'p':
        goToPage(currentPage() - 1);
        break;
    case 'f':
        fitPage();
        break;
    case 'w':
        fitPageWidth();
        break;
    default:
        return true; // any other character is ignored
    }
    // After a command, both edit texts are selected, so typed digits replace them.
    selectEditTexts();
    return true;
}

void TFormMyPreview::keyPressEvent(QKeyEvent* event) {
    // Reaches keys that no filtered child consumed. Window keys are tried first, then letter
    // commands.
    if (handleWindowKey(event) || handleLetterKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFormMyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Inside the edits, only window keys are taken, so Home and End scroll the page rather
        // than moving the text cursor. Letters are left to the edits.
        if (watched == PageEdit || watched == ZoomEdit) {
            if (handleWindowKey(key))
                return true;
            // Page numbers are whole, so the point is swallowed.
            if (watched == PageEdit && key->text() == QLatin1String("."))
                return true;
            // One decimal is all the zoom takes: with a digit after the point no further digit goes in,
            // unless it replaces a selection.
            if (watched == ZoomEdit && key->text().size() == 1 && key->text().at(0).isDigit() &&
                !ZoomEdit->hasSelectedText()) {
                const QString text = ZoomEdit->text();
                const qsizetype point = text.indexOf(QRegularExpression(QStringLiteral("[.,]")));
                // For example, in "150.5" a further digit is refused, "150." still takes one
                // digit, and "150" without a point takes any digit.
                if (point >= 0 && point + 1 < text.size() && text.at(point + 1).isDigit())
                    return true;
            }
            return false;
        }
        if (watched == ScrollBox1 || watched == ScrollBox1->viewport()) {
            if (handleWindowKey(key) || handleLetterKey(key))
                return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == PageEdit)
            applyPageEdit();
        else if (watched == ZoomEdit)
            applyZoomEdit();
    }
    return QDialog::eventFilter(watched, event);
}

// Runs on every close, including Escape and Exit. When maximized, the normal geometry is stored,
// so an unmaximized restore gets the earlier size.
void TFormMyPreview::done(int result) {
    // Whatever the operator left becomes the setting of the next run.
    system_.PreviewMaximized = isMaximized();
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    system_.PreviewWidth = normal.width();
    system_.PreviewHeight = normal.height();
    system_.PreviewZoom = zoom_;
    QDialog::done(result);
}

// Slashes, colons and backslashes become dashes. For example, "A/B: C" gives "A-B- C".
QString TFormMyPreview::DefaultSaveName(const QString& jobTitle) {
    QString name = jobTitle;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
            c = QLatin1Char('-');
    return name;
}

// With no document, nothing is written.
void TFormMyPreview::saveAs(const QString& path, SaveFormat format) {
    if (!doc_)
        return;
    switch (format) {
    case SaveFormat::Pdf:
        ExportPdf(*doc_, path);
        break;
    case SaveFormat::Rtf:
        ExportRtf(*doc_, path);
        break;
    case SaveFormat::Text:
        ExportText(*doc_, path);
        break;
    case SaveFormat::Snapshot:
        SaveSnapshot(*doc_, path);
        break;
    }
}

void TFormMyPreview::saveWithDialog() {
    const SaveChoice choice = chooseSaveFile(DefaultSaveName(system_.JobTitle));
    if (choice.path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The override cursor is restored on both paths before any error message appears.
        saveAs(choice.path, choice.format);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        reportError(QString::fromUtf8(e.what()));
    }
}

void TFormMyPreview::openSnapshot(const QString& path) {
    // If LoadSnapshot throws, nothing has changed yet and the previous document stays in view.
    auto doc = std::make_shared<RenderedDocument>(LoadSnapshot(path));
    // The current zoom carries over to the opened file; the page goes back to the first.
    const double zoom = zoom_;
    doc_ = doc;
    view_->setDocument(doc_);
    page_ = 0;
    view_->setZoom(zoom);
    refresh();
    const QString app = QGuiApplication::applicationDisplayName();
    setWindowTitle(app + QStringLiteral(" - [ ") + QFileInfo(path).fileName() + QStringLiteral(" ]"));
}

void TFormMyPreview::openWithDialog() {
    const QString path = chooseOpenFile();
    if (path.isEmpty())
        return;
    try {
        openSnapshot(path);
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

void TFormMyPreview::reportError(const QString& message) {
    // Every error is logged. A message box appears only when a showError hook is set.
    WriteErrorLog(message, QStringLiteral("ReportError"), objectName());
    if (showError)
        showError(message);
}

void TFormMyPreview::printJobs(int jobs, int copiesPerJob) {
    if (!doc_)
        return;
    // With no printers, the status text fillPrinters left, the "no printer" message, is what gets
    // reported.
    if (ComboBox1->count() == 0) {
        reportError(statusPrinter_->text());
        return;
    }
    ReportStatus* status = system_.status;
    if (status)
        status->begin(system_.StatusTitle);
    // An exception in any job stops the rest. The progress window is ended before the error is
    // shown.
    try {
        for (int i = 0; i < jobs; ++i)
            printers_.print(*doc_, printerName(), copiesPerJob, system_.JobTitle, status, system_.StatusTextPrint);
    } catch (const std::exception& e) {
        if (status)
            status->end();
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    if (status)
        status->end();
}

// The spin box count becomes that many separate jobs of one copy each. For example, 3 gives three
// print jobs.
void TFormMyPreview::printNow() {
    printJobs(eCopies->value(), 1);
}

void TFormMyPreview::print() {
    // The stored copy count is never taken below 1.
    const int copies = std::max(1, system_.Copies);
    // A printer that makes copies itself gets one job; otherwise every copy is a job of its own.
    if (copies < 2 || printers_.handlesCopies(printerName()))
        printJobs(1, copies);
    else
        printJobs(copies, 1);
}

} // namespace merleg
