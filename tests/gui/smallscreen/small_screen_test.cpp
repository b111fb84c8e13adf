// The windows on a 1024x700 screen: each one lies inside the screen, centred where it opens centred, with every
// button whole and on it; what does not fit scrolls.
#include "../mainwindow/main_window_fixture.h"
#include "masterdata/browse_sources.h"
#include "masterdata/record_form.h"
#include "masterdata/user_accounts.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "support/window_checks.h"
#include "ui/dialogs/custom_message.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/help/pdf_viewer.h"
#include "ui/help/user_manual.h"
#include "ui/help_window.h"
#include "ui/main/extra_field_grid.h"
#include "ui/main/options_page.h"
#include "ui/main/options_personal_tab.h"
#include "ui/main/parameter_editor.h"
#include "ui/main/users_tab.h"
#include "ui/masterdata/change_password_window.h"
#include "ui/masterdata/code_window.h"
#include "ui/masterdata/login_window.h"
#include "ui/masterdata/master_editors.h"
#include "ui/masterdata/movement_type_window.h"
#include "ui/masterdata/partner_window.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/masterdata/table_browser.h"
#include "ui/masterdata/user_window.h"
#include "ui/masterdata/vehicle_window.h"
#include "ui/reports/preview_window.h"
#include "ui/reports/printer_backend.h"
#include "ui/weighing/group_deduction_dialog.h"
#include "ui/weighing/ticket_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace merleg;

namespace {

// The available geometry leaves out the platform's panels; every fit and centring check in this
// file measures against it.
QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

// Centred within a pixel of the screen's middle.
::testing::AssertionResult centred(QWidget* w) {
    // frameGeometry includes the window frame, so the whole decorated window is compared; a pixel
    // either way allows for rounding when the two sizes differ by an odd number.
    const QPoint d = w->frameGeometry().center() - screenArea().center();
    if (qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "off the middle by " << d.x() << "," << d.y();
}

// Every visible button of the window is whole on it.
::testing::AssertionResult buttonsShown(QWidget* w) {
    // rect() starts at 0,0 in the window's own coordinates, so each button's corner is mapped into
    // the same coordinates before the containment test.
    const QRect inside = w->rect();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        // Buttons hidden themselves or under a hidden parent inside w, such as on a tab that is
        // not current, are skipped.
        if (!b->isVisibleTo(w))
            continue;
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        // A button squeezed below 20x10 pixels counts as cut off even when it lies inside the
        // window.
        if (!inside.contains(r) || r.width() < 20 || r.height() < 10)
            return ::testing::AssertionFailure() << b->objectName().toStdString() << " is cut off";
    }
    return ::testing::AssertionSuccess();
}

// Runs open, which shows a modal window the way the program does, and checks that window on the screen before
// closing it.
void checkModal(const char* name, const std::function<void()>& open) {
    bool checked = false;
    // A zero timer fires only once an event loop runs, which is the modal loop that open starts,
    // so at that moment the active modal widget is the window under test.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(test::FitsTheScreen(w)) << name;
        EXPECT_TRUE(buttonsShown(w)) << name;
        // MERLEG_SCREENSHOT_DIR=folder keeps a picture of each window as it opens on the small screen.
        const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // For example "movement type" is saved as movement-type-1024x700.png.
            const QString file = QString::fromLatin1(name).replace(' ', '-') + QStringLiteral("-1024x700.png");
            EXPECT_TRUE(w->grab().save(QDir(folder).filePath(file))) << name;
        }
        checked = true;
        // Closing the window ends its modal loop so that open returns; checked stays false if open
        // returned without ever running the timer.
        w->close();
    });
    open();
    EXPECT_TRUE(checked) << name;
}

TEST(SmallScreen, TheTestsRunOnAScreenOf1024x700) {
    // The whole screen, not the available area, must be the size the other tests assume.
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 700));
}

TEST(SmallScreen, AFittedFrameIsNeverLargerThanTheAreaAndCentredOrMovedIn) {
    // The area starts 30 pixels down, so any vertical placement is offset by 30.
    const QRect area(0, 30, 1024, 670);
    struct Case {
        QRect wanted;
        QMargins frame;
        bool centre;
        QRect expected;
    };
    // Worked cases: a 400x300 frame centred gives x=(1024-400)/2=312 and y=30+(670-300)/2=215;
    // with margins 2,24,2,2 the frame becomes 404x326 at 310,202; 900,600 uncentred is pulled back
    // to 1024-400=624 and 700-300=400; -50,0 is moved to 0,30; a 1100-wide frame is cut to 1024 at
    // x=0; a frame larger than the area becomes the whole area.
    const Case cases[] = {
        {{100, 100, 1200, 900}, {}, true, {0, 30, 1024, 670}},
        {{100, 100, 400, 300}, {}, true, {312, 215, 400, 300}},
        {{100, 100, 400, 300}, {2, 24, 2, 2}, true, {310, 202, 404, 326}},
        {{900, 600, 400, 300}, {}, false, {624, 400, 400, 300}},
        {{-50, 0, 400, 300}, {}, false, {0, 30, 400, 300}},
        {{200, 100, 1100, 200}, {}, false, {0, 100, 1024, 200}},
    };
    // The wanted position is printed on failure to tell which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(FittedFrame(area, c.wanted, c.frame, c.centre), c.expected) << c.wanted.x() << "," << c.wanted.y();
}

class SmallScreenSite : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The site is opened with prg.termenyszaritas set, before BrowseSources is built on the
        // weighing database.
        open({{"prg.termenyszaritas", "1"}});
        browse = std::make_unique<BrowseSources>(data->dbmerleg());
    }
    void TearDown() override {
        // browse was built over data->dbmerleg(), so it is released before the base tear-down.
        browse.reset();
        MainWindowTest::TearDown();
    }
    // Every pointer in the context refers to a fixture member, so a ticket window built from it
    // must not outlive the fixture.
    TicketWindowContext context() {
        TicketWindowContext c;
        c.weighing = &data->dbmerleg();
        c.mkSQL = &data->mkSQL();
        c.browse = browse.get();
        c.asker = &asker;
        c.clock = &clock;
        c.prefix = data->ticketPrefix;
        c.drying = DryingSettings::FromParams();
        c.ekaer = true;
        return c;
    }
    std::unique_ptr<BrowseSources> browse;
};

TEST_F(SmallScreenSite, TheLookUpBrowserOfAWideTableStaysOnTheScreenWithItsButtons) {
    BrowseDataset& partners = browse->partners();
    Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
    // Resized past the screen and placed from its bottom right corner: the check below expects
    // place to pull it in and keep it at most 768 pixels wide, three quarters of 1024.
    browser.resize(1500, 900);
    browser.place(QPoint(1000, 690)); // opened from the bottom right corner
    showActive(&browser);
    EXPECT_TRUE(test::FitsTheScreen(&browser));
    EXPECT_LE(browser.width(), 768);
}

TEST_F(SmallScreenSite, TheRecordDialogOfATableOfManyFieldsScrollsAndKeepsItsButtons) {
    BrowseDataset& partners = browse->partners();
    partners.Open();
    Tfrecord dialog;
    std::vector<RecordItem> items = RecordItems(partners, -1, true, "AKTIV=1", "PARTNERID");
    // Twice the columns of the partner table: more fields than 700 pixels hold.
    const size_t n = items.size();
    // The loop runs to the size taken before it, since push_back grows the vector; the item is
    // copied by value because push_back may move the elements.
    for (size_t i = 0; i < n; ++i) {
        RecordItem copy = items[i];
        copy.field += QStringLiteral("_2");
        items.push_back(copy);
    }
    dialog.setItems(items);
    // Fitting happens before showing, so the first show already has the fitted size and place.
    FitToScreen(&dialog);
    showActive(&dialog);
    EXPECT_TRUE(test::FitsTheScreen(&dialog));
    EXPECT_TRUE(centred(&dialog));
    // The last field comes into sight when it gets the focus.
    QWidget* last = dialog.editor(items.back().field);
    last->setFocus();
    // Processing events lets the scroll area react to the focus change before its position is
    // read.
    QApplication::processEvents();
    auto* scroll = dialog.findChild<QScrollArea*>("sbfields");
    ASSERT_NE(scroll, nullptr);
    // The editor's rectangle is mapped into viewport coordinates and must lie wholly inside the
    // visible part.
    const QRect inView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
}

TEST_F(SmallScreenSite, TheTicketWindowWithManyExtraFieldsFitsWithItsButtons) {
    // Each extra field adds a "mezoN=1" entry; the entries joined by '|' become the DEF column of
    // the movement type inserted below.
    QStringList defs;
    TicketWindowContext c = context();
    for (int i = 1; i <= 10; ++i) {
        Tmezodef f;
        f.name = QStringLiteral("mezo%1").arg(i);
        f.label = QStringLiteral("Extra mező %1").arg(i);
        f.maxLength = 20;
        c.fields.push_back(f);
        defs << f.name + QStringLiteral("=1");
    }
    const int mnem = static_cast<int>(ExecSqlReturning(
        data->mkSQL(),
        QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KALO, DEF, AKTIV) VALUES "
                       "('BESZ', 'Beszállítás', 'B', 1, 1, 1, %1, 1) RETURNING MNEMID")
            .arg(QuoteText(defs.join('|'))),
        "MNEMID", true));
    const int id = ticket(test::T("", "B", 40000, 0, clock.now()));
    // Linking the ticket to the new movement type makes the window show all ten extra fields.
    ExecSql(data->mkSQL(), QStringLiteral("UPDATE TMERLEG SET MNEM=%1 WHERE MERLEGID=%2").arg(mnem).arg(id), true);
    Tfmjegy w(c);
    w.SetMjegy(id);
    showActive(&w);
    EXPECT_TRUE(test::FitsTheScreen(&w));
    EXPECT_TRUE(centred(&w));
    for (QPushButton* b : {w.btnEkaer, w.btnmjsave, w.btnmjexit})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    // The fields that do not fit scroll, and the last one comes into sight when Tab reaches it.
    EXPECT_GT(w.sbdata->verticalScrollBar()->maximum(), 0);
    QWidget* last = w.findChild<QWidget*>("xmjmezo10");
    ASSERT_NE(last, nullptr);
    w.findChild<QWidget*>("xmjmezo9")->setFocus();
    // Tab from the ninth field must reach the tenth and scroll it into view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    const QRect inView(last->mapTo(w.sbdata->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(w.sbdata->viewport()->rect().contains(inView));
    // reject closes the window without saving the ticket.
    w.reject();
}

// A printer backend that reports no printers and prints nothing, so the preview opens without any
// real printer.
class NoPrinters : public PrinterBackend {
public:
    QStringList printerNames() const override { return {}; }
    QString defaultPrinter() const override { return {}; }
    QString description(const QString&) const override { return {}; }
    bool handlesCopies(const QString&) const override { return false; }
    PrinterFacts facts(const QString&) const override { return {}; }
    void print(const RenderedDocument&, const QString&, int, const QString&, ReportStatus*, const QString&) override {}
};

TEST(SmallScreen, APreviewStoredLargerThanTheScreenOpensInsideIt) {
    ReportSystem system;
    // A stored preview size of 1400x1000 is larger than the screen and must be cut down on
    // opening.
    system.PreviewWidth = 1400;
    system.PreviewHeight = 1000;
    NoPrinters printers;
    TFormMyPreview preview(system, printers);
    auto doc = std::make_shared<RenderedDocument>();
    doc->pages.push_back(RenderedPage{});
    preview.showDocument(doc);
    showActive(&preview);
    EXPECT_TRUE(test::FitsTheScreen(&preview));
    EXPECT_TRUE(centred(&preview));
}

TEST(SmallScreen, TheHelpWindowAndTheQuestionFitTheScreen) {
    THelpWindow help;
    showActive(&help);
    EXPECT_TRUE(test::FitsTheScreen(&help));
    EXPECT_TRUE(centred(&help));

    // A question over a window near the screen's edge is moved onto the screen.
    QWidget owner;
    // The owner reaches to 1200,800, past the 1024x700 screen, so a dialog placed over it would
    // hang off the edge.
    owner.setGeometry(900, 600, 300, 200);
    owner.show();
    TCustomMessage m(&owner);
    m.Caption = QStringLiteral("Mérlegjegy");
    m.Text = QStringLiteral("Lezárja a mérlegjegyet?");
    m.buttons = QStringLiteral("Igen|Nem");
    bool checked = false;
    m.BeforeShow = [&](const QStringList&, TCustomMessage*, QDialog* d) {
        // The zero timer with d as context runs inside the question's own loop; rejecting it ends
        // the loop so Show returns and checked can be tested.
        QTimer::singleShot(0, d, [&, d] {
            EXPECT_TRUE(test::FitsTheScreen(d));
            checked = true;
            d->reject();
        });
    };
    m.Show(1);
    EXPECT_TRUE(checked);
}

// An owner in the screen's bottom right corner, as a browser opened there would be.
class SmallScreenEditors : public SmallScreenSite {
protected:
    void SetUp() override {
        SmallScreenSite::SetUp();
        // The owner reaches to 1100,720, past the screen's bottom right corner.
        owner.setGeometry(800, 520, 300, 200);
        owner.show();
        ctx.weighing = &data->dbmerleg();
        ctx.browse = browse.get();
        ctx.asker = &asker;
        ctx.installLanguage = "hu";
        ctx.measureWeight = [](const QString&) { return 0; };
        // Many extra fields: the movement type shows a box for each.
        ctx.extraFields = [] {
            std::vector<Tmezodef> fields;
            for (int i = 1; i <= 12; ++i) {
                Tmezodef f;
                f.name = QStringLiteral("mezo%1").arg(i);
                f.label = QStringLiteral("Extra mező %1").arg(i);
                fields.push_back(f);
            }
            return fields;
        };
        data->params().setCached("prt.szallev", "szallev.rav");
    }
    QWidget owner;
    MasterEditorContext ctx;
};

TEST_F(SmallScreenEditors, TheMasterDataWindowsOpenOnTheScreenWithTheirButtons) {
    checkModal("partner", [&] { EditPartner(ctx, &owner, 0, nullptr); });
    checkModal("vehicle", [&] { EditVehicle(ctx, &owner, 0, nullptr); });
    checkModal("code", [&] { EditCode(ctx, &owner, 0, "mezo1", nullptr); });
    checkModal("movement type", [&] { EditMoveType(ctx, &owner, 0, nullptr); });
}

TEST_F(SmallScreenEditors, TheUserWindowsOpenOnTheScreenWithTheirButtons) {
    UserAccounts accounts(data->dbvk());
    UserRow row;
    row.name = QStringLiteral("KATI");
    row.fullName = QStringLiteral("Kiss Katalin");
    // A saved account lets the login and password change windows show a real user.
    accounts.Save(row, QStringLiteral("TITOK"));
    TUserRec user;
    checkModal("login", [&] { Login(&owner, user, true, accounts, clock); });
    checkModal("new user", [&] { EditUser(&owner, accounts, 0); });
    checkModal("password change", [&] { ChangePassword(&owner, accounts, QStringLiteral("KATI")); });
}

TEST_F(SmallScreenEditors, TheGroupWindowAndTheParameterEditorOpenCentredWithTheirButtons) {
    // The dialog is made outside the lambda so its place can still be checked for centring after
    // exec has returned.
    TFCsopLevon group(&owner);
    checkModal("group window", [&] { group.exec(); });
    EXPECT_TRUE(centred(&group));
    ParameterEditor editor(&owner, QStringLiteral("prg.mentesmappa"), QStringLiteral("Mentések mappája"),
                           QStringLiteral("/var/merleg/mentes"), QString(), asker);
    checkModal("parameter editor", [&] { editor.exec(); });
    EXPECT_TRUE(centred(&editor));
}

TEST_F(SmallScreenSite, TheMainWindowOpensInsideTheScreenAsTheProgramPlacesIt) {
    // Built and prepared without show(), so the window keeps its usual size until placeOnScreen is
    // called.
    window = std::make_unique<Tfmerlegmain>(data.get(), nullptr, clock);
    window->setAsker(&asker);
    ASSERT_TRUE(window->Prepare());
    // The window first fails the check, which proves that placeOnScreen is what brings it inside.
    EXPECT_FALSE(test::FitsTheScreen(window.get())); // its usual size is larger than this screen
    window->placeOnScreen();
    window->show();
    EXPECT_TRUE(test::FitsTheScreen(window.get()));
    EXPECT_TRUE(buttonsShown(window.get()));
}

TEST_F(SmallScreenSite, EveryTabOfTheOptionsPageFitsWithItsButtons) {
    show();
    // The main window is kept on the screen, as the program places it.
    window->placeOnScreen();
    window->btnoptions->click();
    ASSERT_EQ(window->currentPage(), "mopt");
    QTabWidget* tabs = window->options->pcopt;
    for (QWidget* tab : {window->options->pcoptreg, window->options->pcoptpar, window->options->pcoptdef,
                         window->options->pcoptfelh}) {
        // Each tab is made current in turn, and events are processed so the layout settles before
        // the checks.
        tabs->setCurrentWidget(tab);
        QApplication::processEvents();
        EXPECT_TRUE(test::FitsTheScreen(window.get())) << tab->objectName().toStdString();
        EXPECT_TRUE(buttonsShown(window.get())) << tab->objectName().toStdString();
    }
}

TEST(SmallScreen, TheManualViewerOpensCentredInsideTheScreen) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kezikonyv.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(300, 600), QStringLiteral("Kézikönyv"));
    }
    // Both launcher functions return false, so OpenUserManual falls back to the built-in viewer;
    // the launcher is reset at the end so later tests get the usual behaviour.
    SetDocumentLauncher({[] { return false; }, [](const QUrl&) { return false; }});
    ASSERT_EQ(OpenUserManual(nullptr, pdf), ManualOpened::Internal);
    TPdfViewer* viewer = CurrentPdfViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    EXPECT_TRUE(test::FitsTheScreen(viewer));
    EXPECT_TRUE(centred(viewer));
    EXPECT_TRUE(viewer->btnclose->isVisible());
    SetDocumentLauncher({});
    // The viewer is deleted here so it does not stay open into later tests.
    delete viewer;
}

} // namespace
