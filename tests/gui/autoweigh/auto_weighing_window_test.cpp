// The automatic weighing window on a real site with the scale module on an in-memory port: which modes it
// offers, the question for an incomplete template, automatic weighing making tickets from the template,
// remote control's document, the template window, closing while running, and the keyboard.
#include "../mainwindow/main_window_fixture.h"
#include "config/delphi_format.h"
#include "scale/auto_weighing_ticket.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/weighing/auto_weighing_window.h"
#include "ui/weighing/remark_box.h"
#include "weighing/list_filter.h"

#include "ui/weighing/ticket_window.h"
#include <QButtonGroup>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace merleg;

namespace {

class AutoWindowTest : public test::MainWindowTest {
protected:
    // The window goes first because its context holds the raw pointer scale.get(); resetting scale
    // before it would leave the window pointing at a destroyed scale module.
    void TearDown() override {
        win.reset();
        scale.reset();
        MainWindowTest::TearDown();
    }

    // The site with a movement type, an article, a partner and a scale on an in-memory EMX indicator.
    void openSite(const QString& scaleSection = QStringLiteral("automerlegel.kuszob=3000\n"),
                  const QMap<QString, QString>& params = {}) {
        // open() has to come first, because every insert below goes through data's connection.
        open(params);
        // An active article; its id is kept in buza for the template text and for the ticket
        // checks.
        buza = static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                 "INSERT INTO TCIKK (CIKKNEV, MEGYS, VIZ, VIZFAKTOR, AKTIV) VALUES "
                                                 "('Búza', 't', 14, 0, 1) RETURNING CIKKID",
                                                 "CIKKID", true));
        // A movement type of kind 'B'; its id is kept in besz, which every template names as mnem.
        besz = static_cast<int>(
            ExecSqlReturning(data->mkSQL(),
                             "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, AKTIV) VALUES "
                             "('BESZ', 'Beszállítás', 'B', 0, 0, 0, 0, 1) RETURNING MNEMID",
                             "MNEMID", true));
        // The name carries markup characters, and the window test later looks for it verbatim in
        // the template label.
        gabona = partner(QStringLiteral("Gabona <b>Kft</b>"));
        auto p = std::make_unique<FakeSerialPort>();
        // port is only borrowed: ownership moves into the scale module on the next line, so port
        // stays usable only while scale lives.
        port = p.get();
        scale = std::make_unique<Tserial>(clock, std::move(p), site.folder());
        // scaleSection is appended after the fixed keys, inside the same [merleg] section, so each
        // offer case can add its own keys or change the scale type.
        scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\nerrcon=3\n"
                                                             "automerlegel.tures=0\nautomerlegel.meresido=2\n"
                                                             "automerlegel.mereslampaido=5\n") +
                                              scaleSection),
                            QStringLiteral("merleg"));
    }
    // Each test stores the template before opening the window, so the window reads it when it
    // opens.
    void storeTemplate(const QString& text) { WriteDocument(data->mkSQL(), kRemoteTemplateDocument, text); }
    // The template is tab-separated key=value pairs, each followed by a tab; with besz=5, buza=3
    // and gabona=7 it reads "frsz=ABC-123\tmnem=5\tcikk=3\tpartnerid=7\t".
    QString fullTemplate() const {
        return QStringLiteral("frsz=ABC-123\tmnem=%1\tcikk=%2\tpartnerid=%3\t").arg(besz).arg(buza).arg(gabona);
    }
    // Wires the ticket's dependencies to the fixture's database, scale, asker and fake clock, and
    // points the three callbacks at savedIds, positionShown and memo, which the tests then
    // inspect.
    AutoWeighingContext context(bool remote = false) {
        AutoWeighingContext c;
        c.ticket.weighing = &data->dbmerleg();
        c.ticket.mkSQL = &data->mkSQL();
        c.ticket.fields = data->queries().extraFields();
        c.ticket.scale = scale.get();
        c.ticket.asker = &asker;
        c.ticket.clock = &clock;
        c.ticket.prefix = data->ticketPrefix;
        c.ticket.drying = DryingSettings::FromParams();
        c.remoteOffered = remote;
        c.ticketSaved = [this](int id) { savedIds << id; };
        // The window hands over its message sink here, and the tests call it through memo; the
        // closing test expects memo to be empty again once the window is destroyed.
        c.setMessageMemo = [this](std::function<void(const QString&)> sink) { memo = std::move(sink); };
        c.showPositionState = [this](bool show) { positionShown << show; };
        return c;
    }
    // Replaces any earlier window; it waits for activation because the Escape and Tab tests send
    // keys to the active window.
    TFAuto& openWindow(bool remote = false) {
        win = std::make_unique<TFAuto>(context(remote));
        win->show();
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
        return *win;
    }
    // Frames every 100 ms for ms milliseconds.
    void weigh(int weight, int ms) {
        // One EMX frame per 100 ms of fake time, with the clock moved before each frame;
        // weigh(24500, 1000) sends ten frames, and weigh(0, 250) sends three, at t = 0, 100 and
        // 200.
        for (int t = 0; t < ms; t += 100) {
            clock.advance(100);
            port->deliver("A=" + QByteArray::number(weight) + "S\r\n");
        }
    }
    // Counts every row of TMERLEG; the commit ends the reading transaction so the next check
    // starts a fresh one.
    int ticketCount() {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT COUNT(*) FROM TMERLEG");
        st.next();
        const int n = static_cast<int>(st.integer(0));
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return n;
    }
    QString document(const QString& name) {
        return ReadFileText(data->mkSQL(), name).value_or(QStringLiteral("<none>"));
    }
    // The column name is pasted into the query; a missing row gives "<gone>" instead of failing.
    QVariant value(int id, const QString& column) {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT " + column + " FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
        const QVariant v = st.next() ? st.value(0) : QVariant(QStringLiteral("<gone>"));
        st.close();
        data->dbmerleg().defaultTransaction().commit();
        return v;
    }

    // Ids of the rows openSite inserts; they are zero until it runs.
    int buza = 0, besz = 0, gabona = 0;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<Tserial> scale;
    std::unique_ptr<TFAuto> win;
    // Ids passed to ticketSaved, in the order the window saved them.
    QList<int> savedIds;
    // Each value the window passed to showPositionState.
    QList<bool> positionShown;
    std::function<void(const QString&)> memo;
};

// One start-button configuration: the scale keys, whether remote control is offered, and which
// buttons should be visible.
struct OfferCase {
    const char* name;
    const char* scaleSection;
    bool remote;
    bool automaticShown;
    bool remoteShown;
};
// gtest prints a case by its name alone.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoWindowOfferTest : public AutoWindowTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(AutoWindowOfferTest, ShowsTheStartButtonsTheSiteOffers) {
    const OfferCase& c = GetParam();
    openSite(QString::fromLatin1(c.scaleSection));
    TFAuto& w = openWindow(c.remote);
    EXPECT_EQ(w.btnstartstop->isVisible(), c.automaticShown);
    EXPECT_EQ(w.btnRemoteControll->isVisible(), c.remoteShown);
    // A single button takes the row that two would share.
    for (QPushButton* b : {w.btnstartstop, w.btnRemoteControll}) {
        // The width check applies only when exactly one of the two buttons is offered; with
        // pnlwork 400 px wide, the lone button must be wider than 300 px.
        if (b->isVisible() && c.automaticShown != c.remoteShown) {
            EXPECT_GT(b->width(), w.pnlwork->width() * 3 / 4);
        }
    }
    EXPECT_TRUE(test::FitsTheScreen(&w));
}

// RemoteOnly sets kuszob to 0, and NoScaleNoAutomatic sets the scale type to NINCS; both expect
// the automatic button hidden while remote stays.
INSTANTIATE_TEST_SUITE_P(Sites, AutoWindowOfferTest,
                         ::testing::Values(OfferCase{"AutomaticOnly", "automerlegel.kuszob=3000\n", false, true, false},
                                           OfferCase{"RemoteOnly", "automerlegel.kuszob=0\n", true, false, true},
                                           OfferCase{"Both", "automerlegel.kuszob=3000\n", true, true, true},
                                           OfferCase{"NoScaleNoAutomatic", "type=NINCS\n", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The template has a plate and a movement type but no article, so starting has to ask first.
TEST_F(AutoWindowTest, TemplateWithoutArticleAsksBeforeStarting) {
    openSite();
    storeTemplate(QStringLiteral("frsz=ABC-123\tmnem=%1\t").arg(besz));
    TFAuto& w = openWindow();
    // The queued answer 2 is also the default and the escape choice, and it leaves both the window
    // and the scale stopped.
    asker.answer(2);
    w.btnstartstop->click();
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_EQ(asker.captions.front(), Message("fauto.btnstartstop"));
    EXPECT_EQ(asker.texts.front(), Message("fauto.hianyossablon"));
    EXPECT_EQ(asker.buttonLists.front(), Message("igennem"));
    EXPECT_EQ(asker.lastDefault, 2);
    EXPECT_EQ(asker.lastEscape, 2);
    EXPECT_FALSE(w.running());
    EXPECT_FALSE(scale->AutoWeighingState().Active());

    // Answer 1 goes ahead with the incomplete template.
    asker.answer(1);
    w.btnstartstop->click();
    EXPECT_TRUE(w.automaticRunning());
    EXPECT_TRUE(scale->AutoWeighingState().Active());
}

TEST_F(AutoWindowTest, AutomaticWeighingSavesATicketPerVehicleFromTheTemplate) {
    openSite();
    storeTemplate(fullTemplate());
    TFAuto& w = openWindow(true);
    // Opening the window calls showPositionState once, with false.
    EXPECT_EQ(positionShown, QList<bool>{false});
    ASSERT_TRUE(memo); // the log is the main window's message memo now
    EXPECT_TRUE(w.lbmjdat->text().contains(QStringLiteral("Búza")));
    EXPECT_TRUE(w.lbmjdat->text().contains(QStringLiteral("Gabona <b>Kft</b>")));

    w.btnstartstop->click();
    EXPECT_TRUE(asker.texts.isEmpty()); // a complete template asks nothing
    EXPECT_EQ(w.btnstartstop->text(), Message("fauto.btnstartstopstop"));
    EXPECT_FALSE(w.btnRemoteControll->isEnabled());
    EXPECT_FALSE(w.btnVissza->isVisible());
    EXPECT_FALSE(w.btnSablon->isVisible());

    // Three empty frames, then one second of steady load: the status shows measuring and RTS, the
    // measuring lamp, is on.
    weigh(0, 300);
    weigh(24500, 1000);
    EXPECT_EQ(w.lMerlegelStatus->text(), Message("automeres"));
    EXPECT_TRUE(port->rts());
    // After 2.5 s of steady load the ticket is saved, RTS goes off and DTR, the may-go lamp, comes
    // on.
    weigh(24500, 1500);
    ASSERT_EQ(savedIds.size(), 1);
    EXPECT_FALSE(port->rts());
    EXPECT_TRUE(port->dtr());
    EXPECT_EQ(w.lMerlegelStatus->text(), FormatText(Message("fauto.meresstop"), {24500}));
    const int first = savedIds.front();
    EXPECT_EQ(value(first, "BTTO").toInt(), 24500);
    EXPECT_EQ(value(first, "NETTO").toInt(), 24500);
    EXPECT_EQ(value(first, "CIKK").toInt(), buza);
    EXPECT_EQ(value(first, "MNEM").toInt(), besz);
    EXPECT_EQ(value(first, "FRSZ").toString(), QStringLiteral("ABC-123"));
    EXPECT_EQ(value(first, "FLAG").toString(), QString());
    EXPECT_TRUE(value(first, "BTTOIDO").toDateTime().isValid());
    // The log's plain text gives the no-break space of the thousands as a plain one.
    QString logged = FormatTicketTime(value(first, "BTTOIDO").toDateTime()) + ": " + FormatThousands(24500) + " kg.";
    EXPECT_EQ(w.MLog->toPlainText(), logged.replace(QChar(0xA0), QLatin1Char(' ')));
    // The template keeps no weight or id, so the next vehicle gets a ticket of its own.
    EXPECT_EQ(w.templateTicket().BTTO, 0);
    EXPECT_EQ(w.templateTicket().MERLEGID, 0);

    // It drives off; the next one makes a ticket of its own.
    weigh(0, 6000);
    EXPECT_FALSE(port->dtr());
    EXPECT_TRUE(w.lMerlegelStatus->text().isEmpty());
    weigh(18000, 2500);
    ASSERT_EQ(savedIds.size(), 2);
    EXPECT_NE(savedIds[1], first);
    EXPECT_EQ(value(savedIds[1], "BTTO").toInt(), 18000);
    EXPECT_EQ(value(first, "BTTO").toInt(), 24500);

    // Stopping switches the lamps off and gives back the buttons.
    weigh(18000, 500);
    EXPECT_TRUE(port->dtr());
    w.btnstartstop->click();
    EXPECT_FALSE(scale->AutoWeighingState().Active());
    EXPECT_FALSE(port->dtr());
    EXPECT_TRUE(w.btnVissza->isVisible());
    EXPECT_TRUE(w.btnRemoteControll->isEnabled());
    EXPECT_EQ(w.btnstartstop->text(), Message("fauto.btnstartstop"));
}

// A trigger that raises an exception on every TMERLEG insert makes the save fail while the truck
// still stands on the scale.
TEST_F(AutoWindowTest, ARefusedSaveKeepsTheDriverWaiting) {
    openSite();
    storeTemplate(fullTemplate());
    ExecSql(data->mkSQL(), "CREATE EXCEPTION E_FULL 'the disk is full'", true);
    ExecSql(data->mkSQL(), "CREATE TRIGGER T_FULL FOR TMERLEG BEFORE INSERT AS BEGIN EXCEPTION E_FULL; END", true);
    TFAuto& w = openWindow();
    w.btnstartstop->click();
    weigh(0, 200);
    weigh(24500, 2500);
    EXPECT_TRUE(savedIds.isEmpty());
    EXPECT_TRUE(port->rts());  // still measuring
    EXPECT_FALSE(port->dtr()); // not sent off
    EXPECT_TRUE(w.MLog->toPlainText().contains(QStringLiteral("the disk is full")));
    ExecSql(data->mkSQL(), "DROP TRIGGER T_FULL", true);
    // Once the trigger is dropped, the same steady load saves the ticket within another 2.2 s.
    weigh(24500, 2200);
    ASSERT_EQ(savedIds.size(), 1);
    EXPECT_TRUE(port->dtr());
}

// Remote control writes "1" into the running document and leaves the scale's own automatic
// weighing off.
TEST_F(AutoWindowTest, RemoteControlMarksTheDocumentAndKeepsAutomaticOff) {
    openSite();
    storeTemplate(fullTemplate());
    TFAuto& w = openWindow(true);
    w.btnRemoteControll->click();
    EXPECT_TRUE(w.running());
    EXPECT_FALSE(w.automaticRunning());
    EXPECT_EQ(document(kRemoteRunningDocument), QStringLiteral("1"));
    EXPECT_EQ(w.btnRemoteControll->text(), Message("fauto.btnremotecontrollstop"));
    EXPECT_FALSE(w.btnstartstop->isEnabled());
    EXPECT_FALSE(w.btnVissza->isVisible());
    EXPECT_FALSE(scale->AutoWeighingState().Active());
    // Three seconds of steady load save nothing in remote mode, yet the readings stay valid.
    weigh(24500, 3000);
    EXPECT_TRUE(savedIds.isEmpty());
    EXPECT_TRUE(scale->Valid()); // the scale is read for the other program

    w.btnRemoteControll->click();
    EXPECT_EQ(document(kRemoteRunningDocument), QStringLiteral("0"));
    EXPECT_TRUE(w.btnstartstop->isEnabled());

    // Closed while it runs, the document does not keep saying that it does.
    w.btnRemoteControll->click();
    ASSERT_EQ(document(kRemoteRunningDocument), QStringLiteral("1"));
    w.close();
    EXPECT_EQ(document(kRemoteRunningDocument), QStringLiteral("0"));
    EXPECT_FALSE(w.running());
}

TEST_F(AutoWindowTest, ClosingByTheTitleBarWhileRunningStopsAndDarkensTheLamps) {
    // mehetchg=1 is added to the default scale keys; the may-go lamp is then expected inverted,
    // off after a save.
    openSite(QStringLiteral("automerlegel.kuszob=3000\nautomerlegel.mehetchg=1\n"));
    storeTemplate(fullTemplate());
    TFAuto& w = openWindow();
    w.btnstartstop->click();
    weigh(0, 200);
    weigh(24500, 2500);
    ASSERT_EQ(savedIds.size(), 1);
    ASSERT_FALSE(port->dtr()); // may go, inverted
    w.close();
    EXPECT_FALSE(scale->AutoWeighingState().Active());
    // Destroying the window clears the memo sink, closes the port and reports position state as
    // shown again.
    win.reset();
    EXPECT_FALSE(memo);
    EXPECT_FALSE(port->isOpen()); // the window gave the scale up
    EXPECT_EQ(positionShown, (QList<bool>{false, true}));
}

// While automatic weighing runs, Escape is ignored; once it is stopped, Escape closes the window.
TEST_F(AutoWindowTest, EscapeClosesOnlyWhileNothingRuns) {
    openSite();
    storeTemplate(fullTemplate());
    TFAuto& w = openWindow();
    w.btnstartstop->click();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.automaticRunning());
    w.btnstartstop->click();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Messages from the main window's memo sink and from AppendMessage land in the same log, one line
// each, with markup kept as text.
TEST_F(AutoWindowTest, MessagesAreShownAsPlainText) {
    openSite();
    TFAuto& w = openWindow(true);
    ASSERT_TRUE(memo);
    memo(QStringLiteral("<b>load</b> & go"));
    w.AppendMessage(QStringLiteral("second"));
    EXPECT_EQ(w.MLog->toPlainText(), QStringLiteral("<b>load</b> & go\nsecond"));
}

TEST_F(AutoWindowTest, TemplateWindowEditsAndStoresTheTemplate) {
    openSite();
    storeTemplate(fullTemplate());
    TFAuto& w = openWindow(true);
    // The handler runs when the template dialog opens, so the click below returns only after the
    // dialog is done.
    onNextDialog([](QDialog* d) {
        auto* t = qobject_cast<Tfmjegy*>(d);
        ASSERT_NE(t, nullptr);
        // The template dialog opens in NoWeighing mode, filled from the stored template.
        EXPECT_EQ(t->mode(), Tfmjegy::NoWeighing);
        EXPECT_EQ(t->emjfrsz->text(), QStringLiteral("ABC-123"));
        t->emjfrsz->setText(QStringLiteral("XYZ-987"));
        t->emjmegj->setFocus();
        EXPECT_TRUE(t->btnmjsaveClick());
    });
    w.btnSablon->click();
    EXPECT_EQ(w.templateTicket().FRSZ, QStringLiteral("XYZ-987"));
    EXPECT_TRUE(w.lbmjdat->text().contains(QStringLiteral("XYZ-987")));
    const QString stored = document(kRemoteTemplateDocument);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("frsz=XYZ-987\t"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("\tcikk=%1\t").arg(buza))) << stored.toStdString();
    // Saving the template writes only the document, never a row in TMERLEG.
    EXPECT_EQ(ticketCount(), 0); // the template made no ticket

    // Cancelled edits are forgotten.
    onNextDialog([](QDialog* d) {
        auto* t = qobject_cast<Tfmjegy*>(d);
        ASSERT_NE(t, nullptr);
        t->emjfrsz->setText(QStringLiteral("NOPE-1"));
        t->reject();
    });
    w.btnSablon->click();
    EXPECT_EQ(w.templateTicket().FRSZ, QStringLiteral("XYZ-987"));
    // The dialog's plate field shows the stored plate again rather than the cancelled text.
    EXPECT_EQ(w.templateWindow()->emjfrsz->text(), QStringLiteral("XYZ-987"));
    EXPECT_EQ(document(kRemoteTemplateDocument), stored);
}

// Tab visits the buttons and the log in reading order.
TEST_F(AutoWindowTest, TabFollowsTheReadingOrder) {
    openSite();
    TFAuto& w = openWindow(true);
    EXPECT_TRUE(test::TabOrderIs(&w, {"btnstartstop", "btnRemoteControll", "MLog", "btnVissza", "btnSablon"}));
}

} // namespace

namespace {

// prg.tavvezerles=1 offers remote control; the list is switched to closed tickets first, so the
// test can see that opening the window switches it back to open ones.
TEST_F(AutoWindowTest, MainWindowOpensItOnTheOpenTickets) {
    open({{"prg.tavvezerles", "1"}});
    show();
    window->btnmainview->click();
    window->rgtipusButtons->button(ClosedList)->setChecked(true);
    window->list->btnfilterClick();
    ASSERT_TRUE(window->btnAuto->isVisible());
    bool opened = false;
    onNextDialog([&](QDialog* d) {
        auto* w = qobject_cast<TFAuto*>(d);
        ASSERT_NE(w, nullptr);
        opened = true;
        EXPECT_EQ(window->list->listState(), OpenList);
        EXPECT_TRUE(w->btnRemoteControll->isVisible());
        // Closing with btnVissza ends the dialog, so the click on btnAuto returns.
        w->btnVissza->click();
    });
    window->btnAuto->click();
    EXPECT_TRUE(opened);
    // failures gathers problems reported while the dialog ran; it must be empty.
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

} // namespace
