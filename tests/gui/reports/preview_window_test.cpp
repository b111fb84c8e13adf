// The preview window: enabling of the page actions, page and zoom edits, keys, printing with copies,
// saving and opening snapshots, and what the window hands back to the report system.
#include "support/keyboard_walk.h"
#include "ui/reports/page_view.h"
#include "ui/reports/preview_window.h"
#include "ui/reports/printer_backend.h"

#include "config/message_table.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "reports/snapshot_file.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace merleg {
namespace {

// A printer backend with two named printers. The default is the second entry, which is an empty
// name once the list is cleared. Whether copies are made by the printer is a switch, and each
// print call records one job line instead of printing.
class FakePrinters : public PrinterBackend {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinter() const override { return names.value(1); }
    QString description(const QString& name) const override { return name + QStringLiteral(" on LPT1:"); }
    bool handlesCopies(const QString&) const override { return copiesInPrinter; }
    PrinterFacts facts(const QString&) const override { return {}; }
    void print(const RenderedDocument& document, const QString& name, int copies, const QString& title,
               ReportStatus* status, const QString& statusText) override {
        // The status text has "%p" replaced by 1, so a template like "Printing page %p" logs
        // "Printing page 1" once per job.
        if (status)
            status->step(QString(statusText).replace(QLatin1String("%p"), QStringLiteral("1")));
        // A job line reads, for example, "Mérleg-HP x1 2 pages Jegy": printer, copies, page count
        // and title.
        jobs << QStringLiteral("%1 x%2 %3 pages %4").arg(name).arg(copies).arg(document.pageCount()).arg(title);
    }
    QStringList names{QStringLiteral("Irodai"), QStringLiteral("Mérleg-HP")};
    bool copiesInPrinter = false;
    QStringList jobs;
};

// Builds a document of count pages. Each page holds one text item, "Oldal 1", "Oldal 2" and so on,
// so saved and loaded copies can be compared with it.
std::shared_ptr<RenderedDocument> Pages(int count) {
    auto doc = std::make_shared<RenderedDocument>();
    doc->fontIndex(ReportFont());
    for (int i = 0; i < count; ++i) {
        RenderedPage page;
        page.paperSize = 9;
        PageItem item;
        item.x = 1;
        item.y = 1;
        item.text = QStringLiteral("Oldal %1").arg(i + 1);
        page.items.push_back(item);
        doc->pages.push_back(page);
    }
    return doc;
}

// Opens the preview on a fresh document with the fake printers. Errors are collected instead of
// shown, and open waits until the window is exposed and active, so that key clicks from QTest
// reach it.
class PreviewTest : public ::testing::Test {
protected:
    void open(int pages) {
        window = std::make_unique<TFormMyPreview>(system, printers);
        // showError is replaced, so error texts land in errors instead of opening a message box.
        window->showError = [this](const QString& m) { errors << m; };
        window->showDocument(Pages(pages));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <class T> T* child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }
    QAction* action(const char* name) { return child<QAction>(name); }
    // Returns the enabled page actions in the fixed order First, Previous, Next, Last, so each
    // test compares against a list in that order.
    QStringList enabled() {
        QStringList out;
        for (const char* n : {"actnPage_First", "actnPage_Previous", "actnPage_Next", "actnPage_Last"})
            if (action(n)->isEnabled())
                out << QLatin1String(n);
        return out;
    }
    // With selectFirst, the typed text replaces what the edit holds; without it, the keys are
    // added at the cursor.
    void typeInto(QLineEdit* edit, const QString& text, bool selectFirst = true) {
        edit->setFocus();
        if (selectFirst)
            edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ReportSystem system;
    FakePrinters printers;
    std::unique_ptr<TFormMyPreview> window;
    QStringList errors;
};

// With one page, no page move is enabled, the page edit and labels show 1 of 1, and the file and
// zoom actions stay enabled.
TEST_F(PreviewTest, OnePageReportHasNoPageMoves) {
    open(1);
    EXPECT_TRUE(enabled().isEmpty());
    EXPECT_EQ(child<QLineEdit>("PageEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>("PageLabel")->text(), QStringLiteral("/ 1"));
    EXPECT_EQ(child<QLabel>("StatusPage")->text(), QStringLiteral("Page 1 / 1"));
    for (const char* n : {"actnFile_PrintNow", "actnFile_Print", "actnFile_Open", "actnFile_Save", "actnFile_Exit",
                          "actnZoom_In", "actnZoom_Out", "actnZoom_PageWidth", "actnZoom_Page"})
        EXPECT_TRUE(action(n)->isEnabled()) << n;
}

// With no size set in the report system, the window opens at 780 by 560, and every listed control
// must be visible at that size. A screenshot is saved only when MERLEG_PREVIEW_SCREENSHOT names a
// file.
TEST_F(PreviewTest, EveryControlIsVisibleInTheUsualWindowSize) {
    open(1);
    ASSERT_EQ(window->size(), QSize(780, 560));
    for (const char* name : {"eCopies", "ComboBox1", "PageEdit", "PageLabel", "ZoomEdit", "lPld", "lPrinter"})
        EXPECT_TRUE(child<QWidget>(name)->isVisible()) << name;
    if (qEnvironmentVariableIsSet("MERLEG_PREVIEW_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("MERLEG_PREVIEW_SCREENSHOT"));
}

// On page 1 only Next and Last are enabled, on a middle page all four are, and on the last page
// only First and Previous are.
TEST_F(PreviewTest, PageMovesAreEnabledOnlyWhereThereIsAPageToGoTo) {
    open(3);
    EXPECT_EQ(enabled(), (QStringList{"actnPage_Next", "actnPage_Last"}));
    action("actnPage_Next")->trigger();
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(enabled(), (QStringList{"actnPage_First", "actnPage_Previous", "actnPage_Next", "actnPage_Last"}));
    action("actnPage_Last")->trigger();
    EXPECT_EQ(window->currentPage(), 3);
    EXPECT_EQ(enabled(), (QStringList{"actnPage_First", "actnPage_Previous"}));
    EXPECT_EQ(child<QLabel>("StatusPage")->text(), QStringLiteral("Page 3 / 3"));
    action("actnPage_First")->trigger();
    EXPECT_EQ(window->currentPage(), 1);
}

// The zoom starts at 94.0 from the report system. Entering 150 applies it and shows it with one
// decimal. The page view's width follows the page width: at 96 dpi, 8.268 · 96 · 1.5 + 12 ≈ 1203
// pixels. Entering the same value again causes no repaint, and a non-number leaves the zoom and
// restores the shown text.
TEST_F(PreviewTest, ZoomTypedAndEnteredIsAppliedOnce) {
    open(2);
    EXPECT_EQ(child<QLineEdit>("ZoomEdit")->text(), QStringLiteral("94.0")); // from the report system
    QLineEdit* zoom = child<QLineEdit>("ZoomEdit");
    typeInto(zoom, QStringLiteral("150"));
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->zoom(), 150);
    EXPECT_EQ(zoom->text(), QStringLiteral("150.0"));
    const QSize size = window->pageView()->size();
    // The height is taken from logicalDpiY as well, within 1.5 pixels.
    EXPECT_NEAR(size.width(), 8.268 * window->pageView()->logicalDpiY() * 1.5 + 12, 1.5);
    QCoreApplication::processEvents();
    const int paints = window->pageView()->paintCount();
    typeInto(zoom, QStringLiteral("150"));
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->zoom(), 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pageView()->paintCount(), paints); // nothing changed, nothing redrawn
    typeInto(zoom, QStringLiteral("nagy"));
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->zoom(), 150);
    EXPECT_EQ(zoom->text(), QStringLiteral("150.0"));
}

// The edit accepts only one decimal, so the second 5 of "75.55" is refused as it is typed. Moving
// the focus away applies the value without Return.
TEST_F(PreviewTest, ZoomEditTakesOneDecimalAndLeavingItApplies) {
    open(2);
    QLineEdit* zoom = child<QLineEdit>("ZoomEdit");
    typeInto(zoom, QStringLiteral("75.55"));
    EXPECT_EQ(zoom->text(), QStringLiteral("75.5"));
    child<QScrollArea>("ScrollBox1")->setFocus(); // leaving the edit

    EXPECT_DOUBLE_EQ(window->zoom(), 75.5);
    EXPECT_EQ(zoom->text(), QStringLiteral("75.5"));
}

// The edit refuses the point, so "4.2" becomes "42". There is no page 42 of 5, so the view stays
// on page 1 and the edit goes back to "1". A valid 4 moves to page 4 and leaves the number
// selected.
TEST_F(PreviewTest, PageEditGoesToValidPagesAndRefusesThePoint) {
    open(5);
    QLineEdit* page = child<QLineEdit>("PageEdit");
    typeInto(page, QStringLiteral("4.2"));
    EXPECT_EQ(page->text(), QStringLiteral("42"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(window->currentPage(), 1); // no page 42
    EXPECT_EQ(page->text(), QStringLiteral("1"));
    typeInto(page, QStringLiteral("4"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(window->currentPage(), 4);
    EXPECT_EQ(page->selectedText(), QStringLiteral("4"));
}

// With no printers, the combo is empty and the status line says so. PrintNow sends no job and
// reports the same text as an error.
TEST_F(PreviewTest, WithoutPrintersTheStatusSaysSoAndNothingPrints) {
    printers.names.clear();
    open(1);
    EXPECT_EQ(child<QComboBox>("ComboBox1")->count(), 0);
    EXPECT_EQ(child<QLabel>("StatusPrinter")->text(), QStringLiteral("Nincs telepített nyomtató"));
    action("actnFile_PrintNow")->trigger();
    EXPECT_TRUE(printers.jobs.isEmpty());
    EXPECT_EQ(errors, (QStringList{"Nincs telepített nyomtató"}));
}

// Uses the machine's real printer list without showing the window. The combo must hold exactly as
// many entries, and the no-printer text is expected only when the list is empty.
TEST_F(PreviewTest, ThePrintersOfThisMachineAreListed) {
    SystemPrinters real;
    TFormMyPreview w(system, real);
    const QStringList names = real.printerNames();
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->count(), names.size());
    if (names.isEmpty()) {
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("StatusPrinter"))->text(),
                  QStringLiteral("Nincs telepített nyomtató"));
    }
}

// The backend's default, the second name, is selected at start. Choosing another entry sets
// system.PrinterName at once and updates the status description.
TEST_F(PreviewTest, DefaultPrinterIsChosenAndChoosingAnotherMakesItThePrinterOfTheRuns) {
    open(1);
    auto* combo = child<QComboBox>("ComboBox1");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Mérleg-HP"));
    EXPECT_EQ(child<QLabel>("StatusPrinter")->text(), QStringLiteral("Mérleg-HP on LPT1:"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(system.PrinterName, QStringLiteral("Irodai"));
    EXPECT_EQ(child<QLabel>("StatusPrinter")->text(), QStringLiteral("Irodai on LPT1:"));
}

// Records the title at begin, each step text and "end", in order.
class StatusLog : public ReportStatus {
public:
    void begin(const QString& title) override { log << title; }
    void step(const QString& text) override { log << text; }
    void end() override { log << QStringLiteral("end"); }
    QStringList log;
};

// The spin box writes 3 into system.Copies at once. F7 prints now. Because the fake printer does
// not make copies, three one-copy jobs are sent, and the status log shows one begin and one end
// around the three steps.
TEST_F(PreviewTest, PrintNowMakesOneSingleCopyJobPerCopy) {
    StatusLog status;
    system.status = &status;
    system.JobTitle = QStringLiteral("Jegy");
    open(2);
    auto* copies = child<QSpinBox>("eCopies");
    copies->setValue(3);
    EXPECT_EQ(system.Copies, 3);
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_EQ(printers.jobs,
              (QStringList{"Mérleg-HP x1 2 pages Jegy", "Mérleg-HP x1 2 pages Jegy", "Mérleg-HP x1 2 pages Jegy"}));
    EXPECT_EQ(status.log,
              (QStringList{"Report Status", "Printing page 1", "Printing page 1", "Printing page 1", "end"}));
}

// When the printer cannot make copies, Print sends one job per copy. When it can, Print sends a
// single job of three copies. With no JobTitle set, the job carries the title "Mérleg nyomtatás".
TEST_F(PreviewTest, PrintLetsAPrinterThatCanMakeCopiesDoSo) {
    system.Copies = 3;
    open(1);
    action("actnFile_Print")->trigger();
    EXPECT_EQ(printers.jobs.size(), 3);
    printers.jobs.clear();
    printers.copiesInPrinter = true;
    action("actnFile_Print")->trigger();
    EXPECT_EQ(printers.jobs, (QStringList{"Mérleg-HP x3 1 pages Mérleg nyomtatás"}));
}

// A stored count of 5000 is clamped to 1000 and written back to the report system. Setting 0 is
// clamped to 1.
TEST_F(PreviewTest, CopiesStayBetweenOneAndAThousand) {
    system.Copies = 5000;
    open(1);
    auto* copies = child<QSpinBox>("eCopies");
    EXPECT_EQ(copies->value(), 1000);
    EXPECT_EQ(system.Copies, 1000);
    copies->setValue(0);
    EXPECT_EQ(copies->value(), 1);
}

// Slashes, colons and backslashes become hyphens; other characters, spaces and parentheses
// included, stay.
TEST(PreviewSaveName, SlashesAndColonsOfTheJobTitleBecomeHyphens) {
    EXPECT_EQ(TFormMyPreview::DefaultSaveName(QStringLiteral("24/15 (2024-03-05 14-07)")),
              QStringLiteral("24-15 (2024-03-05 14-07)"));
    EXPECT_EQ(TFormMyPreview::DefaultSaveName(QStringLiteral("a:b\\c/d")), QStringLiteral("a-b-c-d"));
}

// The save chooser is offered the cleaned job title and returns the path and format. The snapshot
// written equals the shown document, and saving does not move the view. PDF, RTF and text saves
// each write a non-empty file. An unwritable path gives one error that names it.
TEST_F(PreviewTest, SaveOffersTheJobTitleAndWritesTheChosenFormat) {
    test::TempDir dir;
    system.JobTitle = QStringLiteral("24/15 (2024-03-05 14-07)");
    open(2);
    QString offered;
    window->chooseSaveFile = [&](const QString& name) {
        offered = name;
        return TFormMyPreview::SaveChoice{dir.file(QStringLiteral("jegy.ndr")), TFormMyPreview::SaveFormat::Snapshot};
    };
    action("actnPage_Next")->trigger();
    action("actnFile_Save")->trigger();
    EXPECT_EQ(offered, QStringLiteral("24-15 (2024-03-05 14-07)"));
    EXPECT_EQ(window->currentPage(), 2); // saving does not move the view
    EXPECT_EQ(LoadSnapshot(dir.file(QStringLiteral("jegy.ndr"))), *Pages(2));
    for (auto [name, format] :
         {std::pair{"j.pdf", TFormMyPreview::SaveFormat::Pdf}, std::pair{"j.rtf", TFormMyPreview::SaveFormat::Rtf},
          std::pair{"j.txt", TFormMyPreview::SaveFormat::Text}}) {
        window->saveAs(dir.file(QLatin1String(name)), format);
        EXPECT_GT(QFile(dir.file(QLatin1String(name))).size(), 0) << name;
    }
    window->chooseSaveFile = [](const QString&) {
        return TFormMyPreview::SaveChoice{QStringLiteral("/nonexistent/x.pdf"), TFormMyPreview::SaveFormat::Pdf};
    };
    action("actnFile_Save")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("/nonexistent/x.pdf")));
}

// Ctrl+O loads the four-page snapshot, shows its first page and titles the window with the
// application name and the file name. A damaged snapshot gives one error that names the file,
// while the four pages already shown stay and the window stays open.
TEST_F(PreviewTest, OpeningASnapshotShowsItAndADamagedOneLeavesTheWindowAsItWas) {
    test::TempDir dir;
    SaveSnapshot(*Pages(4), dir.file(QStringLiteral("regi.ndr")));
    QFile bad(dir.file(QStringLiteral("rossz.ndr")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file starts with a header line but its body is not a snapshot, so loading must fail
    // after reading the start.
    bad.write("MERLEG-NDR\nnonsense");
    bad.close();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mérleg"));
    open(2);
    window->chooseOpenFile = [&] { return dir.file(QStringLiteral("regi.ndr")); };
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window->pageCount(), 4);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mérleg - [ regi.ndr ]"));
    window->chooseOpenFile = [&] { return dir.file(QStringLiteral("rossz.ndr")); };
    action("actnFile_Open")->trigger();
    EXPECT_EQ(window->pageCount(), 4);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("rossz.ndr")));
    EXPECT_TRUE(window->isVisible());
}

// From the scroll area: "e" goes to the last page; "p" and "P" each go back a page (3 to 1); "N"
// goes forward and "b" back. "+" adds 10 to the zoom and each "-" takes 10 away. "q" and "z"
// change nothing. "w" fits the width and "f" the whole page. "x" closes the window as rejected.
TEST_F(PreviewTest, LetterKeysMoveZoomAndClose) {
    open(3);
    QWidget* target = child<QScrollArea>("ScrollBox1");
    target->setFocus();
    QTest::keyClicks(target, QStringLiteral("e"));
    EXPECT_EQ(window->currentPage(), 3);
    EXPECT_EQ(child<QLineEdit>("PageEdit")->selectedText(), QStringLiteral("3"));
    QTest::keyClicks(target, QStringLiteral("pP"));
    EXPECT_EQ(window->currentPage(), 1);
    QTest::keyClicks(target, QStringLiteral("N"));
    EXPECT_EQ(window->currentPage(), 2);
    QTest::keyClicks(target, QStringLiteral("b"));
    EXPECT_EQ(window->currentPage(), 1);
    const double zoom = window->zoom();
    QTest::keyClicks(target, QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(window->zoom(), zoom + 10);
    QTest::keyClicks(target, QStringLiteral("--"));
    EXPECT_DOUBLE_EQ(window->zoom(), zoom - 10);
    QTest::keyClicks(target, QStringLiteral("qz"));
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_DOUBLE_EQ(window->zoom(), zoom - 10);
    QTest::keyClicks(target, QStringLiteral("w"));
    const double width = window->zoom();
    QTest::keyClicks(target, QStringLiteral("f"));
    // The page-fit zoom must be smaller than the width-fit zoom.
    EXPECT_LT(window->zoom(), width); // a whole A4 page is shorter than it is wide in this window
    QTest::keyClicks(target, QStringLiteral("x"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

// At 150% the page is taller than the view. PageDown at the bottom moves to the top of the next
// page, Up at the top moves to the bottom of the previous page, and PageUp on the first page stays
// put.
TEST_F(PreviewTest, PageDownAtTheBottomGoesToTheTopOfTheNextPage) {
    system.PreviewZoom = 150;
    open(2);
    QWidget* target = child<QScrollArea>("ScrollBox1");
    QScrollBar* bar = child<QScrollArea>("ScrollBox1")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(target, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window->currentPage(), 1);
    QTest::keyClick(target, Qt::Key_PageDown);
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(target, Qt::Key_Up);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(target, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(target, Qt::Key_PageUp); // no page before the first
    EXPECT_EQ(window->currentPage(), 1);
    // The same keys work while the page edit has the focus.
    child<QLineEdit>("PageEdit")->setFocus();
    QTest::keyClick(child<QLineEdit>("PageEdit"), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The window opens at the size stored in the report system. Closing with Escape writes the new
// size and zoom back, with the zoom keeping its decimal.
TEST_F(PreviewTest, ClosingHandsSizeAndZoomBackToTheReportSystem) {
    system.PreviewWidth = 700;
    system.PreviewHeight = 500;
    system.PreviewZoom = 100;
    open(1);
    EXPECT_EQ(window->size(), QSize(700, 500));
    window->setZoom(125.4);
    window->resize(900, 650);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(system.PreviewWidth, 900);
    EXPECT_EQ(system.PreviewHeight, 650);
    EXPECT_DOUBLE_EQ(system.PreviewZoom, 125.4);
}

// Captions are looked up as "frvpv." plus the object name, and tooltips with ".hint" added. A
// missing key shows the key itself. A one-character caption keeps its designed text. PreviewTitle
// becomes the window title. The table is cleared right after open, so the texts must be read while
// the window is built and shown.
TEST_F(PreviewTest, TextsComeFromTheMessageTable) {
    MessageTable messages;
    messages.set(QStringLiteral("frvpv.lPld"), QStringLiteral("Copies"));
    messages.set(QStringLiteral("frvpv.actnFile_Save.hint"), QStringLiteral("Save the report"));
    messages.set(QStringLiteral("frvpv.nincsnyomtato"), QStringLiteral("No printer installed"));
    SetActiveMessages(&messages);
    printers.names.clear();
    system.PreviewTitle = QStringLiteral("Mérlegjegy 24/15");
    open(1);
    SetActiveMessages(nullptr);
    EXPECT_EQ(child<QLabel>("lPld")->text(), QStringLiteral("Copies"));
    EXPECT_EQ(action("actnFile_Save")->toolTip(), QStringLiteral("Save the report"));
    EXPECT_EQ(child<QLabel>("lPrinter")->text(), QStringLiteral("frvpv.lPrinter")); // a missing key shows the key
    EXPECT_EQ(child<QLabel>("Panel2")->text(), QStringLiteral("%"));                // one character: as designed
    EXPECT_EQ(child<QLabel>("StatusPrinter")->text(), QStringLiteral("No printer installed"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mérlegjegy 24/15"));
}

// Each tool button is named "tb" plus its action's name and shows that action's translated text
// with the '&' mark dropped. The Save and Exit buttons must stay visible on the first row rather
// than move into the tool bar's extension.
TEST_F(PreviewTest, ToolBarButtonsShowTheirActionsTextsAndTheFirstRowKeepsSaveAndExit) {
    // The program's own texts, hints included: an action whose texts stay as designed never tells its button.
    MessageTable messages;
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"frvpv.actnFile_Print", "Nyomtatás"},
             {"frvpv.actnFile_Print.hint", "Nyomtatás beállítások után"},
             {"frvpv.actnFile_Open", "meg&Nyitás"},
             {"frvpv.actnFile_Open.hint", "Más jelentés megnyitása"},
             {"frvpv.actnFile_Save", "&Mentés"},
             {"frvpv.actnFile_Save.hint", "A jelentés mentése"}})
        messages.set(QString::fromLatin1(key), QString::fromUtf8(text));
    SetActiveMessages(&messages);
    open(1);
    SetActiveMessages(nullptr);
    // The buttons are named for their actions, but no text is looked up by those names; a tool button drops the
    // mnemonic mark.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"tbactnFile_Print", "Nyomtatás"}, {"tbactnFile_Open", "megNyitás"}, {"tbactnFile_Save", "Mentés"}})
        EXPECT_EQ(child<QToolButton>(name)->text(), QString::fromUtf8(text)) << name;
    for (const char* name : {"tbactnFile_Save", "tbactnFile_Exit"})
        EXPECT_TRUE(child<QToolButton>(name)->isVisible()) << name << " went behind the tool bar's extension";
}

// Tab visits the controls in reading order from PrintNow to the scroll area. First and Previous
// are missing from the order because they are disabled on page 1. Every "tb" button needs a
// tooltip, and Ctrl+PageDown changes the page even from a tool button.
TEST_F(PreviewTest, TabReachesEveryActionInReadingOrderAndTheIconButtonsSayWhatTheyDo) {
    // The captions of the program, in the window's usual width.
    MessageTable messages;
    for (const auto& [key, text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"frvpv.lPld", "Példány"},
                                                                    {"frvpv.lPrinter", "Nyomtató"},
                                                                    {"frvpv.actnFile_Print", "Nyomtatás"},
                                                                    {"frvpv.actnFile_Open", "meg&Nyitás"},
                                                                    {"frvpv.actnFile_Save", "&Mentés"},
                                                                    {"frvpv.Panel1", "Oldal"},
                                                                    {"frvpv.Panel3", "Nagyító"}})
        messages.set(QString::fromLatin1(key), QString::fromUtf8(text));
    SetActiveMessages(&messages);
    open(3);
    const QStringList order{"tbactnFile_PrintNow",  "eCopies",         "ComboBox1",       "tbactnFile_Print",
                            "tbactnFile_Open",      "tbactnFile_Save", "tbactnFile_Exit", "PageEdit",
                            "tbactnPage_Next",      "tbactnPage_Last", "tbactnZoom_In",   "tbactnZoom_Out",
                            "tbactnZoom_PageWidth", "tbactnZoom_Page", "ZoomEdit",        "ScrollBox1"};
    EXPECT_TRUE(test::TabOrderIs(window.get(), order, child<QWidget>("tbactnFile_PrintNow")));
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->objectName().startsWith("tb")) {
            EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        }
    }
    // The page keys still work wherever the keyboard is.
    child<QWidget>("tbactnZoom_In")->setFocus();
    QTest::keyClick(child<QWidget>("tbactnZoom_In"), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->currentPage(), 2);
    window.reset();
    SetActiveMessages(nullptr);
}

} // namespace
} // namespace merleg
