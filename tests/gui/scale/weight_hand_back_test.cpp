// The live weight of the main window comes back after every dialog, whether or not the window manager
// activates the main window again.
#include "gui/mainwindow/main_window_fixture.h"

#include "config/delphi_format.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "support/scale_doubles.h"
#include "ui/dialogs/custom_message.h"
#include "ui/help/pdf_viewer.h"
#include "ui/help/user_manual.h"
#include "ui/help_window.h"
#include "ui/main/list_page.h"
#include "ui/scale/weight_hand_back.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

namespace merleg::test {
namespace {

// Keeps every activation from reaching a window, as a window manager that leaves it inactive would.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::ActivationChange) {
            ++swallowed;
            return true;
        }
        return false;
    }
    int swallowed = 0;
};

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST(WeightHandBack, GivesBackWhenTheLastWindowAboveClosesAndNotForMenus) {
    QWidget main;
    int given = 0;
    new WeightHandBack(&main, [&] { ++given; });
    main.show();
    Settle();

    // A menu opening and closing over the window takes nothing.
    QMenu menu(&main);
    menu.addAction(QStringLiteral("x"));
    menu.popup(QPoint(10, 10));
    Settle();
    menu.hide();
    Settle();
    EXPECT_EQ(given, 0);

    // Two dialogs, one over the other: the weight comes back only when both are gone.
    QDialog outer(&main);
    QDialog inner(&outer);
    int givenWhileOuterOpen = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            inner.reject();
            Settle();
            givenWhileOuterOpen = given;
            outer.reject();
        });
        inner.exec();
    });
    outer.exec();
    Settle();
    EXPECT_EQ(givenWhileOuterOpen, 0);
    EXPECT_EQ(given, 1);
}

TEST(WeightHandBack, AHiddenOwnerGetsNothingBack) {
    QWidget main;
    int given = 0;
    new WeightHandBack(&main, [&] { ++given; });
    QDialog dialog;
    dialog.show();
    Settle();
    dialog.hide();
    Settle();
    EXPECT_EQ(given, 0);
}

// A real PDF of two pages.
void WritePdf(const QString& path) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), QStringLiteral("Felhasználói kézikönyv"));
    writer.newPage();
    painter.drawText(QPointF(200, 400), QStringLiteral("2"));
}

class WeightAfterDialogs : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        open();
        data->settings().setValue("merleg", "type", "EMX");
        data->settings().setValue("merleg", "auto", "1");
        auto p = std::make_unique<FakeSerialPort>();
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), site.folder());
        window = std::make_unique<Tfmerlegmain>(data.get(), scale.get(), clock);
        window->setAsker(&asker);
        ASSERT_TRUE(window->Prepare());
        window->show();
        window->activateWindow();
        Settle();
        port->deliver("AX/B=24680S\r\n");
        ASSERT_EQ(shownWeight(), Kg(24680));
        SetDocumentLauncher({[] { return false; }, [](const QUrl&) { return false; }});
    }
    void TearDown() override {
        SetDocumentLauncher({});
        if (THelpWindow* help = CurrentHelpWindow())
            delete help;
        if (TPdfViewer* viewer = CurrentPdfViewer())
            delete viewer;
        window.reset();
        scale.reset();
        MainWindowTest::TearDown();
    }
    QString shownWeight() const {
        const QLabel* l = window->lmerleg;
        if (l->isHidden())
            return QStringLiteral("<hidden>");
        return QTextDocumentFragment::fromHtml(l->text()).toPlainText().section(QLatin1Char('\n'), 0, 0);
    }
    // The plain text of a label turns the language's non-breaking group separator into a space.
    static QString Kg(int weight) { return FormatKg(weight).replace(QChar(0xA0), QLatin1Char(' ')); }

    FakeSerialPort* port = nullptr;
    std::unique_ptr<Tserial> scale;
};

TEST_F(WeightAfterDialogs, TheWeightReturnsAfterEveryKindOfDialogWithoutAnActivation) {
    QTemporaryDir dir;
    const QString helpFile = dir.filePath(QStringLiteral("index.html"));
    {
        QFile f(helpFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>Súgó</h1></body></html>");
    }
    const QString manual = dir.filePath(QStringLiteral("manual.pdf"));
    WritePdf(manual);

    struct Kind {
        const char* name;
        std::function<void(std::function<void()> whileOpen)> run;
    };
    // Each kind opens its window, lets whileOpen look at the main window, and closes it.
    const Kind kinds[] = {
        {"question",
         [&](std::function<void()> whileOpen) {
             QTimer::singleShot(0, [whileOpen] {
                 whileOpen();
                 if (QWidget* modal = QApplication::activeModalWidget())
                     modal->close();
             });
             Ask(window.get(), QStringLiteral("Kérdés"), QStringLiteral("Folytatja?"), true, 0, 1,
                 QStringLiteral("Igen|Nem"));
         }},
        {"look-up browser",
         [&](std::function<void()> whileOpen) {
             window->btnmainview->click();
             QTimer::singleShot(0, [whileOpen] {
                 whileOpen();
                 auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(browser, nullptr);
                 browser->reject();
             });
             list().lmpartner->click();
         }},
        {"help",
         [&](std::function<void()> whileOpen) {
             ASSERT_TRUE(ShowHelpFile(window.get(), helpFile, QString()).isEmpty());
             Settle();
             whileOpen();
             CurrentHelpWindow()->close();
         }},
        {"manual in the program's viewer",
         [&](std::function<void()> whileOpen) {
             ASSERT_EQ(OpenUserManual(window.get(), manual), ManualOpened::Internal);
             Settle();
             whileOpen();
             CurrentPdfViewer()->close();
         }},
    };

    int weight = 24680;
    for (const Kind& k : kinds) {
        // The operator comes back to the main window (the platform left it inactive after the last dialog).
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << k.name;
        NoActivation blocker;
        QString duringDialog;
        k.run([&] {
            Settle();
            duringDialog = shownWeight();
            // From here on the main window hears of no activation at all.
            window->installEventFilter(&blocker);
            // The indicator goes on while the dialog is open.
            weight += 20;
            clock.advance(50);
            port->deliver(QStringLiteral("AX/B=%1S\r\n").arg(weight).toLatin1());
        });
        Settle();
        window->removeEventFilter(&blocker);
        EXPECT_EQ(duringDialog, QStringLiteral("<hidden>")) << k.name;
        EXPECT_EQ(shownWeight(), Kg(weight)) << k.name;
    }
}

TEST_F(WeightAfterDialogs, TheWeightReturnsAfterAMessageBox) {
    NoActivation blocker;
    QString during;
    QTimer::singleShot(0, [&] {
        Settle();
        during = shownWeight();
        window->installEventFilter(&blocker);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // A message of the program over the main window (as the port message is).
    QMessageBox::information(window.get(), QStringLiteral("Mérleg"), QStringLiteral("Üzenet"));
    Settle();
    window->removeEventFilter(&blocker);
    EXPECT_EQ(during, QStringLiteral("<hidden>"));
    EXPECT_EQ(shownWeight(), Kg(24680));
}

} // namespace
} // namespace merleg::test
