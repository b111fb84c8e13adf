// The master-data windows on a real weighing database: partners, vehicles (with the tare weighed from a
// scale), codes, movement types and the article checks of the generic record dialog; what each writes,
// the mistakes each refuses with a message while keeping what was typed, and their registration with the
// browsers.
#include "../../integration/scale/emulator_fixture.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_sources.h"
#include "support/keyboard_walk.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "support/site_fixture.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/code_window.h"
#include "ui/masterdata/master_editors.h"
#include "ui/masterdata/movement_type_window.h"
#include "ui/masterdata/partner_window.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/masterdata/table_browser.h"
#include "ui/masterdata/vehicle_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace merleg;

namespace {

void onNextDialog(std::function<void(QDialog*)> action) {
    // A zero-delay timer fires only once the event loop runs again, which is inside the modal
    // dialog's own loop; so the action must be queued before the call that opens the dialog.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // ASSERT_NE only leaves this lambda; the dialog itself then stays open.
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

void type(QWidget* box, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

class MasterWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The message and parameter stores are installed as the active ones for the windows;
        // TearDown removes them in the reverse order.
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        weighing.open(site.weighingDatabase());
        exec("INSERT INTO TORSZAG (KOD, NEV) VALUES ('HU', 'Magyarország')");
        exec("INSERT INTO TORSZAG (KOD, NEV) VALUES ('RO', 'Románia')");
        exec("INSERT INTO TGKORSZAG (KOD, NEV) VALUES ('H', 'Magyarország')");
        // The two partners get ids 1 and 2 in insertion order; the tests rely on Gabona Kft being
        // 1 and Fuvar Bt 2.
        exec("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Gabona Kft')");
        exec("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Fuvar Bt')");
        // The browse sources read from the same connection as the windows, so rows written by a
        // window are seen by the browsers.
        sources = std::make_unique<BrowseSources>(weighing);
        ctx.weighing = &weighing;
        ctx.browse = sources.get();
        ctx.asker = &asker;
        ctx.installLanguage = "hu";
        // A fixed time with milliseconds; the windows show and store it to the second, 2026-05-06
        // 07:45:12.
        ctx.now = [] { return QDateTime(QDate(2026, 5, 6), QTime(7, 45, 12, 345)); };
        // The extra fields are read from the fixture each time, so defineFields takes effect for
        // windows built after it.
        ctx.extraFields = [this] { return fields; };
        RegisterMasterEditors(ctx);
        // Write failures are collected as "caption: text", and tests check them instead of seeing
        // a message box.
        SetWriteFailureSink([this](const QString& caption, const QString& text) { failures << caption + ": " + text; });
    }
    void TearDown() override {
        SetWriteFailureSink({});
        SetMasterDataAsker(nullptr);
        for (const char* name : {"tblpartner", "tblgk", "tblmnem", "qrykod"})
            SetRecordEditor(name, {});
        sources.reset();
        weighing.close();
        SetActiveParams(nullptr);
        SetActiveMessages(nullptr);
    }
    void exec(const QString& sql) {
        fb::Statement st(weighing);
        ExecSql(st, sql, true);
    }
    QVariant value(const QString& sql) {
        fb::Statement st(weighing);
        st.execute(sql);
        QVariant v;
        // Only the first column of the first row is read; with no row, an empty QVariant comes
        // back.
        if (st.next())
            v = st.value(0);
        st.close();
        // The read transaction is committed, so each call sees the rows the windows have written
        // since.
        weighing.defaultTransaction().commit();
        return v;
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
    void defineFields(std::initializer_list<const char*> names) {
        fields.clear();
        for (const char* n : names) {
            Tmezodef f;
            f.name = n;
            // Each field's label is its name upper-cased, which the movement-type test checks in
            // the box text.
            f.label = QString::fromLatin1(n).toUpper();
            fields.push_back(f);
        }
    }

    test::TestSite site;
    MessageTable messages;
    ParamStore params;
    fb::Connection weighing;
    std::unique_ptr<BrowseSources> sources;
    test::ScriptedAsker asker;
    MasterEditorContext ctx;
    std::vector<Tmezodef> fields;
    QStringList failures;
};

// --- partners --------------------------------------------------------------------------------------------

TEST_F(MasterWindows, ANewPartnerStartsInTheInstallationsCountry) {
    // Romanian in either case gives RO; Hungarian, English and an empty language all give HU.
    const std::pair<const char*, const char*> rows[] = {
        {"ro", "RO"}, {"RO", "RO"}, {"hu", "HU"}, {"en", "HU"}, {"", "HU"}};
    for (const auto& [language, country] : rows) {
        ctx.installLanguage = language;
        TFPartner w(ctx, 0);
        // The language is read when the window is built, so each row gets a new window.
        EXPECT_EQ(w.eOrszag->text(), country) << language;
        EXPECT_EQ(w.lOrszagx->text(), QString(country) == "RO" ? "Románia" : "Magyarország") << language;
        EXPECT_TRUE(w.chkaktiv->isChecked());
    }
}

TEST_F(MasterWindows, ACountryTypedInLowerCaseIsShownUpperAndFound) {
    TFPartner w(ctx, 0);
    w.eOrszag->clear();
    type(w.eOrszag, "ro");
    // Typed letters are upper-cased as they go in, before any look-up.
    EXPECT_EQ(w.eOrszag->text(), "RO");
    // The look-up runs on editingFinished, which is emitted by hand here.
    emit w.eOrszag->editingFinished();
    EXPECT_EQ(w.lOrszagx->text(), "Románia");
    w.eOrszag->setText("ZZ");
    emit w.eOrszag->editingFinished();
    // An unknown code leaves the country name empty.
    EXPECT_TRUE(w.lOrszagx->text().isEmpty());
}

TEST_F(MasterWindows, TheEkaerWarningFollowsTheTaxNumberAndDoesNotPreventSaving) {
    params.setCached("prg.ekaer", "1");
    TFPartner w(ctx, 0);
    // With the check on, the warning shows at once because the tax number is empty.
    EXPECT_FALSE(w.lAdoszamError->text().isEmpty());
    type(w.eadoszam, "1");
    EXPECT_TRUE(w.lAdoszamError->text().isEmpty());
    w.eadoszam->clear();
    EXPECT_FALSE(w.lAdoszamError->text().isEmpty());
    type(w.enev, "Adószám Nélkül Kft");
    // The warning does not block saving: a partner without a tax number is still written.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(value("SELECT PARTNERNEV FROM TPARTNER WHERE PARTNERID=" + QString::number(w.savedId())),
              "Adószám Nélkül Kft");
    params.setCached("prg.ekaer", "0");
    TFPartner off(ctx, 0);
    // With the check off, no warning is shown on the empty tax number.
    EXPECT_TRUE(off.lAdoszamError->text().isEmpty());
}

struct RefusedPartner {
    const char* name;
    const char* partnerName;
    const char* remark;
    // Part of the message text the refused case has to produce.
    const char* messageWord; // a word of the message the operator gets
};
// Gives gtest the case's name when it prints a parameter.
void PrintTo(const RefusedPartner& r, std::ostream* os) {
    *os << r.name;
}
class PartnerRefusal : public MasterWindows, public ::testing::WithParamInterface<RefusedPartner> {};

TEST_P(PartnerRefusal, IsToldAndKeepsEverythingTypedAndSavesNothing) {
    const RefusedPartner r = GetParam();
    TFPartner w(ctx, 0);
    // The window is shown so that staying open after OK can be checked.
    w.show();
    w.enev->setText(QString::fromUtf8(r.partnerName));
    w.emegj->setText(QString::fromUtf8(r.remark));
    w.eVaros->setText("Szeged");
    // The count is taken before OK, so any write would show in the comparison below.
    const int before = count("TPARTNER");
    w.btnok->click();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(asker.texts.size(), 1);
    // Exactly one message, holding the word of this case.
    EXPECT_TRUE(asker.texts.at(0).contains(QString::fromUtf8(r.messageWord))) << asker.texts.at(0).toStdString();
    EXPECT_EQ(w.emegj->text(), QString::fromUtf8(r.remark));
    EXPECT_EQ(w.eVaros->text(), "Szeged");
    EXPECT_EQ(count("TPARTNER"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartnerRefusal,
                         ::testing::Values(RefusedPartner{"EmptyName", "   ", "x", "nevét"},
                                           RefusedPartner{"SnowmanInRemark", "Kft", "hó ☃", "Megjegyzés"},
                                           RefusedPartner{"CjkInName", "日本 Kft", "", "Név"}));

TEST_F(MasterWindows, AnExistingPartnerOpensFilledAndItsChangeIsSavedUnderItsIdentifier) {
    exec("UPDATE TPARTNER SET CIM_ORSZAG='RO', CIM_VAROS='Arad', AKTIV=1 WHERE PARTNERID=1");
    // Built with id 1, the window loads the partner, and its title is the name followed by the id
    // in brackets.
    TFPartner w(ctx, 1);
    EXPECT_EQ(w.windowTitle(), "Gabona Kft (1)");
    EXPECT_EQ(w.eOrszag->text(), "RO");
    EXPECT_EQ(w.lOrszagx->text(), "Románia");
    EXPECT_EQ(w.eVaros->text(), "Arad");
    w.chkaktiv->setChecked(false);
    // XX is not in the country table.
    w.eOrszag->setText("XX"); // unknown: stored empty
    ASSERT_TRUE(w.save());
    EXPECT_EQ(w.savedId(), 1);
    EXPECT_EQ(value("SELECT AKTIV FROM TPARTNER WHERE PARTNERID=1").toInt(), 0);
    // COALESCE returns '-' for NULL, so the empty result shows an empty text was stored, not NULL.
    EXPECT_EQ(value("SELECT COALESCE(CIM_ORSZAG, '-') FROM TPARTNER WHERE PARTNERID=1"), "");
}

TEST_F(MasterWindows, CancellingAfterTheCountryLookUpLeavesTheDatabaseUntouched) {
    int shown = -1;
    onNextDialog([&](QDialog* d) {
        auto* browser = qobject_cast<Tftblview*>(d);
        ASSERT_NE(browser, nullptr);
        shown = sources->countries().rowCount();
        // Countries are listed by code, so row 1 is RO.
        browser->grdview->selectRow(1);
        browser->btnok->click();
    });
    TFPartner w(ctx, 0);
    w.eOrszagbtn->click();
    // The browser was given both countries.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(w.eOrszag->text(), "RO");
    EXPECT_EQ(w.lOrszagx->text(), "Románia");
    w.enev->setText("Mégse Kft");
    // Cancel closes the window after a look-up without writing anything, so the count stays at the
    // two seeded partners.
    w.btnvissza->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(count("TPARTNER"), 2);
}

// --- vehicles --------------------------------------------------------------------------------------------

TEST_F(MasterWindows, APlateTypedInLowerCaseIsStoredUpperWithPartnerCarrierAndType) {
    TFGk w(ctx, 0);
    type(w.enev, " abc-123");
    // The box keeps the leading space while editing; it is only dropped when stored.
    EXPECT_EQ(w.enev->text(), " ABC-123");
    w.eOrszag->setText("h");
    int browsers = 0;
    // Pick 0 goes to the carrier's browser and pick 1 to the partner's, each through its own
    // dialog.
    for (int pick : {0, 1}) {
        onNextDialog([&, pick](QDialog* d) {
            auto* browser = qobject_cast<Tftblview*>(d);
            ASSERT_NE(browser, nullptr);
            ++browsers;
            browser->grdview->selectRow(pick);
            browser->btnok->click();
        });
        (pick == 0 ? w.efuvarbtn : w.epartnerbtn)->click();
    }
    EXPECT_EQ(browsers, 2);
    // Partners are listed by name: "Fuvar Bt" first.
    EXPECT_EQ(w.efuvar->text(), "Fuvar Bt");
    EXPECT_EQ(w.epartner->text(), "Gabona Kft");
    w.rbsajat->setChecked(true);
    ASSERT_TRUE(w.save());
    const QString where = " FROM TGK WHERE GKID=" + QString::number(w.savedId());
    // The stored plate is trimmed and upper-case.
    EXPECT_EQ(value("SELECT FRSZ" + where), "ABC-123");
    // The lower-case h is stored as H.
    EXPECT_EQ(value("SELECT ORSZAG" + where), "H");
    // Gabona Kft is partner 1 and Fuvar Bt, the carrier, is 2.
    EXPECT_EQ(value("SELECT PARTNER" + where).toInt(), 1);
    EXPECT_EQ(value("SELECT FUVAR" + where).toInt(), 2);
    // rbsajat stores the type S.
    EXPECT_EQ(value("SELECT JELLEG" + where), "S");
    // No tare was weighed, so the tare stays NULL.
    EXPECT_TRUE(value("SELECT DTARA" + where).isNull());
}

TEST_F(MasterWindows, EmptyAndDuplicatePlatesAreRefusedWithAMessage) {
    exec("INSERT INTO TGK (FRSZ) VALUES ('ABC-123')");
    const std::pair<const char*, const char*> rows[] = {
        {"", "rendszámot"}, {"  ", "rendszámot"}, {" abc-123 ", "ABC-123"}};
    for (const auto& [plate, word] : rows) {
        // Messages are cleared for each row, so each row's count starts from zero.
        asker.texts.clear();
        TFGk w(ctx, 0);
        w.show();
        w.enev->setText(plate);
        w.emegj->setText("marad");
        w.btnok->click();
        EXPECT_TRUE(w.isVisible()) << plate;
        ASSERT_EQ(asker.texts.size(), 1) << plate;
        EXPECT_TRUE(asker.texts.at(0).contains(word)) << asker.texts.at(0).toStdString();
        EXPECT_EQ(w.emegj->text(), "marad");
    }
    // Only the seeded vehicle is in the table.
    EXPECT_EQ(count("TGK"), 1);
}

TEST_F(MasterWindows, ClearingPartnerAndTareStoresNoneAndTheTicketNoLongerGetsAStoredTare) {
    exec("INSERT INTO TGK (FRSZ, PARTNER, FUVAR, DTARA, DTARAIDO) VALUES ('XYZ-987', 1, 2, 12000, "
         "'2026-01-02 03:04:05')");
    // Id 1 is the vehicle inserted above, the first in TGK.
    TFGk w(ctx, 1);
    EXPECT_EQ(w.epartner->text(), "Gabona Kft");
    EXPECT_EQ(w.etara->text(), "12000");
    EXPECT_EQ(w.ltaraido->text(), "2026-01-02 03:04:05");
    w.epartnerdel->click();
    w.etaradel->click();
    EXPECT_TRUE(w.epartner->text().isEmpty());
    // A cleared tare shows 0, and 0 is what gets stored.
    EXPECT_EQ(w.etara->text(), "0");
    ASSERT_TRUE(w.save());
    // toInt gives 0 for NULL as well, so this holds whether the partner is stored as NULL or as 0.
    EXPECT_EQ(value("SELECT PARTNER FROM TGK WHERE GKID=1").toInt(), 0);
    // Only the partner was cleared; the carrier keeps Fuvar Bt, id 2.
    EXPECT_EQ(value("SELECT FUVAR FROM TGK WHERE GKID=1").toInt(), 2);
    EXPECT_EQ(value("SELECT DTARA FROM TGK WHERE GKID=1").toInt(), 0);
}

TEST_F(MasterWindows, WeighingTheTareStampsNowAndReopeningShowsIt) {
    QStringList texts;
    int weight = 0;
    // The hook records each text it is given and returns the weight set below.
    ctx.measureWeight = [&](const QString& text) {
        texts << text;
        return weight;
    };
    TFGk w(ctx, 0);
    EXPECT_TRUE(w.btnMer->isEnabled());
    w.enev->setText("TAR-001");
    w.btnMer->click(); // no weight accepted: nothing changes
    // The first weighing returns 0, and a 0 weight is not accepted: the tare and its time stay as
    // they were.
    EXPECT_EQ(w.etara->text(), "0");
    EXPECT_TRUE(w.ltaraido->text().isEmpty());
    weight = 11840;
    w.btnMer->click();
    // Both clicks called the hook with the same text, even the one that gave no weight.
    EXPECT_EQ(texts, QStringList({"Tára mérés", "Tára mérés"}));
    EXPECT_EQ(w.etara->text(), "11840");
    // The stamp is ctx.now to the second.
    EXPECT_EQ(w.ltaraido->text(), "2026-05-06 07:45:12");
    ASSERT_TRUE(w.save());
    // Reopening shows the saved tare and time, read back from the database.
    TFGk again(ctx, w.savedId());
    EXPECT_EQ(again.etara->text(), "11840");
    EXPECT_EQ(again.ltaraido->text(), "2026-05-06 07:45:12");
}

TEST_F(MasterWindows, TheTareButtonIsDisabledAndSaysWhyOnAWorkstationWithoutAScale) {
    int weighed = 0;
    bool configured = true;
    struct Case {
        bool measure;    // the program has a scale module
        bool hasConfig;  // it tells whether an indicator is configured
        bool configured; // and one is
        bool enabled;
    };
    const Case cases[] = {
        {true, true, true, true},     // a configured indicator
        {true, true, false, false},   // indicator type "NINCS"
        {false, false, false, false}, // no scale module at all
        {true, false, false, true},   // a caller that only gives the weighing
    };
    for (const Case& c : cases) {
        // Both hooks are cleared for each case, so one case's hooks cannot leak into the next.
        ctx.measureWeight = nullptr;
        ctx.scaleConfigured = nullptr;
        if (c.measure)
            ctx.measureWeight = [&](const QString&) { return ++weighed; };
        if (c.hasConfig)
            ctx.scaleConfigured = [&] { return configured; };
        configured = c.configured;
        TFGk w(ctx, 0);
        // The case's index, given in the failure messages.
        const std::string where = std::to_string(&c - cases);
        // The button is disabled, with the reason in its tooltip, when there is no scale module or
        // the configured check says no.
        EXPECT_EQ(w.btnMer->isEnabled(), c.enabled) << where;
        EXPECT_EQ(w.btnMer->toolTip().contains("nincs mérleg"), !c.enabled)
            << where << ": " << w.btnMer->toolTip().toStdString();
        const int before = weighed;
        w.btnMer->click(); // a disabled button takes no click
        // A disabled button leaves the count as it was; an enabled one weighs exactly once.
        EXPECT_EQ(weighed, before + (c.enabled ? 1 : 0)) << where;
    }
}

TEST_F(MasterWindows, TheTareIsWeighedFromTheIndicatorOnAPseudoTerminal) {
    // A real scale module on a link to the emulator, with automatic sending off.
    test::RealScale rig(QStringLiteral("type=RINSTRUM\nauto=0\ntime=1000\ncom={link}\n"));
    // The emulator answers as a Rinstrum indicator with a stable 12340.
    test::EmulatorProcess emulator(rig.link(), {"--type", "RINSTRUM", "--auto", "0", "stable 12340"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    rig.scale->StartScale();
    // The scale is waited for until it gives valid readings, for up to 5 seconds, so the tare is
    // not weighed too early.
    ASSERT_TRUE(test::WaitUntil([&] { return rig.scale->Valid(); }, 5000));
    ctx.measureWeight = [&](const QString& text) { return rig.scale->MeasureWeight(text); };
    TFGk w(ctx, 0);
    w.enev->setText("PTY-001");
    w.btnMer->click();
    EXPECT_EQ(w.etara->text(), "12340");
    EXPECT_EQ(w.ltaraido->text(), "2026-05-06 07:45:12");
    ASSERT_TRUE(w.save());
    // The weight and its time are checked in the database too, by the plate, not just in the
    // window.
    EXPECT_EQ(value("SELECT DTARA FROM TGK WHERE FRSZ='PTY-001'").toInt(), 12340);
    EXPECT_EQ(value("SELECT DTARAIDO FROM TGK WHERE FRSZ='PTY-001'").toDateTime(),
              QDateTime(QDate(2026, 5, 6), QTime(7, 45, 12)));
    // The scale is stopped before the rig and emulator go out of scope.
    rig.scale->StopScale();
}

// --- codes -----------------------------------------------------------------------------------------------

TEST_F(MasterWindows, ANewCodeBelongsToTheFieldWhoseListItWasMadeFrom) {
    BrowseDataset& silo = sources->codes("silo");
    // The codes browser works on the silo dataset, so a new code made from it belongs to the silo
    // field.
    Tftblview browser(nullptr, silo, "Siló", QString(), "kodadatainakmodositasa", "KODID");
    onNextDialog([](QDialog* d) {
        auto* w = qobject_cast<TFKod*>(d);
        ASSERT_NE(w, nullptr);
        // The code window knows its field before anything is typed.
        EXPECT_EQ(w->field(), "silo");
        type(w->enev, "Siló 1234567890123456789012345678"); // 33 characters: the box stops at 30
        // 5 characters of "Siló " plus 25 digits make the 30 that the box keeps.
        EXPECT_EQ(w->enev->text().size(), 30);
        w->btnok->click();
    });
    browser.btnuj->click();
    // The new row is in the dataset at once, and the browser's cursor stands on it.
    ASSERT_EQ(silo.rowCount(), 1);
    EXPECT_EQ(browser.currentRow(), 0);
    EXPECT_EQ(silo.value(0, "NEV").toString(), "Siló 1234567890123456789012345");
    EXPECT_EQ(value("SELECT TABLA FROM TKOD"), "silo");
    BrowseDataset& labor = sources->codes("labor");
    labor.Open();
    // The labor list sees nothing of the silo code.
    EXPECT_EQ(labor.rowCount(), 0);
}

TEST_F(MasterWindows, EmptyOrDuplicateCodesOfOneFieldAreRefused) {
    exec("INSERT INTO TKOD (TABLA, NEV) VALUES ('silo', 'Siló 1')");
    // An empty name is refused; " siló 1" matches the stored "Siló 1" after trimming and
    // regardless of case, so it is a duplicate.
    const std::pair<const char*, const char*> rows[] = {{"", "megnevezését"}, {" siló 1", "siló 1"}};
    for (const auto& [name, word] : rows) {
        asker.texts.clear();
        TFKod w(ctx, 0, "silo");
        w.show();
        w.enev->setText(QString::fromUtf8(name));
        w.btnok->click();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(asker.texts.size(), 1);
        EXPECT_TRUE(asker.texts.at(0).contains(QString::fromUtf8(word))) << asker.texts.at(0).toStdString();
    }
    TFKod other(ctx, 0, "labor");
    other.enev->setText("Siló 1");
    // The same name is allowed in another field: duplicates are checked within one field only.
    EXPECT_TRUE(other.save());
    EXPECT_EQ(count("TKOD"), 2);
}

// --- movement types --------------------------------------------------------------------------------------

TEST_F(MasterWindows, KaloIsKeptAndUncheckingTheDeductionClearsBoth) {
    Tfmnem w(ctx, 0);
    EXPECT_TRUE(w.rbbevetel->isChecked());
    // The deduction group is enabled only while its check box is on.
    EXPECT_FALSE(w.rglevonas->isEnabled());
    EXPECT_TRUE(w.chkmnemaktiv->isChecked());
    w.emnrovidnev->setText("KI");
    w.rbkiadas->setChecked(true);
    w.chklevonas->setChecked(true);
    EXPECT_TRUE(w.rglevonas->isEnabled());
    // Kalo is chosen only after the deduction is on.
    w.rbkalo->setChecked(true);
    ASSERT_TRUE(w.save());
    const qint64 id = w.savedId();
    const QString where = " FROM TMNEM WHERE MNEMID=" + QString::number(id);

    Tfmnem again(ctx, id);
    // The window reopens with what was saved.
    EXPECT_TRUE(again.rbkiadas->isChecked());
    EXPECT_TRUE(again.chklevonas->isChecked());
    EXPECT_TRUE(again.rbkalo->isChecked());
    ASSERT_TRUE(again.save());
    // The movement type K, with no container and with kalo, comes back as "K01".
    EXPECT_EQ(value("SELECT TIPUS || KONTENER || KALO" + where), "K01");

    Tfmnem third(ctx, id);
    // Unchecking the deduction clears kalo too and disables the group.
    third.chklevonas->setChecked(false);
    EXPECT_FALSE(third.rbkalo->isChecked());
    EXPECT_FALSE(third.rglevonas->isEnabled());
    ASSERT_TRUE(third.save());
    // Both the container and the kalo flags are stored as 0.
    EXPECT_EQ(value("SELECT KONTENER || KALO" + where), "00");
    EXPECT_EQ(value("SELECT ROVIDNEV" + where), "KI");
    // The concatenation of a NULL gives NULL, so an empty result here means the name was stored as
    // an empty text.
    EXPECT_EQ(value("SELECT HOSSZUNEV" + where), ""); // empty names are stored as empty texts
}

TEST_F(MasterWindows, DefHasOneItemPerExtraFieldAndALaterFieldStartsUnchecked) {
    defineFields({"silo", "labor", "ekaer"});
    Tfmnem w(ctx, 0);
    // One check box per field, in the order of the definitions, named chkmnem plus the field name.
    ASSERT_EQ(w.fieldBoxes().size(), 3u);
    EXPECT_EQ(w.fieldBoxes()[1]->objectName(), "chkmnemlabor");
    EXPECT_EQ(w.fieldBoxes()[1]->text(), "LABOR");
    ASSERT_TRUE(w.save());
    const QString def = "SELECT DEF FROM TMNEM WHERE MNEMID=" + QString::number(w.savedId());
    // Each field is stored as name=0 or name=1, each followed by "|", all unchecked for a new
    // type.
    EXPECT_EQ(value(def), "silo=0|labor=0|ekaer=0|");

    // A fourth field is added after the type was saved.
    defineFields({"silo", "labor", "ekaer", "minta"});
    Tfmnem again(ctx, w.savedId());
    again.fieldBoxes()[0]->setChecked(true);
    // The new field has no stored value, so it starts unchecked.
    EXPECT_FALSE(again.fieldBoxes()[3]->isChecked());
    ASSERT_TRUE(again.save());
    // The added field is written after the others, and the checked one is stored as 1.
    EXPECT_EQ(value(def), "silo=1|labor=0|ekaer=0|minta=0|");
}

TEST_F(MasterWindows, DryingAndThePatternBoxAreShownOnlyWhenTheSiteUsesThem) {
    struct Row {
        const char* drying;
        const char* pattern;
        bool dryingShown;
        bool patternShown;
    } rows[] = {{"1", "szallev.rav", true, true}, {"0", "", false, false}, {"3", "  ", true, false}};
    for (const Row& r : rows) {
        params.setCached("prg.termenyszaritas", r.drying);
        params.setCached("prt.szallev", r.pattern);
        Tfmnem w(ctx, 0);
        // The window is shown, because isVisible is false for any child of a hidden window.
        w.show();
        EXPECT_EQ(w.chkszarit->isVisible(), r.dryingShown) << r.drying;
        EXPECT_EQ(w.emnSzallminta->isVisible(), r.patternShown) << r.pattern;
        EXPECT_EQ(w.lszallminta->isVisible(), r.patternShown) << r.pattern;
    }
}

// --- articles in the generic record dialog ----------------------------------------------------------------

TEST_F(MasterWindows, AnArticleBaseMoistureOfHundredIsRefusedAndACommaIsAPoint) {
    BrowseDataset& articles = sources->articles();
    Tftblview browser(nullptr, articles, "Cikk", QString(), "cikkadatainakmodositasa", "CIKKID");
    bool stayedOpen = false;
    onNextDialog([&](QDialog* d) {
        auto* record = qobject_cast<Tfrecord*>(d);
        ASSERT_NE(record, nullptr);
        qobject_cast<QLineEdit*>(record->editor("CIKKNEV"))->setText("Búza");
        auto* viz = qobject_cast<QLineEdit*>(record->editor("VIZ"));
        viz->setText("100");
        // The first OK with 100 is refused, and the dialog stays open with the value still there.
        record->btnok->click();
        stayedOpen = record->isVisible();
        EXPECT_EQ(viz->text(), "100");
        // A comma is taken as a decimal point on the second OK.
        viz->setText("14,5");
        record->btnok->click();
    });
    browser.btnuj->click();
    EXPECT_TRUE(stayedOpen);
    // The refusal was told once, and its message quotes the 100.
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_TRUE(asker.texts.at(0).contains("100")) << asker.texts.at(0).toStdString();
    // The second OK stored 14.5 as the only article.
    EXPECT_DOUBLE_EQ(value("SELECT VIZ FROM TCIKK").toDouble(), 14.5);
    EXPECT_EQ(count("TCIKK"), 1);
}

// --- the browsers: dispatch, look-ups, delete --------------------------------------------------------------

TEST_F(MasterWindows, ThePartnerBrowserOpensThePartnerWindowAndTheLookUpSeesTheNewRowAtOnce) {
    BrowseDataset& partners = sources->partners();
    // The dataset is opened before the browser, as the ticket window keeps it open.
    partners.Open(); // as the ticket window keeps it open
    EXPECT_EQ(partners.rowCount(), 2);
    Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
    onNextDialog([](QDialog* d) {
        auto* w = qobject_cast<TFPartner*>(d);
        ASSERT_NE(w, nullptr);
        w->enev->setText("Új Partner Zrt");
        w->btnok->click();
    });
    browser.btnuj->click();
    // The new partner is in the already open dataset at once, and the browser's cursor is on it.
    ASSERT_EQ(partners.rowCount(), 3);
    EXPECT_EQ(partners.value(browser.currentRow(), "PARTNERNEV").toString(), "Új Partner Zrt");
    // The ticket window's look-up narrows the same dataset as the operator types.
    partners.filter().searchText = "új";
    // Refilter narrows the same dataset by the search text, and the new partner is found.
    partners.Refilter();
    ASSERT_EQ(partners.rowCount(), 1);
    EXPECT_EQ(partners.value(0, "PARTNERNEV").toString(), "Új Partner Zrt");
}

TEST_F(MasterWindows, DeletingAUsedRowDeactivatesItAndAFreeRowGoes) {
    // Partner 1 is now used by a ticket.
    exec("INSERT INTO TMERLEG (FRSZ, PARTNER) VALUES ('ABC-123', 1)");
    BrowseDataset& partners = sources->partners();
    Tftblview browser(nullptr, partners, "Partnerek", QString(), "partner.edit", "PARTNERID");
    ASSERT_EQ(partners.rowCount(), 2);
    // "Fuvar Bt" (free) is listed first, "Gabona Kft" (on a ticket) second.
    browser.grdview->selectRow(1);
    // Answer 2 declines the delete: both rows stay.
    asker.answer(2); // "Mégsem"
    browser.btntorol->click();
    EXPECT_EQ(partners.rowCount(), 2);
    asker.answer(1);
    browser.btntorol->click();
    // The used partner is not deleted but only deactivated.
    EXPECT_EQ(value("SELECT AKTIV FROM TPARTNER WHERE PARTNERID=1").toInt(), 0);
    ASSERT_EQ(partners.rowCount(), 1); // the active-only switch hides it
    // The last message names the partner it deactivated.
    EXPECT_TRUE(asker.texts.last().contains("Gabona Kft")) << asker.texts.last().toStdString();
    browser.grdview->selectRow(0);
    asker.answer(1);
    browser.btntorol->click();
    // The free partner is deleted for real, leaving only the deactivated one.
    EXPECT_EQ(count("TPARTNER"), 1);
    EXPECT_EQ(partners.rowCount(), 0);
    // btnaktiv switches off the active-only filter, and the deactivated partner shows again.
    browser.btnaktiv->click();
    ASSERT_EQ(partners.rowCount(), 1);
    EXPECT_EQ(partners.value(0, "PARTNERNEV").toString(), "Gabona Kft");
}

TEST_F(MasterWindows, ADeleteTheDatabaseRefusesSaysWhyAndKeepsTheRow) {
    // The unique constraint lets the new table refer to countries by name, so the database refuses
    // to delete a name in use.
    exec("ALTER TABLE TORSZAG ADD CONSTRAINT UQ_TORSZAG_NEV UNIQUE (NEV)");
    exec("CREATE TABLE TTELEPHELY (ID INTEGER, ORSZAG VARCHAR(50) REFERENCES TORSZAG (NEV))");
    // Magyarország is now referred to by a row.
    exec("INSERT INTO TTELEPHELY (ID, ORSZAG) VALUES (1, 'Magyarország')");
    BrowseDataset& countries = sources->countries();
    Tftblview browser(nullptr, countries, "Országok", QString(), "orszag.edit", "KOD");
    browser.grdview->selectRow(0);
    asker.answer(1);
    // The delete is confirmed, then refused by the database.
    browser.btntorol->click();
    EXPECT_EQ(count("TORSZAG"), 2);
    // The second message holds the database's refusal, after the confirm question.
    ASSERT_EQ(asker.texts.size(), 2);
    EXPECT_TRUE(asker.texts.at(1).contains("hivatkoznak")) << asker.texts.at(1).toStdString();
    // The refused row stays in the browser too.
    EXPECT_EQ(countries.rowCount(), 2);
}

TEST_F(MasterWindows, WithoutEditTheDeleteButtonIsHiddenToo) {
    // The options text turns editing off, and the delete button is hidden with it.
    Tftblview browser(nullptr, sources->partners(), "Partnerek", "enbledit=0", QString(), "PARTNERID");
    EXPECT_TRUE(browser.btntorol->isHidden());
}

// --- keyboard ------------------------------------------------------------------------------------------------

// Tab walks each window in reading order, row by row, and ends on its buttons; read-only boxes are skipped and
// a group of radio buttons is one stop (the arrows choose inside it).
TEST_F(MasterWindows, TabWalksEachWindowInReadingOrder) {
    // Drying, the pattern box, the scale button and two extra fields are all made to show, so
    // every control in the listed orders is present.
    params.setCached("prg.termenyszaritas", "1");
    params.setCached("prt.szallev", "szallev.rav");
    ctx.measureWeight = [](const QString&) { return 0; };
    defineFields({"silo", "labor"});
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        // The expected stops by object name, first to last.
        QStringList order;
    };
    const Row rows[] = {
        {"partner",
         [this] { return std::make_unique<TFPartner>(ctx, 0); },
         {"enev", "eadoszam", "eOrszag", "eOrszagbtn", "eIrszam", "eVaros", "eUtca", "eTel", "eEmail", "emegj",
          "chkaktiv", "btnvissza", "btnok"}},
        {"vehicle",
         [this] { return std::make_unique<TFGk>(ctx, 0); },
         {"enev", "eOrszag", "eOrszagbtn", "epartnerbtn", "epartnerdel", "efuvarbtn", "efuvardel", "etaradel", "btnMer",
          "rbidegen", "emegj", "chkaktiv", "btnvissza", "btnok"}},
        {"code",
         [this] { return std::make_unique<TFKod>(ctx, 0, "silo"); },
         {"enev", "emegj", "chkaktiv", "btnvissza", "btnok"}},
        {"movement type with a deduction",
         [this] {
             auto w = std::make_unique<Tfmnem>(ctx, 0);
             // The deduction is turned on, so its group is enabled and has a stop, rbkontener.
             w->chklevonas->setChecked(true);
             return w;
         },
         {"emnrovidnev", "emnhosszunev", "rbbevetel", "chkszarit", "chkdb", "chklevonas", "rbkontener", "chkmnemsilo",
          "chkmnemlabor", "emnSzallminta", "chkmnemaktiv", "btnok"}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<QDialog> w = row.make();
        w->show();
        // The walk starts on the first listed control, which has to exist.
        QWidget* first = w->findChild<QWidget*>(row.order.first());
        ASSERT_NE(first, nullptr) << row.name;
        EXPECT_TRUE(test::TabOrderIs(w.get(), row.order, first)) << row.name;
        // Beside the order, every control that takes focus has to be reached from the first one.
        EXPECT_TRUE(test::TabReachesEveryControl(w.get(), first)) << row.name;
    }
}

// --- pictures for the documentation -------------------------------------------------------------------------

// MERLEG_SCREENSHOTS=folder saves each window new and filled, as an operator sees them.
TEST_F(MasterWindows, PicturesOfTheWindows) {
    const QString folder = qEnvironmentVariable("MERLEG_SCREENSHOTS");
    // Without the variable, the test is skipped and writes nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "MERLEG_SCREENSHOTS is not set";
    // The texts of the real catalogue, as on a site.
    fb::Connection system;
    // The system database is opened only here, for its message catalogue.
    system.open(site.systemDatabase());
    {
        fb::Statement vk(system), mk(weighing);
        // The statements live only in this block, while the messages are loaded.
        messages.SetLanguage("hu", &vk, &mk);
    }
    // The browser titles are set again in the loaded language.
    sources->retitle();
    params.setCached("prg.ekaer", "1");
    params.setCached("prt.szallev", "szallev.rav");
    defineFields({"silo", "labor", "minta"});
    // Partner 1 gets every field filled, so the filled picture shows them all.
    exec("UPDATE TPARTNER SET ADOSZAM='12345678-2-06', CIM_ORSZAG='HU', CIM_IRSZAM='6720', CIM_VAROS='Szeged', "
         "CIM_UTCA='Fő utca 12.', TEL='+36 62 123 456', EMAIL='iroda@gabona.hu', MEGJ='Szerződés 2026/14' "
         "WHERE PARTNERID=1");
    exec("INSERT INTO TGK (FRSZ, ORSZAG, PARTNER, FUVAR, DTARA, DTARAIDO, JELLEG, MEGJ) VALUES ('ABC-123', 'H', 1, "
         "2, 11840, '2026-05-06 07:45:12', 'I', 'Pótkocsis')");
    exec("INSERT INTO TKOD (TABLA, NEV, MEGJ) VALUES ('silo', 'Siló 3', 'Hátsó udvar')");
    exec("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, KALO, DEF, SZALLMINTA) VALUES ('BESZ', "
         "'Terménybeszállítás', 'B', 1, 1, 'silo=1|labor=1|minta=0|', 'SZALL1')");
    exec("INSERT INTO TCIKK (CIKKNEV, VIZ, VIZFAKTOR, VTSZ, MEGYS) VALUES ('Búza', 14, 1.2, '1001', 't')");
    // The folder is made, with any missing parents, before the first picture.
    QDir().mkpath(folder);
    auto save = [&](QWidget& w, const QString& name) {
        w.show();
        QApplication::processEvents();
        // Each picture is taken shown, then hidden again, and the window has to fit in 1024 by
        // 700.
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name))) << name.toStdString();
        EXPECT_LE(w.width(), 1024);
        EXPECT_LE(w.height(), 700);
        w.hide();
    };
    {
        // A new and a filled window of each kind; each filled one opens id 1, made above.
        TFPartner n(ctx, 0), f(ctx, 1);
        save(n, "partner-new.png");
        save(f, "partner.png");
    }
    {
        TFGk n(ctx, 0), f(ctx, 1);
        save(n, "vehicle-new.png");
        save(f, "vehicle.png");
    }
    {
        TFKod n(ctx, 0, "silo"), f(ctx, 1, "silo");
        save(n, "code-new.png");
        save(f, "code.png");
    }
    {
        Tfmnem n(ctx, 0), f(ctx, 1);
        save(n, "movement-type-new.png");
        save(f, "movement-type.png");
    }
    BrowseDataset& articles = sources->articles();
    articles.Open();
    for (const bool filled : {false, true}) {
        Tfrecord d;
        d.setWindowTitle("Cikk adatainak módosítása");
        // Row −1 with editing gives an empty new record; row 0 gives the filled Búza article.
        d.setItems(RecordItems(articles, filled ? 0 : -1, !filled, "AKTIV=1", "CIKKID"));
        save(d, filled ? "article.png" : "article-new.png");
    }
}

} // namespace
