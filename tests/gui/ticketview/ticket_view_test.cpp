// The read-only ticket view on a real site: the summary, the photo buttons by the ticket's snapshot lists, the
// galleries they open, and the ways the main window opens it (the camera button, "megtekintés", double click).
#include "../images/picture_files.h"
#include "../mainwindow/main_window_fixture.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/images/gallery_window.h"
#include "ui/images/image_control.h"
#include "ui/weighing/ticket_view.h"
#include "ui/weighing/ticket_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

// MERLEG_SCREENSHOT_DIR=folder keeps a picture of the window as the test saw it.
void keepPicture(const QImage& shot, const char* name) {
    // A picture is written only when the variable names a folder. Once asked for, a failed save
    // fails the test.
    const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png")));
    }
}

// Fixture for the ticket view. The view reads pictures from the temporary folder `store`, and the
// replaced gallery hook only records each request in `galleries`.
class TicketView : public test::MainWindowTest {
protected:
    // A ticket of the given state with its snapshot lists.
    int snapTicket(const QString& flag, const QString& bimg, const QString& timg) {
        // An empty flag leaves the second time unset, which gives an open ticket. Any other flag
        // gets the clock's time for both weighings.
        const int id =
            ticket(test::T(flag, "B", 16000, 16000, clock.now(), flag.isEmpty() ? QDateTime() : clock.now()));
        // The first arg() fills %1 and %2 with the quoted lists; the second fills %3 with the id.
        // The update sets the weights, both times, the note and both snapshot lists.
        ExecSql(data->mkSQL(),
                QString("UPDATE TMERLEG SET BTTO=30000, TARA=14000, BTTOIDO='2024-05-15 08:10:00', "
                        "TARAIDO='2024-05-15 09:25:00', MEGJ='nedves tétel', BIMG=%1, TIMG=%2 WHERE MERLEGID=%3")
                    .arg(QuoteText(bimg), QuoteText(timg))
                    .arg(id),
                true);
        return id;
    }
    TicketViewContext context() {
        TicketViewContext c;
        c.mkSQL = &data->mkSQL();
        c.fields = data->queries().extraFields();
        c.prefix = data->ticketPrefix;
        c.imageStore = store.path();
        // Each request is recorded as "folder|list|title", so a test can compare the whole
        // sequence of galleries in one check.
        c.showGallery = [this](QWidget*, const QString& folder, const QString& list, const QString& title) {
            galleries << folder + "|" + list + "|" + title;
        };
        return c;
    }
    QTemporaryDir store;
    QStringList galleries;
};

// One row of the parameter table. `name` labels the generated test, the two lists go into BIMG and
// TIMG, and the flags say which photo button must be visible.
struct ButtonCase {
    const char* name;
    const char* bimg;
    const char* timg;
    bool gross;
    bool tare;
};

class TicketViewButtons : public TicketView, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TicketViewButtons, PhotoButtonsFollowTheSnapshotLists) {
    const ButtonCase c = GetParam();
    open();
    const int id = snapTicket("C", c.bimg, c.timg);
    TMerlegView view(context());
    ASSERT_TRUE(view.SetTicket(id));
    EXPECT_EQ(view.btnbtto->isVisibleTo(&view), c.gross) << c.name;
    EXPECT_EQ(view.btntara->isVisibleTo(&view), c.tare) << c.name;
    // Both handlers are called even when their button is hidden. The expectation below requires a
    // hidden button's handler to open no gallery.
    view.btnbttoClick();
    view.btntaraClick();
    QStringList expected;
    if (c.gross)
        expected << store.path() + "|" + c.bimg + "|" + Message("bruttofotok");
    if (c.tare)
        expected << store.path() + "|" + c.timg + "|" + Message("tarafotok");
    EXPECT_EQ(galleries, expected) << c.name;
}

// "onlyCommas" holds separators but no file name, so neither button may show.
INSTANTIATE_TEST_SUITE_P(Lists, TicketViewButtons,
                         ::testing::Values(ButtonCase{"none", "", "", false, false},
                                           ButtonCase{"tareOnly", "", "\\t1.jpg", false, true},
                                           ButtonCase{"grossOnly", "\\b1.jpg,\\b2.jpg", "", true, false},
                                           ButtonCase{"both", "\\b1.jpg", "\\t1.jpg", true, true},
                                           ButtonCase{"onlyCommas", ",", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TicketView, ShowsTheTicketsSummaryUnderItsNumber) {
    open();
    const int id = snapTicket("C", "\\b1.jpg", "");
    TMerlegView view(context());
    ASSERT_TRUE(view.SetTicket(id));
    EXPECT_EQ(view.windowTitle(), "24/0001");
    EXPECT_TRUE(view.lbmjdat->text().contains("ABC-123"));
    EXPECT_TRUE(view.lbmjdat->font().bold());
    EXPECT_TRUE(view.lbmjnev->alignment() & Qt::AlignRight);
    // Both columns have the same number of lines, so each caption stays level with its value.
    EXPECT_EQ(view.lbmjnev->text().count('\n'), view.lbmjdat->text().count('\n'));
    EXPECT_TRUE(view.lbmjnev->text().contains(Message("fmain.lmfrsz")));
    EXPECT_EQ(view.Ticket().BIMG, "\\b1.jpg");
    EXPECT_TRUE(view.lbmjkiegdat->text().contains("nedves tétel"));

    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(test::FitsTheScreen(&view));
    EXPECT_EQ(QApplication::focusWidget(), view.btnok);
    EXPECT_TRUE(test::TabOrderIs(&view, {"btnok", "btnbtto"}));
    // Its picture: the window's size, with the summary's dark text on it.
    const QImage shot = view.grab().toImage();
    keepPicture(shot, "ticket-view");
    // The grab is the window's size scaled by the device pixel ratio.
    EXPECT_EQ(shot.size(), view.size() * shot.devicePixelRatio());
    int dark = 0;
    // Counts the pixels under lbmjdat, mapped into view coordinates, whose grey value is below
    // 100. More than 50 means the summary text was actually drawn.
    for (int y = 0; y < view.lbmjdat->height(); ++y)
        for (int x = 0; x < view.lbmjdat->width(); ++x)
            dark += qGray(shot.pixel(view.lbmjdat->mapTo(&view, QPoint(x, y)))) < 100;
    EXPECT_GT(dark, 50);
    // Every line of both columns is whole inside the window: nothing to scroll.
    for (QLabel* l : {view.lbmjnev, view.lbmjdat, view.lbmjkiegnev, view.lbmjkiegdat}) {
        const QRect r(l->mapTo(&view, QPoint(0, 0)), l->size());
        EXPECT_TRUE(view.rect().contains(r)) << l->objectName().toStdString();
        // A label at least as large as its size hint shows all of its text, with nothing cut off.
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        EXPECT_GE(l->height(), l->sizeHint().height()) << l->objectName().toStdString();
    }
    // Enter closes it (OK).
    QTest::keyClick(view.btnok, Qt::Key_Return);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(TicketView, ATicketThatIsGoneShowsNothing) {
    open();
    TMerlegView view(context());
    // An id with no row, and 0, are both refused. ShowTicketView returns false and leaves no modal
    // window open.
    EXPECT_FALSE(view.SetTicket(4711));
    EXPECT_FALSE(view.SetTicket(0));
    EXPECT_FALSE(ShowTicketView(nullptr, context(), 4711));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The whole road of the snapshots: files in the store, the ticket naming them (one deleted since), the view's
// button, the gallery with real thumbnails.
TEST_F(TicketView, TheGrossButtonOpensTheGalleryOfTheStoredPictures) {
    open();
    ASSERT_TRUE(QDir(store.path()).mkdir("kamera1"));
    ASSERT_TRUE(test::WritePicture(store.filePath("img.jpg"), 1600, 1200));
    ASSERT_TRUE(test::WritePicture(store.filePath("kamera1/img_(1).jpg"), 1200, 1600, "jpeg", QColor(30, 160, 30)));
    // The list uses backslashes and commas. The third name has no file behind it in the store.
    const int id = snapTicket("C", "\\img.jpg,\\kamera1\\img_(1).jpg,\\deleted.jpg", "");
    TicketViewContext c = context();
    // With an empty hook the view opens the real gallery window.
    c.showGallery = {}; // the real gallery
    TMerlegView view(c);
    ASSERT_TRUE(view.SetTicket(id));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QImage shot;
    QList<bool> pictures;
    QStringList hints;
    // The handler runs on the modal gallery, waits for its thumbnails, then closes it with
    // btnBezar so that the click below returns.
    onNextDialog([&](QDialog* d) {
        auto* g = qobject_cast<TminiGaleria*>(d);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->WaitForThumbnails());
        EXPECT_EQ(g->windowTitle(), Message("bruttofotok"));
        for (TeImage* t : g->Thumbnails()) {
            pictures << t->HasPicture();
            hints << t->toolTip();
        }
        shot = g->grab().toImage();
        keepPicture(shot, "gallery");
        EXPECT_EQ(shot.size(), g->size() * shot.devicePixelRatio());
        g->btnBezar->click();
    });
    view.btnbtto->click();
    // The missing file still gets a thumbnail, but one without a picture. The tooltips show each
    // list entry resolved inside the store with forward slashes.
    EXPECT_EQ(pictures, (QList<bool>{true, true, false}));
    EXPECT_EQ(hints, (QStringList{store.filePath("img.jpg"), store.filePath("kamera1/img_(1).jpg"),
                                  store.filePath("deleted.jpg")}));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(QColor(shot.pixel(100, 10)).red(), 150);
    // The green of the second picture, which was written as (30,160,30), has to appear at this
    // point of the gallery.
    EXPECT_GT(QColor(shot.pixel(304, 10)).green(), 120);
    // Closing the gallery leaves the view open.
    EXPECT_TRUE(view.isVisible());
}

// The main window's ways to the view.
class TicketViewFromList : public TicketView {
protected:
    // Points the "img1.tar" setting at the store, chooses the list by its state button and opens
    // the list page, which must have rows.
    void showList(int state) {
        data->settings().setValue("merleg", "img1.tar", store.path());
        show();
        window->rgtipusButtons->button(state)->click();
        window->btnmainview->click();
        ASSERT_GT(list().rowCount(), 0);
    }
    // Notes the class and caption of the next modal window and closes it.
    void expectDialog() {
        // Both are cleared first, so a window that never opens leaves them empty and the checks
        // that follow fail.
        shownClass.clear();
        shownTitle.clear();
        onNextDialog([this](QDialog* d) {
            shownClass = d->metaObject()->className();
            shownTitle = d->windowTitle();
            // The dialog is rejected so that the click that opened it returns.
            d->reject();
        });
    }
    QString shownClass;
    QString shownTitle;
};

TEST_F(TicketViewFromList, TheCameraButtonOpensTheViewOfTheSelectedTicket) {
    open();
    snapTicket("C", "\\img.jpg", "");
    showList(ClosedList);
    expectDialog();
    list().btnView->click();
    EXPECT_EQ(shownClass, "merleg::TMerlegView");
    EXPECT_EQ(shownTitle, "24/0001");
    EXPECT_TRUE(window->Idle());
    // The open list too: the photos of the first weighing are there before the ticket is closed.
    snapTicket("", "\\img.jpg", "");
    showList(OpenList);
    expectDialog();
    list().btnView->click();
    EXPECT_EQ(shownClass, "merleg::TMerlegView");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TicketViewFromList, ViewingAClosedOrVoidedTicketOpensTheView) {
    struct Row {
        const char* flag;
        int state;
        const char* allowEdit;
        const char* window;
    };
    // Closed tickets with editing off, and voided tickets either way, open the view. A closed
    // ticket with editing allowed opens Tfmjegy instead.
    for (const Row r :
         {Row{"C", ClosedList, "0", "merleg::TMerlegView"}, Row{"D", DeletedList, "0", "merleg::TMerlegView"},
          Row{"D", DeletedList, "1", "merleg::TMerlegView"}, Row{"C", ClosedList, "1", "merleg::Tfmjegy"}}) {
        // Each row opens the site afresh with its own "attekint.lezartjegy.jav" setting.
        open({{"attekint.lezartjegy.jav", r.allowEdit}});
        snapTicket(r.flag, "\\img.jpg", "");
        showList(r.state);
        // "megtekintés" (F4) and a double click on the row.
        expectDialog();
        list().btnmedit->click();
        EXPECT_EQ(shownClass, r.window) << r.flag << r.allowEdit;
        expectDialog();
        const QModelIndex cell = list().grmerlegview->model()->index(0, 1);
        // The signal is emitted directly for row 0, column 1, just as a double click on that cell
        // would emit it.
        emit list().grmerlegview->doubleClicked(cell);
        EXPECT_EQ(shownClass, r.window) << r.flag << r.allowEdit;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << r.flag << r.allowEdit;
        // The window and data are dropped so that the next row's open() starts clean.
        window.reset();
        data.reset();
    }
}

} // namespace
