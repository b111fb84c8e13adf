// The ticket window on a real site: look-ups, a known vehicle, movement types, typed weights, saving and
// its failures, the remark list, the restricted modes, and the whole road from Insert to the open list with
// the gross weight read from the indicator emulator on a pseudo-terminal.
#include "../../integration/scale/emulator_fixture.h"
#include "../mainwindow/main_window_fixture.h"
#include "config/delphi_format.h"
#include "keyboard_driving.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/browse_sources.h"
#include "support/keyboard_walk.h"
#include "support/window_checks.h"
#include "ui/app/app_style.h"
#include "ui/masterdata/table_browser.h"
#include "ui/weighing/remark_box.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/list_filter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace merleg;

namespace {

using test::key;
using test::RejectAtEnd;
using test::type;

// Exercises the ticket window Tfmjegy on a real site database, mostly by driving the keyboard as
// an operator would. openSite opens the site with the drying setting switched on unless the caller
// sets it. It then creates the look-up sources and the fixed master data the tests rely on: two
// partners, the articles Búza and Árpa, the movement types BESZ and KIAD, and the vehicle ABC-123
// with a stored tare of 14000. openWindow builds a window from context(), whose status callback
// gathers texts into statusTexts, loads a ticket and waits until it is active. pick and
// ticketCount are the shared steps for filling a look-up and for counting stored tickets. Some
// tests end by driving the main window with the indicator emulator, handing the modal ticket
// window to an onNextDialog handler.
class TicketWindowTest : public test::MainWindowTest {
protected:
    void openSite(const QMap<QString, QString>& params = {}) {
        // A copy is taken so a caller's own value for prg.termenyszaritas wins and only a missing
        // one is filled with 1.
        QMap<QString, QString> p = params;
        if (!p.contains("prg.termenyszaritas"))
            p.insert("prg.termenyszaritas", "1");
        open(p);
        browse = std::make_unique<BrowseSources>(data->dbmerleg());
        gabona = partner("Gabona Kft");
        fuvar = partner("Fuvar Bt");
        // Búza gets a base moisture of 14; the moisture warning test depends on that value.
        buza = static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                                 "INSERT INTO TCIKK (CIKKNEV, MEGYS, VIZ, VIZFAKTOR, AKTIV) VALUES "
                                                 "('Búza', 't', 14, 0, 1) RETURNING CIKKID",
                                                 "CIKKID", true));
        article("Árpa");
        besz = moveType("BESZ", "B", true, false, false, false);
        kiad = moveType("KIAD", "K", false, false, false, false);
        // The vehicle stores partner, carrier, a tare of 14000 and its time, which a typed plate
        // later brings into the ticket.
        gk = static_cast<int>(ExecSqlReturning(
            data->mkSQL(),
            QString("INSERT INTO TGK (FRSZ, PARTNER, FUVAR, DTARA, DTARAIDO, AKTIV) VALUES ('ABC-123', %1, %2, 14000, "
                    "'2024-05-10 07:00:00', 1) RETURNING GKID")
                .arg(gabona)
                .arg(fuvar),
            "GKID", true));
    }
    int moveType(const QString& name, const QString& tipus, bool szarit, bool db, bool kontener, bool kalo,
                 const QString& def = QString()) {
        // The four flags are formatted by arg as numbers, so true and false go into the SQL as 1
        // and 0; the name fills both ROVIDNEV and HOSSZUNEV.
        return static_cast<int>(ExecSqlReturning(
            data->mkSQL(),
            QString("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, DEF, AKTIV) VALUES "
                    "(%1, %1, %2, %3, %4, %5, %6, %7, 1) RETURNING MNEMID")
                .arg(QuoteText(name), QuoteText(tipus))
                .arg(szarit)
                .arg(db)
                .arg(kontener)
                .arg(kalo)
                .arg(QuoteText(def)),
            "MNEMID", true));
    }
    TicketWindowContext context() {
        TicketWindowContext c = ticketWindowContext(browse.get());
        // Each status text the window reports is appended to statusTexts rather than shown.
        c.status = [this](const QString& text) { statusTexts << text; };
        return c;
    }
    std::unique_ptr<Tfmjegy> openWindow(int id = 0, int mode = Tfmjegy::Normal) {
        auto w = std::make_unique<Tfmjegy>(context());
        // The mode must be set before SetMjegy loads the ticket.
        w->setMode(mode);
        w->SetMjegy(id);
        w->show();
        w->activateWindow();
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types into a look-up as the operator does and leaves it with Enter.
    void pick(Tfmjegy&, QLineEdit* field, const QString& text) {
        // selectAll makes the typed text replace whatever the field held.
        field->setFocus();
        field->selectAll();
        type(field, text);
        key(field, Qt::Key_Return);
    }
    int ticketCount() {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT COUNT(*) FROM TMERLEG");
        st.next();
        const int n = static_cast<int>(st.integer(0));
        st.close();
        // The commit closes the read's transaction, as the other direct reads in these tests do.
        data->dbmerleg().defaultTransaction().commit();
        return n;
    }

    std::unique_ptr<BrowseSources> browse;
    // Identifiers filled in by openSite; they stay 0 until it runs.
    int gabona = 0, fuvar = 0, buza = 0, besz = 0, kiad = 0, gk = 0;
    QStringList statusTexts;
};

TEST_F(TicketWindowTest, AKnownPlateBringsPartnerCarrierAndStoredTareWithoutAsking) {
    openSite();
    auto w = openWindow();
    EXPECT_EQ(QApplication::focusWidget(), w->emjcikk);
    w->emjfrsz->setFocus();
    EXPECT_EQ(w->mjnotebook->currentWidget(), w->pgtable);
    EXPECT_EQ(w->grlnev->text(), Message("fmjegy.grgk"));
    type(w->emjfrsz, "abc-123");
    EXPECT_EQ(w->emjfrsz->text(), "ABC-123"); // plates are upper case
    EXPECT_EQ(w->lmjxfrsz->text(), "ABC-123");
    // Enter on a plate that matches one vehicle moves focus on to the movement type.
    key(w->emjfrsz, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->emjmnem);
    EXPECT_EQ(w->emjpartner->text(), "Gabona Kft");
    EXPECT_EQ(w->emjfuvar->text(), "Fuvar Bt");
    EXPECT_EQ(w->ticket().PARTNER, gabona);
    EXPECT_EQ(w->ticket().FUVAR, fuvar);
    EXPECT_EQ(w->emjtara->text(), "14000");
    EXPECT_EQ(w->lmjtaraido->text(), "2024-05-10 07:00:00");
    // The vehicle's tare is taken without a question, because the new ticket has no tare of its
    // own.
    EXPECT_TRUE(asker.captions.isEmpty());
}

TEST_F(TicketWindowTest, AStoredTareDifferentFromTheTicketsIsTakenOnlyWhenTheOperatorSaysSo) {
    openSite();
    // Answer 1 takes the vehicle's stored 14000 and its time; answer 2 keeps the ticket's own
    // 13980.
    for (int answer : {1, 2}) {
        const int id = ticket(test::T("", "B", 0, 0, clock.now()));
        ExecSql(data->mkSQL(),
                "UPDATE TMERLEG SET TARA=13980, TARAIDO='2024-05-15 09:00:00' WHERE MERLEGID=" + QString::number(id),
                true);
        auto w = openWindow(id);
        asker.answer(answer);
        pick(*w, w->emjfrsz, "ABC-123");
        // The asker keeps every caption across the loop, so one question after the first window
        // and two after the second means exactly one per window.
        ASSERT_EQ(asker.captions.size(), answer); // one question per window
        EXPECT_EQ(asker.captions.last(), Message("fmjegy.taramodositas.cim"));
        EXPECT_TRUE(asker.texts.last().contains("13")) << asker.texts.last().toStdString();
        // The first button is the default and the second answers Escape.
        EXPECT_EQ(asker.lastDefault, 1);
        EXPECT_EQ(asker.lastEscape, 2);
        EXPECT_EQ(w->emjtara->text(), answer == 1 ? "14000" : "13980");
        EXPECT_EQ(w->lmjtaraido->text(), answer == 1 ? "2024-05-10 07:00:00" : "2024-05-15 09:00:00");
        w->reject();
    }
}

TEST_F(TicketWindowTest, LookupsTurnRedWithoutASingleMatchAndForgetWhatMatchesNothing) {
    openSite();
    partner("Gabona Zrt");
    auto w = openWindow();
    w->emjpartner->setFocus();
    type(w->emjpartner, "gab");
    // "gab" matches both Gabona Kft and Gabona Zrt, so the field is marked invalid and no partner
    // is set.
    EXPECT_EQ(w->grgr->model()->rowCount(), 2);
    EXPECT_TRUE(w->emjpartner->property("invalid").toBool());
    EXPECT_EQ(w->ticket().PARTNER, 0);
    // The letters are appended, making "gabona k", which matches Kft alone.
    type(w->emjpartner, "ona k");
    EXPECT_FALSE(w->emjpartner->property("invalid").toBool());
    EXPECT_EQ(w->ticket().PARTNER, gabona);
    EXPECT_EQ(w->lmjxpartner->text(), "Gabona Kft");
    key(w->emjpartner, Qt::Key_Tab);
    EXPECT_EQ(w->emjpartner->text(), "Gabona Kft"); // the row's own spelling
    // Leaving the field clears the helper label that echoed the single match.
    EXPECT_TRUE(w->lmjxpartner->text().isEmpty());

    pick(*w, w->emjcikk, "zab");
    // Enter after text that matches no article empties the field and leaves CIKK at 0.
    EXPECT_TRUE(w->emjcikk->text().isEmpty());
    EXPECT_EQ(w->ticket().CIKK, 0);
    // A free plate stays as typed.
    pick(*w, w->emjfrsz, "xyz-999");
    EXPECT_EQ(w->emjfrsz->text(), "XYZ-999");
    // A plate without a vehicle row changes nothing else on the ticket.
    EXPECT_EQ(w->ticket().PARTNER, gabona);

    // Arrows choose among several rows and Enter takes the chosen one.
    w->emjpartner->setFocus();
    w->emjpartner->selectAll();
    type(w->emjpartner, "gab");
    // With "gab" matching two partners, Down moves from Gabona Kft to Gabona Zrt.
    key(w->emjpartner, Qt::Key_Down);
    key(w->emjpartner, Qt::Key_Return);
    EXPECT_EQ(w->emjpartner->text(), "Gabona Zrt");
    EXPECT_NE(w->ticket().PARTNER, gabona);
}

TEST_F(TicketWindowTest, MovementTypesShowTheirFieldsAndTheLayoutClosesUp) {
    openSite();
    // Each row gives a movement type's four flags and the visibility expected for the piece,
    // per-piece, deduction and quality fields.
    const struct {
        const char* name;
        bool szarit, db, kontener, kalo;
        bool pieces, perPiece, deduction, deductionReadOnly, quality;
    } rows[] = {
        {"SIMA", false, false, false, false, false, false, false, false, false},
        {"SZARIT", true, false, false, false, false, false, false, false, true},
        {"KONT", false, true, true, false, true, false, true, false, false},
        {"KALO", false, true, false, true, true, true, true, true, false},
    };
    // Height of the first row's plain layout; 0 means not measured yet.
    int plainHeight = 0;
    for (const auto& r : rows) {
        // Each type is inserted before its window opens, so that window's look-up can find it.
        moveType(r.name, "B", r.szarit, r.db, r.kontener, r.kalo);
        auto w = openWindow();
        pick(*w, w->emjmnem, r.name);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(w->ticket().MNEMTIPUS, "B");
        EXPECT_EQ(!w->emjdb->isHidden(), r.pieces);
        EXPECT_EQ(!w->lmegys->isHidden(), r.pieces);
        EXPECT_EQ(!w->emjkalo->isHidden(), r.perPiece);
        EXPECT_EQ(!w->emjlevonas->isHidden(), r.deduction);
        EXPECT_EQ(w->emjlevonas->isReadOnly(), r.deductionReadOnly);
        for (QWidget* q : {static_cast<QWidget*>(w->emjszemet), static_cast<QWidget*>(w->emjviz),
                           static_cast<QWidget*>(w->lmjvesztesegertek), static_cast<QWidget*>(w->lmjtisztaertek)})
            EXPECT_EQ(!q->isHidden(), r.quality) << q->objectName().toStdString();
        // The panel's size hint is measured, so hidden rows must not keep their space.
        const int height = w->pnldata->sizeHint().height();
        if (!plainHeight) {
            plainHeight = height;
        } else if (r.quality) {
            EXPECT_GE(height - plainHeight, 4 * 18); // four rows more, and no gaps where rows are hidden
        }
        w->reject();
    }
}

TEST_F(TicketWindowTest, PiecesTimesWeightPerPieceIsTheDeductionAndSurvivesReopening) {
    openSite();
    moveType("ZSAK", "B", false, true, false, true);
    auto w = openWindow();
    pick(*w, w->emjmnem, "ZSAK");
    // Ticking manual gross makes the gross field editable.
    w->chkmanbtto->click();
    w->emjbtto->setText("5000");
    w->emjdb->setText("3");
    // The decimal comma is typed, as the operator writes it.
    w->emjkalo->setText("33,5");
    // Worked example: 3 pieces times 33,5 is 100.5, which rounds to 100, and the net is 5000 less
    // 100, which is 4900.
    EXPECT_EQ(w->emjlevonas->text(), "100"); // 100.5 to the even neighbour
    EXPECT_TRUE(w->lmjnettoertek->text().startsWith("4")) << w->lmjnettoertek->text().toStdString();
    ASSERT_TRUE(w->btnmjsaveClick());
    const int id = w->savedId();
    EXPECT_EQ(column(id, "LEVONAS").toInt(), 100);
    EXPECT_EQ(column(id, "NETTO").toInt(), 4900);
    auto again = openWindow(id);
    EXPECT_EQ(again->emjlevonas->text(), "100");
    // Saving the reopened ticket again must leave the stored deduction at 100.
    ASSERT_TRUE(again->btnmjsaveClick());
    EXPECT_EQ(column(id, "LEVONAS").toInt(), 100);
}

TEST_F(TicketWindowTest, ExtraFieldsFollowTheMovementTypeAndAreSavedInDef) {
    openSite();
    ExecSql(data->mkSQL(), "INSERT INTO TKOD (TABLA, NEV, AKTIV) VALUES ('kod', 'Raktár 1', 1)", true);
    // The type's DEF switches ekaer, kod and zsak on and minta off, so minta is hidden and
    // disabled once the type is chosen.
    moveType("EXTRA", "B", false, false, false, false, "ekaer=1|minta=0|kod=1|zsak=1|");
    std::vector<Tmezodef> fields = {ParseExtraFieldDef("ekaer|EKÁER szám|S|30||"),
                                    ParseExtraFieldDef("minta|Minta|V|10|A,B,C|"),
                                    ParseExtraFieldDef("kod|Raktár|L|20||"), ParseExtraFieldDef("zsak|Zsák|N|6||")};
    TicketWindowContext c = context();
    c.fields = fields;
    Tfmjegy w(c);
    w.SetMjegy(0);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.extraControls().size(), 4u);
    auto* ekaer = w.findChild<QLineEdit*>("xmjekaer");
    auto* minta = w.findChild<QComboBox*>("xmjminta");
    auto* kod = w.findChild<QLineEdit*>("xmjkod");
    ASSERT_TRUE(ekaer && minta && kod);
    // The three listed values A, B and C come after an empty first choice.
    EXPECT_EQ(minta->count(), 4); // an empty choice and the three values
    for (QWidget* q : {static_cast<QWidget*>(ekaer), static_cast<QWidget*>(minta), static_cast<QWidget*>(kod)})
        EXPECT_TRUE(q->isHidden()); // no movement type yet
    minta->setCurrentText("B");
    pick(w, w.emjmnem, "EXTRA");
    EXPECT_FALSE(ekaer->isHidden());
    EXPECT_TRUE(ekaer->isEnabled());
    EXPECT_TRUE(minta->isHidden());
    EXPECT_FALSE(minta->isEnabled());
    EXPECT_FALSE(kod->isHidden());
    pick(w, ekaer, "E-77");
    // A numeric field takes digits only, up to its length.
    auto* zsak = w.findChild<QLineEdit*>("xmjzsak");
    ASSERT_NE(zsak, nullptr);
    zsak->setFocus();
    type(zsak, "12a34567");
    // The letter is dropped and the digits stop at the field's length of six.
    EXPECT_EQ(zsak->text(), "123456");
    kod->setFocus();
    EXPECT_EQ(w.grlnev->text(), "Raktár");
    type(kod, "rak");
    // Only the one TKOD row, Raktár 1, matches "rak".
    EXPECT_EQ(w.grgr->model()->rowCount(), 1);
    key(kod, Qt::Key_Return);
    EXPECT_EQ(kod->text(), "Raktár 1");
    ASSERT_TRUE(w.btnmjsaveClick());
    // The values are stored as name=value pairs in the order the fields were defined, each ended
    // by a bar.
    EXPECT_EQ(column(w.savedId(), "DEF").toString(), "ekaer=E-77|minta=B|kod=Raktár 1|zsak=123456|");

    // Reopened, the values come back and an untouched code keeps its value when the field is passed.
    Tfmjegy again(c);
    again.SetMjegy(w.savedId());
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    auto* kod2 = again.findChild<QLineEdit*>("xmjkod");
    EXPECT_EQ(kod2->text(), "Raktár 1");
    kod2->setFocus();
    // Tab without typing must not clear or replace the loaded code.
    key(kod2, Qt::Key_Tab);
    EXPECT_EQ(kod2->text(), "Raktár 1");
    EXPECT_EQ(again.findChild<QComboBox*>("xmjminta")->currentText(), "B");
}

TEST_F(TicketWindowTest, F2OnANewTicketInsertsOneOpenRowAndEscapeWritesNothing) {
    openSite();
    {
        auto w = openWindow();
        pick(*w, w->emjpartner, "Gabona");
        // Escape is sent to whichever control holds focus; the window closes and nothing is
        // inserted.
        key(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->saveRequested());
        EXPECT_EQ(ticketCount(), 0);
    }
    auto w = openWindow();
    pick(*w, w->emjpartner, "Gabona");
    pick(*w, w->emjfrsz, "ABC-123");
    // F2 saves the ticket and closes the window.
    key(w.get(), Qt::Key_F2);
    EXPECT_TRUE(w->saveRequested());
    EXPECT_FALSE(w->isVisible());
    ASSERT_GT(w->savedId(), 0);
    EXPECT_EQ(ticketCount(), 1);
    EXPECT_EQ(column(w->savedId(), "PARTNER").toInt(), gabona);
    // The tare and its time come from the vehicle matched by the plate.
    EXPECT_EQ(column(w->savedId(), "TARA").toInt(), 14000);
    // An empty FLAG marks the ticket as open.
    EXPECT_EQ(column(w->savedId(), "FLAG").toString(), "");
    EXPECT_FALSE(column(w->savedId(), "CRIDO").isNull());
    EXPECT_EQ(column(w->savedId(), "TARAIDO").toDateTime(), QDateTime(QDate(2024, 5, 10), QTime(7, 0)));
}

TEST_F(TicketWindowTest, WithoutDryingTheQualityValuesAreSavedAsZero) {
    openSite();
    auto w = openWindow();
    pick(*w, w->emjmnem, "BESZ");
    pick(*w, w->emjcikk, "Búza");
    w->chkmanbtto->click();
    w->emjbtto->setText("30000");
    w->chkmantara->click();
    w->emjtara->setText("10000");
    // Rubbish 2 and moisture 18 under drying; the test shows rubbish taken as 2 percent of the
    // net.
    pick(*w, w->emjszemet, "2");
    pick(*w, w->emjviz, "18");
    EXPECT_EQ(w->ticket().SZARITALG, 1);
    // Worked example: the net of 30000 less 10000 is 20000; less 2 percent rubbish (400) it is
    // 19600; the moisture deduction then brings it to 18688.
    EXPECT_EQ(w->lmjtisztaertek->text(), FormatThousands(18688) + " kg");
    // KIAD has no drying, so the quality fields hide and are saved as zero.
    pick(*w, w->emjmnem, "KIAD");
    EXPECT_TRUE(w->emjviz->isHidden());
    ASSERT_TRUE(w->btnmjsaveClick());
    EXPECT_EQ(column(w->savedId(), "SZEMET").toDouble(), 0.0);
    EXPECT_EQ(column(w->savedId(), "VIZ").toDouble(), 0.0);
    EXPECT_EQ(column(w->savedId(), "MNEMTIPUS").toString(), "K");
    // A typed gross is marked KEZIBTTO 1 and has no BTTOIDO, since it was not weighed.
    EXPECT_EQ(column(w->savedId(), "KEZIBTTO").toInt(), 1);
    EXPECT_TRUE(column(w->savedId(), "BTTOIDO").isNull());
}

TEST_F(TicketWindowTest, TheMoistureCaptionWarnsBelowTheArticlesBaseMoisture) {
    openSite();
    auto w = openWindow();
    pick(*w, w->emjmnem, "BESZ");
    pick(*w, w->emjcikk, "Búza");
    // Only 12, below Búza's base of 14, warns; 14, 16 and 0 do not.
    for (const auto& [moisture, warn] : {std::pair{"12", true}, {"14", false}, {"0", false}, {"16", false}}) {
        pick(*w, w->emjviz, moisture);
        EXPECT_EQ(w->lmjviz->property("warning").toBool(), warn) << moisture;
    }
}

TEST_F(TicketWindowTest, ATypedWeightThatIsNoWeightIsRefusedWithAMessage) {
    openSite();
    auto w = openWindow();
    w->chkmanbtto->click();
    EXPECT_EQ(w->lmjbttoido->text(), Message("keziadatrogzites"));
    EXPECT_FALSE(w->emjbtto->isReadOnly());
    // These are a negative value, text, a value of seven digits and a fraction; "999 999" below is
    // accepted, so six digits with a space are allowed.
    for (const char* bad : {"-5", "abc", "1000000", "12.5"}) {
        w->emjbtto->setText(bad);
        EXPECT_FALSE(w->btnmjsaveClick()) << bad;
        EXPECT_TRUE(w->isVisible());
        ASSERT_FALSE(asker.texts.isEmpty());
        // Each refusal message quotes the rejected text.
        EXPECT_TRUE(asker.texts.last().contains(bad)) << asker.texts.last().toStdString();
    }
    EXPECT_EQ(ticketCount(), 0);
    // Leaving the field says it at once.
    const int asked = asker.texts.size();
    w->emjbtto->setFocus();
    w->emjbtto->setText("-1");
    key(w->emjbtto, Qt::Key_Tab);
    EXPECT_EQ(asker.texts.size(), asked + 1);
    // After the message, focus stays in the weight field.
    EXPECT_EQ(QApplication::focusWidget(), w->emjbtto);
    w->emjbtto->setText("999 999");
    ASSERT_TRUE(w->btnmjsaveClick());
    EXPECT_EQ(column(w->savedId(), "BTTO").toInt(), 999999);
}

TEST_F(TicketWindowTest, ASaveTheDatabaseRefusesKeepsTheWindowAndWhatWasTypedAndCanBeRetried) {
    openSite();
    // This check constraint makes the database refuse a gross of 60000 while accepting 40000.
    data->dbmerleg().executeImmediate(
        "ALTER TABLE TMERLEG ADD CONSTRAINT CHK_TEST_BTTO CHECK (BTTO IS NULL OR BTTO < 50000)");
    auto w = openWindow();
    pick(*w, w->emjpartner, "Gabona");
    w->chkmanbtto->click();
    w->emjbtto->setText("60000");
    w->emjmegj->setText("első mérés");
    EXPECT_FALSE(w->btnmjsaveClick());
    // The failed insert reports exactly one failure, naming the constraint.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.last().contains("CHK_TEST_BTTO")) << failures.last().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->saveRequested());
    // The partner picked and the remark typed survive the refused save.
    EXPECT_EQ(w->emjpartner->text(), "Gabona Kft");
    EXPECT_EQ(w->emjmegj->text(), "első mérés");
    EXPECT_EQ(ticketCount(), 0);

    // A character the database's code page cannot hold is refused the same way.
    w->emjbtto->setText("40000");
    w->emjmegj->setText("中文");
    EXPECT_FALSE(w->btnmjsaveClick());
    EXPECT_EQ(failures.size(), 2);
    EXPECT_EQ(ticketCount(), 0);

    w->emjmegj->setText("első mérés");
    // A retry with acceptable values inserts a single row.
    ASSERT_TRUE(w->btnmjsaveClick());
    EXPECT_EQ(ticketCount(), 1);
    EXPECT_EQ(column(w->savedId(), "BTTO").toInt(), 40000);
    EXPECT_EQ(column(w->savedId(), "MEGJ").toString(), "első mérés");
}

TEST_F(TicketWindowTest, AClosedTicketIsShownWithItsNumberAndOnlyViewed) {
    openSite();
    const int id = ticket(test::T("C", "B", 1000, 1000, clock.now(), clock.now()));
    auto w = openWindow(id, Tfmjegy::ViewOnly);
    EXPECT_EQ(w->lblmerlegid->text(), "24/0001 " + Message("flag_C"));
    EXPECT_FALSE(w->pnldata->isEnabled());
    EXPECT_TRUE(w->btnmjsave->isHidden());
    EXPECT_TRUE(w->btnbtto->isHidden());
    // A view-only window opens on the pgmeres page instead of the look-up table.
    EXPECT_EQ(w->mjnotebook->currentWidget(), w->pgmeres);
    // F2 does not save in view-only mode.
    key(w.get(), Qt::Key_F2);
    EXPECT_FALSE(w->saveRequested());

    // NoWeighing allows editing of the data but keeps the gross read-only and hides the weighing
    // button.
    auto corrected = openWindow(id, Tfmjegy::NoWeighing);
    EXPECT_TRUE(corrected->pnldata->isEnabled());
    EXPECT_TRUE(corrected->btnbtto->isHidden());
    EXPECT_FALSE(corrected->chkmanbtto->isEnabled());
    EXPECT_TRUE(corrected->emjbtto->isReadOnly());
    pick(*corrected, corrected->emjpartner, "Fuvar");
    ASSERT_TRUE(corrected->btnmjsaveClick());
    EXPECT_EQ(column(id, "PARTNER").toInt(), fuvar);
    // Correcting the partner leaves FLAG and MSRSZ of the closed ticket as they were.
    EXPECT_EQ(column(id, "FLAG").toString(), "C");
    EXPECT_EQ(column(id, "MSRSZ").toInt(), 1);

    auto open = openWindow(ticket(test::T("", "B", 0, 0, clock.now())));
    EXPECT_EQ(open->lblmerlegid->text(), Message("flag_lezaratlan"));
}

TEST_F(TicketWindowTest, TheRemarkListIsEditedInItsPanelAndStoredForTheSite) {
    openSite();
    // The stored list holds two lines separated by CR LF; the site parameter holds the same two
    // joined by a bar.
    ExecSql(data->mkSQL(),
            "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES ('merlegmegj.txt', 'száraz' || "
            "ASCII_CHAR(13) || ASCII_CHAR(10) || 'nedves')",
            true);
    data->params().setFileEntry("merlegmegj", "száraz|nedves");
    auto w = openWindow();
    RemarkBox* box = w->emjmegj;
    EXPECT_EQ(box->combo()->count(), 2);
    box->showPanel();
    EXPECT_TRUE(box->panelVisible());
    box->setText("dohos");
    box->addCurrent();
    box->entries()->setCurrentRow(0);
    // "száraz" moves down one place, below "nedves".
    box->moveSelected(1);
    EXPECT_EQ(box->list().items(), QStringList({"nedves", "száraz", "dohos"}));
    box->entries()->setCurrentRow(2);
    // Taking the selected entry puts it in the field and closes the unpinned panel.
    box->takeSelected();
    EXPECT_EQ(box->text(), "dohos");
    EXPECT_FALSE(box->panelVisible());
    ASSERT_TRUE(w->btnmjsaveClick());
    // Saving writes the edited list both to the TFILE row and to the site parameter.
    EXPECT_EQ(ReadFileLines(data->mkSQL(), "merlegmegj.txt"), QStringList({"nedves", "száraz", "dohos"}));
    EXPECT_EQ(data->params().fileEntry("merlegmegj"), "nedves|száraz|dohos");
    EXPECT_EQ(column(w->savedId(), "MEGJ").toString(), "dohos");

    // A pinned panel stays open while entries are taken.
    auto again = openWindow();
    EXPECT_EQ(again->emjmegj->combo()->count(), 3);
    again->emjmegj->showPanel();
    // The pin keeps the panel open after an entry is taken.
    again->emjmegj->btnpin->click();
    again->emjmegj->entries()->setCurrentRow(1);
    again->emjmegj->takeSelected();
    EXPECT_TRUE(again->emjmegj->panelVisible());
    EXPECT_EQ(again->emjmegj->text(), "száraz");
    again->emjmegj->hidePanel();
    ASSERT_TRUE(again->btnmjsaveClick());
    EXPECT_EQ(data->params().fileEntry("merlegmegj"), "nedves|száraz|dohos"); // unchanged list, not written
}

TEST_F(TicketWindowTest, ARoadFreightDeclarationFillsTheTicketAndIsMarkedWithItWhenSaved) {
    openSite();
    // The declaration carries plate, trailer, article, carrier and buyer, and MERLEG 0 for no
    // ticket yet.
    const int ekaerId = static_cast<int>(ExecSqlReturning(
        data->mkSQL(),
        QString("INSERT INTO TEKAER (EKAER, FRSZ, POT, STAT, CIKK, FUVAROZO, VEVO, MERLEG) VALUES ('E2024X1', "
                "'ABC-123', 'XYZ-987', 'B', %1, %2, %3, 0) RETURNING EKAERID")
            .arg(buza)
            .arg(fuvar)
            .arg(gabona),
        "EKAERID", true));
    TicketWindowContext c = context();
    c.ekaer = true;
    c.fields = {ParseExtraFieldDef("ekaer|EKÁER szám|S|30||")};
    Tfmjegy w(c);
    w.SetMjegy(0);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.btnEkaer->isHidden());
    // btnEkaerClick opens the browser as a modal dialog, so the handler picks the first row while
    // it is open.
    onNextDialog([&](QDialog* dialog) {
        auto* browser = qobject_cast<Tftblview*>(dialog);
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->btnuj->isHidden()); // declarations are not edited here
        browser->grdview->selectRow(0);
        browser->pick();
    });
    w.btnEkaerClick();
    // Plate and trailer are joined by a space into one plate text.
    EXPECT_EQ(w.emjfrsz->text(), "ABC-123 XYZ-987");
    EXPECT_EQ(w.emjcikk->text(), "Búza");
    EXPECT_EQ(w.emjpartner->text(), "Gabona Kft");
    EXPECT_EQ(w.emjfuvar->text(), "Fuvar Bt");
    EXPECT_EQ(w.findChild<QLineEdit*>("xmjekaer")->text(), "E2024X1");
    EXPECT_EQ(w.focusWidget(), w.emjmnem);
    ASSERT_TRUE(w.btnmjsaveClick());
    EXPECT_EQ(column(w.savedId(), "CIKK").toInt(), buza);
    EXPECT_EQ(column(w.savedId(), "FRSZ").toString(), "ABC-123 XYZ-987");
    fb::Statement st(data->dbmerleg());
    st.execute("SELECT MERLEG FROM TEKAER WHERE EKAERID=" + QString::number(ekaerId));
    ASSERT_TRUE(st.next());
    // Saving writes the new ticket's identifier into the declaration's MERLEG.
    EXPECT_EQ(st.integer(0), w.savedId());
    st.close();
}

TEST_F(TicketWindowTest, TheWholeRoadFromInsertToTheOpenListWithTheGrossFromTheIndicator) {
    QTemporaryDir dir;
    const QString link = dir.filePath("tty-" + QFileInfo(dir.path()).fileName());
    site.setSetting("merleg", "type", "RINSTRUM");
    site.setSetting("merleg", "auto", "0");
    site.setSetting("merleg", "time", "1000");
    site.setSetting("merleg", "com", link);
    // The list shows today's tickets, and a saved ticket is created at the server's now.
    clock.setNow(QDateTime(QDate::currentDate(), QTime(9, 30)));
    const QString weighedAt = QDate::currentDate().toString("yyyy-MM-dd") + " 09:30:00";
    openSite();
    test::EmulatorProcess emulator(link, {"--type", "RINSTRUM", "--auto", "0", "stable 24000"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    auto scale = std::make_unique<Tserial>(Clock::system(), std::make_unique<QtSerialPort>(), site.folder());
    window = std::make_unique<Tfmerlegmain>(data.get(), scale.get(), clock);
    window->setAsker(&asker);
    ASSERT_TRUE(window->Prepare());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Waits until the scale has a valid reading from the emulator.
    ASSERT_TRUE(test::WaitUntil([&] { return scale->Valid(); }, 5000));

    // Set only at the end of the handler; an ASSERT that leaves early keeps it false, so the check
    // after keyClick fails.
    bool driven = false;
    onNextDialog([&](QDialog* dialog) {
        // The guard rejects the dialog however the handler ends, so the modal loop returns and the
        // test goes on.
        RejectAtEnd guard{dialog};
        auto* w = qobject_cast<Tfmjegy*>(dialog);
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Waits until the weight label shows the emulator's 24000.
        ASSERT_TRUE(test::WaitUntil([&] { return w->lmerleg->text().contains("24"); }, 5000))
            << w->lmerleg->text().toStdString();
        auto focused = [] { return QApplication::focusWidget(); };
        ASSERT_EQ(focused(), w->emjcikk);
        // Tab moves from the article to the plate field.
        key(focused(), Qt::Key_Tab);
        type(focused(), "ABC-123");
        key(focused(), Qt::Key_Return);
        EXPECT_EQ(w->emjpartner->text(), "Gabona Kft");
        EXPECT_EQ(w->emjfuvar->text(), "Fuvar Bt");
        ASSERT_EQ(focused(), w->emjmnem);
        type(focused(), "BESZ");
        key(focused(), Qt::Key_Return);
        // Three Backtabs lead from the field after the movement type back to the article.
        for (int i = 0; i < 3; ++i)
            key(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), w->emjcikk);
        type(focused(), "Bú");
        key(focused(), Qt::Key_Return);
        EXPECT_EQ(w->emjcikk->text(), "Búza");
        // Four Tabs lead from the article to the rubbish field.
        for (int i = 0; i < 4; ++i)
            key(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), w->emjszemet);
        type(focused(), "2");
        key(focused(), Qt::Key_Return);
        ASSERT_EQ(focused(), w->emjviz);
        type(focused(), "18");
        key(focused(), Qt::Key_Return);
        // Before the weighing the panel's layout already keeps room for the whole time beside the weight: a
        // window made as narrow as it may be (as a window manager does when the quality fields appear) would
        // otherwise cut the time at the panel's edge.
        QLayout* grid = w->pnldata->layout();
        for (QLabel* time : {w->lmjbttoido, w->lmjtaraido})
            EXPECT_GE(grid->itemAt(grid->indexOf(time))->minimumSize().width(),
                      time->fontMetrics().horizontalAdvance(weighedAt))
                << time->objectName().toStdString();
        // Ctrl+B takes the gross from the indicator.
        key(focused(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(w->emjbtto->text(), "24000");
        EXPECT_EQ(w->lmjbttoido->text(), weighedAt);
        // 9344 is the clean weight traced in the list checks below.
        EXPECT_EQ(w->lmjtisztaertek->text(), FormatThousands(9344) + " kg");
        key(focused(), Qt::Key_F2);
        driven = true;
    });
    // The Insert key opens the ticket window modally; keyClick returns only after the handler has
    // closed it.
    QTest::keyClick(window.get(), Qt::Key_Insert);
    ASSERT_TRUE(driven);
    const int id = window->lastTicketId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(window->currentPage(), "mview");
    EXPECT_EQ(window->rgtipusButtons->checkedId(), OpenList);
    EXPECT_EQ(list().currentTicket(), id);
    auto& model = data->queries().list();
    const int row = list().rowCount() - 1;
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.value(row, "MERLEGID").toInt(), id);
    EXPECT_EQ(model.value(row, "FRSZ").toString(), "ABC-123");
    EXPECT_EQ(model.value(row, "BTTO").toInt(), 24000);
    EXPECT_EQ(model.value(row, "TARA").toInt(), 14000);
    // Worked example: 24000 less 14000 is 10000 net; rubbish is 2 percent (200), the moisture
    // deduction is 456, and 10000 - 200 - 456 = 9344.
    EXPECT_EQ(model.value(row, "NETTO").toInt(), 10000);
    EXPECT_EQ(model.value(row, "ROSTA").toInt(), 200);
    EXPECT_EQ(model.value(row, "VIZELVONAS").toInt(), 456);
    EXPECT_EQ(model.value(row, "TISZTA").toInt(), 9344);
    EXPECT_EQ(model.value(row, "SZARITALG").toInt(), 1);
    EXPECT_EQ(model.value(row, "CIKK").toInt(), buza);
    EXPECT_EQ(model.value(row, "MNEM").toInt(), besz);
    EXPECT_EQ(model.value(row, "PARTNER").toInt(), gabona);
    EXPECT_EQ(model.value(row, "FUVAR").toInt(), fuvar);
    // The main window reads the scale again.
    EXPECT_TRUE(scale->PortOpen());

    // Weighing again over an existing gross asks first; "Mégsem" keeps it.
    onNextDialog([&](QDialog* dialog) {
        RejectAtEnd guard{dialog};
        auto* w = qobject_cast<Tfmjegy*>(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->emjbtto->text(), "24000");
        // Answer 2 keeps the existing gross.
        asker.answer(2);
        w->btnbttoClick();
        EXPECT_EQ(asker.captions.last(), Message("merlegeles"));
        EXPECT_EQ(asker.texts.last(), Message("marmertelbtto"));
        EXPECT_EQ(w->lmjbttoido->text(), weighedAt);
    });
    // The action opens the ticket window again; the handler expects it to show the gross of 24000
    // already saved.
    window->acviewjav->trigger();
    // The window goes before the scale, whose raw pointer it holds.
    window.reset();
    scale.reset();
}

TEST_F(TicketWindowTest, TabWalksANewAnOpenAndAClosedTicketInReadingOrder) {
    openSite();
    // An open ticket with a gross and drying, so its quality fields join the tab order.
    const int open = ticket(test::T("", "B", 40000, 0, clock.now()));
    ExecSql(data->mkSQL(),
            QString("UPDATE TMERLEG SET MNEM=%1, CIKK=%2, SZARITALG=1 WHERE MERLEGID=%3").arg(besz).arg(buza).arg(open),
            true);
    const int closed = ticket(test::T("C", "B", 1000, 1000, clock.now(), clock.now()));
    const QStringList lookups{"emjcikk", "emjfrsz", "emjmnem", "emjpartner", "emjfuvar"};
    // Without a scale the weighing buttons are hidden; the boxes of typed weights remain.
    const QStringList tail{"emjmegjcombo", "chkmanbtto", "chkmantara", "btnmjsave", "btnmjexit"};
    struct Case {
        const char* what;
        int id;
        int mode;
        QStringList order;
    };
    const Case cases[] = {
        {"new", 0, Tfmjegy::Normal, lookups + tail},
        {"open with drying", open, Tfmjegy::Normal, lookups + QStringList{"emjszemet", "emjviz"} + tail},
        {"closed, view only", closed, Tfmjegy::ViewOnly, {"btnmjexit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWindow(c.id, c.mode);
        // A view-only window has only the exit button in its tab order, so the walk starts there.
        QWidget* start = c.mode == Tfmjegy::ViewOnly ? static_cast<QWidget*>(w->btnmjexit) : w->emjcikk;
        EXPECT_TRUE(test::TabOrderIs(w.get(), c.order, start));
        // Every icon button says what it does.
        for (QToolButton* b : w->findChildren<QToolButton*>()) {
            // Buttons with an icon or with text of at most two characters must carry a tooltip.
            if (!b->icon().isNull() || b->text().size() <= 2) {
                EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
            }
        }
        w->reject();
    }
}

TEST_F(TicketWindowTest, TheLookUpGridMovesWithTheArrowsAndTabLeavesIt) {
    openSite();
    auto w = openWindow();
    w->emjcikk->setFocus();
    ASSERT_EQ(w->mjnotebook->currentWidget(), w->pgtable);
    // With tab key navigation off, Tab leaves the grid instead of moving between cells.
    EXPECT_FALSE(w->grgr->tabKeyNavigation());
    // Articles by name, the order shown on the column's title.
    auto* articles = static_cast<BrowseDataset*>(w->grgr->model());
    // Árpa comes before Búza, as sorted by CIKKNEV.
    EXPECT_EQ(articles->value(0, "CIKKNEV").toString(), "Árpa");
    EXPECT_EQ(articles->value(1, "CIKKNEV").toString(), "Búza");
    EXPECT_TRUE(w->grgr->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(w->grgr->horizontalHeader()->sortIndicatorSection(), articles->columnOf("CIKKNEV"));
    // A click puts the keyboard into the grid; Tab goes on to the next field instead of the next cell.
    w->btngratvesz->setChecked(false);
    // MouseFocusReason gives the grid focus as a click would.
    w->grgr->setFocus(Qt::MouseFocusReason);
    w->grgr->setCurrentIndex(w->grgr->model()->index(0, 0));
    QTest::keyClick(w->grgr, Qt::Key_Down);
    EXPECT_EQ(w->grgr->currentIndex().row(), 1);
    QTest::keyClick(w->grgr, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->grgr);
    w->reject();
}

TEST_F(TicketWindowTest, TheFocusMarkShowsOnTheWindowsOwnStyledControlsToo) {
    openSite();
    auto w = openWindow();
    for (QWidget* control : {static_cast<QWidget*>(w->emjcikk), static_cast<QWidget*>(w->emjmegj->combo()),
                             static_cast<QWidget*>(w->chkmanbtto), static_cast<QWidget*>(w->btnmjsave)}) {
        control->setFocus(Qt::TabFocusReason);
        // Each control must draw the focus accent colour after a tab focus change.
        EXPECT_TRUE(test::ShowsFocusMark(control, AccentColour::Focus)) << control->objectName().toStdString();
    }
    w->reject();
}

} // namespace

namespace {

// Another workstation's changes: rows it adds or deletes are seen by the next ticket window; a list read a
// moment ago from an unchanged table is kept, and one older than the window's limit is read again anyway.
TEST_F(TicketWindowTest, ALookUpIsReadAgainWhenAnotherWorkstationChangedItsTable) {
    openSite();
    // A second connection to the same database acts as the other workstation.
    fb::Connection peer;
    peer.open(data->dbmerleg().databaseName());
    fb::Statement sql(peer);
    // Returns the number of rows matched by the typed text without pressing Enter.
    auto matches = [](Tfmjegy& w, QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        type(field, text);
        return w.grgr->model()->rowCount();
    };
    // Each window gets a look-up age limit of its own; processEvents lets it show without waiting
    // for activation.
    auto windowWith = [&](std::chrono::milliseconds maxAge) {
        TicketWindowContext c = context();
        c.lookupMaxAge = maxAge;
        auto w = std::make_unique<Tfmjegy>(c);
        w->SetMjegy(0);
        w->show();
        QApplication::processEvents();
        return w;
    };
    const std::chrono::minutes kept(10);
    {
        auto w = windowWith(kept);
        EXPECT_EQ(matches(*w, w->emjpartner, "gab"), 1);
        // No plate matches "NEW-" yet; the first window reads the lists in their starting state.
        EXPECT_EQ(matches(*w, w->emjfrsz, "NEW-"), 0);
        w->reject();
    }
    // Rows added at the other workstation.
    const int zrt = static_cast<int>(
        ExecSqlReturning(sql, "INSERT INTO TPARTNER (PARTNERNEV, AKTIV) VALUES ('Gabona Zrt', 1) RETURNING PARTNERID",
                         "PARTNERID", true));
    ExecSql(sql, "INSERT INTO TGK (FRSZ, AKTIV) VALUES ('NEW-001', 1)", true);
    {
        auto w = windowWith(kept);
        // The rows added over the peer connection appear in the next window.
        EXPECT_EQ(matches(*w, w->emjpartner, "gab"), 2);
        EXPECT_EQ(matches(*w, w->emjfrsz, "NEW-"), 1);
        w->reject();
    }
    // A row deleted there.
    ExecSql(sql, "DELETE FROM TPARTNER WHERE PARTNERID=" + QString::number(zrt), true);
    {
        auto w = windowWith(kept);
        // After the delete, "gab" matches one partner again.
        EXPECT_EQ(matches(*w, w->emjpartner, "gab"), 1);
        w->reject();
    }
    // A renamed partner leaves the count and the highest identifier alone: a list read within the limit is
    // kept as it was, one older than the limit is read again.
    ExecSql(sql, "UPDATE TPARTNER SET PARTNERNEV='Gabona Kft Új' WHERE PARTNERID=" + QString::number(gabona), true);
    {
        auto w = windowWith(kept);
        // Within the ten-minute limit the old list is kept, so the new name matches nothing.
        EXPECT_EQ(matches(*w, w->emjpartner, "gabona kft új"), 0);
        w->reject();
    }
    {
        // A limit of zero forces a new read, and the new name matches its one row.
        auto w = windowWith(std::chrono::milliseconds(0));
        EXPECT_EQ(matches(*w, w->emjpartner, "gabona kft új"), 1);
        w->reject();
    }
    peer.close();
}

} // namespace
