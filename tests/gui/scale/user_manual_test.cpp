// The manual and backup icons answer every click: the manual opens outside or inside the program, or a
// message names the file that is missing.
#include "gui/mainwindow/main_window_fixture.h"

#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/help_keywords.h"
#include "support/error_log_file.h"
#include "support/keyboard_walk.h"
#include "ui/help/pdf_viewer.h"
#include "ui/help/user_manual.h"
#include "ui/main/home_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace merleg::test {
namespace {

// Writes a PDF with the given number of pages, each labelled with its number. newPage is called
// only from the second page on, because the writer starts on a page. The file is completed when
// the painter is destroyed at return.
void WritePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 1; i <= pages; ++i) {
        if (i > 1)
            writer.newPage();
        painter.drawText(QPointF(300, 600), QStringLiteral("Kézikönyv, %1. oldal").arg(i));
    }
}

// Answers the next message box and keeps its text.
QString* CatchNextMessage() {
    // The caller owns the returned string, which keeps "<no message>" if no modal message box is
    // active when the zero-delay timer fires. The timer fires on the first event-loop pass, which
    // happens inside the box's exec.
    auto* text = new QString(QStringLiteral("<no message>"));
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->close();
        }
    });
    return text;
}

// A desktop whose PDF program is there or not, and starts or not; what it was asked to open.
struct Desktop {
    Desktop(bool registered, bool starts) {
        // The first callback counts the queries and says whether a PDF program is registered. The
        // second records the URL it was asked to open and says whether the program started.
        SetDocumentLauncher({[this, registered] {
                                 ++asked;
                                 return registered;
                             },
                             [this, starts](const QUrl& url) {
                                 opened << url;
                                 return starts;
                             }});
    }
    ~Desktop() {
        // Clears the launcher and deletes any viewer left open, so the next case starts with none.
        SetDocumentLauncher({});
        delete CurrentPdfViewer();
    }
    int asked = 0;
    QList<QUrl> opened;
};

class UserManual : public ::testing::Test {
protected:
    void SetUp() override {
        messages.setLanguageCode(QStringLiteral("EN"));
        // "|" separates lines and "%s" takes the path; the later expectations rely on "|" becoming
        // a newline.
        messages.set(QStringLiteral("kezikonyv.nincs"), QStringLiteral("The user manual was not found:|%s"));
        messages.set(QStringLiteral("kezikonyv.hibas"), QStringLiteral("The user manual cannot be opened: %s|(%s)"));
        messages.set(QStringLiteral("fpdfview.caption"), QStringLiteral("User manual"));
        SetActiveMessages(&messages);
        // The file name carries the language code set above.
        pdf = dir.filePath(QStringLiteral("felhasznaloi_kezikonyv-EN.pdf"));
        WritePdf(pdf, 3);
    }
    void TearDown() override { SetActiveMessages(nullptr); }
    QTemporaryDir dir;
    MessageTable messages;
    QString pdf;
};

TEST_F(UserManual, WhereTheManualOpens) {
    struct Case {
        const char* name;
        bool registered;
        bool starts;
        ManualOpened expected;
        int launches;
    };
    // A registered viewer that fails to start falls back to the internal viewer after one launch
    // attempt. With no registered viewer, nothing is launched and the internal viewer opens.
    const Case cases[] = {
        {"the desktop's viewer", true, true, ManualOpened::External, 1},
        {"the desktop's viewer does not start", true, false, ManualOpened::Internal, 1},
        {"no viewer registered: not even tried", false, true, ManualOpened::Internal, 0},
    };
    for (const Case& c : cases) {
        Desktop desktop(c.registered, c.starts);
        EXPECT_EQ(OpenUserManual(nullptr, pdf), c.expected) << c.name;
        // The desktop is asked exactly once in every case, registered or not.
        EXPECT_EQ(desktop.asked, 1) << c.name;
        ASSERT_EQ(desktop.opened.size(), c.launches) << c.name;
        if (c.launches) {
            EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(pdf)) << c.name;
        }
        TPdfViewer* viewer = CurrentPdfViewer();
        if (c.expected == ManualOpened::Internal) {
            ASSERT_NE(viewer, nullptr) << c.name;
            EXPECT_TRUE(viewer->isVisible()) << c.name;
            EXPECT_EQ(viewer->fileName(), pdf) << c.name;
            EXPECT_EQ(viewer->pageCount(), 3) << c.name;
            // The title is the caption, an en dash, then the file name.
            EXPECT_EQ(viewer->windowTitle(), QStringLiteral("User manual – felhasznaloi_kezikonyv-EN.pdf"));
        } else {
            EXPECT_EQ(viewer, nullptr) << c.name;
        }
    }
}

TEST_F(UserManual, AMissingOrBrokenFileIsToldWithItsPathAndOpensNothing) {
    ErrorLogFile errors(dir.path());
    const QString missing = dir.filePath(QStringLiteral("nincs.pdf"));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes start like a PDF but are not one, so the file exists yet cannot be loaded and
        // is reported as Unreadable.
        f.write("%PDF-1.4 this is no PDF at all");
    }
    struct Case {
        QString path;
        ManualOpened expected;
        QString says;
    };
    const Case cases[] = {
        {missing, ManualOpened::Missing,
         QStringLiteral("The user manual was not found:\n") + QDir::toNativeSeparators(missing)},
        {broken, ManualOpened::Unreadable,
         QStringLiteral("The user manual cannot be opened: ") + QDir::toNativeSeparators(broken)},
    };
    for (const Case& c : cases) {
        Desktop desktop(false, false);
        std::unique_ptr<QString> message(CatchNextMessage());
        EXPECT_EQ(OpenUserManual(nullptr, c.path), c.expected);
        // startsWith is used because the unreadable case's message goes on past the path, where
        // the message template adds its second line.
        EXPECT_TRUE(message->startsWith(c.says)) << message->toStdString();
        EXPECT_EQ(CurrentPdfViewer(), nullptr);
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
    // The unreadable file leaves exactly one error-log entry naming it.
    EXPECT_EQ(errors.count(QStringLiteral("broken.pdf")), 1);
}

TEST_F(UserManual, TheViewerPagesZoomsAndClosesByKeyboard) {
    Desktop desktop(false, false);
    ASSERT_EQ(OpenUserManual(nullptr, pdf), ManualOpened::Internal);
    TPdfViewer* viewer = CurrentPdfViewer();
    ASSERT_NE(viewer, nullptr);
    // The label is 1-based as "n / total", while currentPage is 0-based. On 3 pages, goToPage(99)
    // lands on index 2, the last page.
    EXPECT_EQ(viewer->lpage->text(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(viewer->btnprev->isEnabled());
    viewer->btnnext->click();
    viewer->btnnext->click();
    EXPECT_EQ(viewer->lpage->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(viewer->btnnext->isEnabled());
    EXPECT_TRUE(viewer->btnprev->isEnabled());
    viewer->goToPage(99);
    EXPECT_EQ(viewer->currentPage(), 2);

    // The window must be active so the key clicks below reach the view.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    viewer->view->setFocus();
    const double fitted = viewer->zoom();
    EXPECT_GT(fitted, 0.1);
    QTest::keyClick(viewer->view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(viewer->view->zoomMode(), QPdfView::ZoomMode::Custom);
    // Ctrl+Plus switches to custom zoom and multiplies the fitted zoom by 1.25. Ctrl+Minus divides
    // by the same factor, landing back on fitted within 1e-9.
    EXPECT_NEAR(viewer->zoom(), fitted * 1.25, 1e-9);
    QTest::keyClick(viewer->view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(viewer->zoom(), fitted, 1e-9);
    viewer->btnfit->click();
    EXPECT_EQ(viewer->view->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // Opening it again reuses the window.
    ASSERT_EQ(OpenUserManual(nullptr, pdf), ManualOpened::Internal);
    EXPECT_EQ(CurrentPdfViewer(), viewer);

    // Escape closes the viewer, but its deletion is deferred. Posted DeferredDelete events must be
    // flushed before CurrentPdfViewer reports null.
    QTest::keyClick(viewer, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CurrentPdfViewer(), nullptr);
}

TEST_F(UserManual, TabWalksTheViewersBarThePagesAndTheCloseButton) {
    Desktop desktop(false, false);
    ASSERT_EQ(OpenUserManual(nullptr, pdf), ManualOpened::Internal);
    TPdfViewer* viewer = CurrentPdfViewer();
    ASSERT_NE(viewer, nullptr);
    // On a middle page both page buttons take the keyboard.
    viewer->goToPage(1);
    // The walk starts at btnprev and must visit the names in this order.
    EXPECT_TRUE(TabOrderIs(viewer, {"btnprev", "btnnext", "btnzoomout", "btnzoomin", "btnfit", "view", "btnclose"},
                           viewer->btnprev));
    // On the first page the disabled one is skipped.
    viewer->goToPage(0);
    // On page 0 btnprev is disabled, so the walk starts at btnnext.
    EXPECT_TRUE(
        TabOrderIs(viewer, {"btnnext", "btnzoomout", "btnzoomin", "btnfit", "view", "btnclose"}, viewer->btnnext));
}

TEST_F(MainWindowTest, TheManualIconOpensTheManualOfTheLanguageOrSaysWhereItIsMissing) {
    open();
    show();
    Desktop desktop(false, false);
    // The path depends on the program folder and the current language. No file exists there yet,
    // so the first click must name this path in its message.
    const QString path = UserManualPath(site.programFolder(), Messages().language());
    {
        std::unique_ptr<QString> message(CatchNextMessage());
        window->home->btnhlppdf->click();
        EXPECT_TRUE(message->contains(QDir::toNativeSeparators(path))) << message->toStdString();
        EXPECT_EQ(CurrentPdfViewer(), nullptr);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    WritePdf(path, 1);
    window->home->btnhlppdf->click();
    ASSERT_NE(CurrentPdfViewer(), nullptr);
    EXPECT_EQ(CurrentPdfViewer()->fileName(), path);
    // A viewer opened from the main window is parented to that window.
    EXPECT_EQ(CurrentPdfViewer()->parentWidget(), window.get());
}

TEST_F(MainWindowTest, TheBackupIconSaysWhenTheBackupToolIsMissing) {
    open();
    show();
    std::unique_ptr<QString> message(CatchNextMessage());
    window->home->btnsave->click();
    // The expected text is built from the same message key, filled with the native path of
    // merleg-backup in the program folder, with bars turned into line breaks.
    EXPECT_EQ(*message,
              BarsToLines(FormatText(
                  Message(QStringLiteral("mentes.kulon")),
                  {QDir::toNativeSeparators(QDir(site.programFolder()).filePath(QStringLiteral("merleg-backup")))})));
    // The key name must not appear, which shows the message was found in the table rather than
    // shown raw.
    EXPECT_FALSE(message->contains(QStringLiteral("mentes.kulon")));
}

} // namespace
} // namespace merleg::test
