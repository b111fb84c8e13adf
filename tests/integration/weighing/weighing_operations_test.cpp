// Quick weighing, closing, swap, clones and delivery-note numbers on a real weighing database, with the
// operator's answers scripted.
#include "integration/data/weighing_fixture.h"

#include "data/sql_helpers.h"
#include "support/qstring_printer.h"
#include "support/scripted_asker.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_calculation.h"
#include "weighing/weighing_operations.h"

#include <deque>

using namespace merleg;

namespace {

// The question texts with the interface's thousands separator written as a blank.
QString plain(QString text) {
    // Thousands are grouped with the interface locale's separator, so expectations written as "32
    // 000" hold under any locale: "32,000" or "32.000" both become "32 000".
    return text.replace(UiLocale().groupSeparator(), QStringLiteral(" "));
}

// The fixture wires every callback of the weighing environment into recording members. Scripted
// weights feed the scale, and the scripted asker answers each question, so a test can check both
// the database and what the operator would have seen.
class WeighingOperations : public test::WeighingDatabaseTest {
protected:
    void SetUp() override {
        test::WeighingDatabaseTest::SetUp();
        // Each message text is set to its own key, so the captions, texts and button lists the
        // asker records can be compared against the keys themselves.
        for (const char* key : {"merlegeles", "ujmeresvagynem", "marmertelbtto", "marmerteltara", "abruttomeres",
                                "atarameres", "mjegyzarasa", "mjegyzarsel", "mjegyhibanettomo", "klonozas", "klonozasq",
                                "igennem", "szallevnyomtat", "szallevgeneral", "meres.folyamatban", "olvasottfotok"})
            messages.set(QString::fromLatin1(key), QString::fromLatin1(key));
        messages.set("mjegyhiba", "HIBA:");
        // The leading bar lets the error items join after the "HIBA:" header into one
        // bar-separated line, as in "HIBA:|mjegyhibabtto|mjegyhibatara".
        for (const char* key : {"mjegyhibabtto", "mjegyhibatara", "mjegyhibafrsz", "mjegyhibamnem", "mjegyhibaugyfel",
                                "mjegyhibacikk", "mjegyhibanetto"})
            messages.set(QString::fromLatin1(key), QStringLiteral("|") + QString::fromLatin1(key));
        // The ticket summary used in the questions: movement type and plate, then article,
        // partner, and gross/tare/net printed without decimals. A ticket of 32000/12000 reads
        // "Bevét, ABC-123|Búza|Kovács Kft|32 000/12 000/20 000" once plain() has normalised the
        // separator.
        messages.set("mjegydat", "%s, %s|%s|%s|%.0n/%.0n/%.0n");
        // Must exist before environment() is called, because the environment keeps a reference to
        // *articles.
        articles = std::make_unique<DatabaseArticleDrying>(db);
        // The wheat article has base moisture 14 and factor 0; the drying expectations further
        // down are computed from these values.
        wheat = article(QStringLiteral("Búza"), QStringLiteral("kg"), 14, 0);
        farmer = partner(QStringLiteral("Kovács Kft"));
        // The intake movement type carries the delivery-note pattern "SZ-####/A", so a first
        // number on an intake ticket comes out as "SZ-0001/A".
        intake = moveType(QStringLiteral("Bevét"), QStringLiteral("B"), QStringLiteral("SZ-####/A"));
    }
    void TearDown() override {
        // The environment is dropped first because it refers to the articles and the database.
        // Both of those must still be alive while it is destroyed.
        env.reset();
        articles.reset();
        test::WeighingDatabaseTest::TearDown();
    }

    // Each call builds a new environment and replaces the previous one. Settings changed on a
    // returned reference therefore last only until the next call. All environments share the
    // fixture's recording lists, so recordings accumulate across calls within one test.
    WeighingEnvironment& environment() {
        env = std::make_unique<WeighingEnvironment>(WeighingEnvironment{*mkSQL, db, clock, asker, *articles});
        env->measure = [this](const QString& label) {
            labels << label;
            // The label is recorded before the queue is checked, so labels counts every
            // measurement request. An empty queue reads as 0, which the operations treat as no
            // weight, as in NoWeightChangesNothing.
            if (weights.empty())
                return 0;
            const int w = weights.front();
            weights.pop_front();
            return w;
        };
        env->status = [this](const QString& text) { statuses << text; };
        env->refresh = [this](int id) { refreshes.push_back(id); };
        env->print = [this](int id, const QString& kind) { prints << QStringLiteral("%1 %2").arg(id).arg(kind); };
        env->exportTicket = [this](int id) { exports.push_back(id); };
        return *env;
    }

    // A complete open ticket, as the ticket window saves one; weights 0 stay unweighed.
    int ticket(int btto, int tara, int szaritalg = 0, double viz = 0, double szemet = 0) {
        // The draft carries plate ABC-123, which is why that plate appears in every expected
        // summary text.
        Tmerlegjegy t = OpenTicketDraft(intake, wheat, farmer, btto, tara);
        t.SZARITALG = szaritalg;
        t.VIZ = viz;
        t.SZEMET = szemet;
        // Saving assigns MERLEGID to the draft, and that is the id returned to the caller.
        SaveTicket(*mkSQL, t);
        return t.MERLEGID;
    }
    Tmerlegjegy load(int id) {
        Tmerlegjegy t;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
        // value. A missing ticket still fails the test and yields a default Tmerlegjegy.
        EXPECT_TRUE(LoadTicket(*mkSQL, t, id));
        return t;
    }
    QuickWeighingResult weighGross(int id) {
        // The arguments are the field to fill, the question shown when that field already holds a
        // weight, and the label passed to the scale.
        return Merlegjegymeres(environment(), id, "BTTO", "marmertelbtto", "abruttomeres");
    }
    QuickWeighingResult weighTare(int id) {
        return Merlegjegymeres(environment(), id, "TARA", "marmerteltara", "atarameres");
    }

    // The clock is fixed in 2024, so a closing made here stamps MEV as 2024 unless a test moves
    // the clock.
    ManualClock clock{QDateTime(QDate(2024, 1, 15), QTime(8, 0))};
    test::ScriptedAsker asker;
    std::unique_ptr<DatabaseArticleDrying> articles;
    std::unique_ptr<WeighingEnvironment> env;
    std::deque<int> weights;
    QStringList labels;
    QStringList statuses;
    QStringList prints;
    std::vector<int> refreshes;
    std::vector<int> exports;
    int wheat = 0;
    int farmer = 0;
    int intake = 0;
};

// Only the gross is weighed: the net is 32000 − 0 and no drying applies, so the clean weight
// equals it. The tare is still missing, so the closing attempt stays quiet and leaves the ticket
// open.
TEST_F(WeighingOperations, FirstWeighingOfAFreshTicketTriesClosingQuietly) {
    const int id = ticket(0, 0);
    weights = {32000};
    const QuickWeighingResult r = weighGross(id);
    EXPECT_EQ(r.outcome, QuickWeighingOutcome::Weighed);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(labels, QStringList{"abruttomeres"});
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.BTTO, 32000);
    EXPECT_TRUE(t.BTTOIDO.isValid());
    EXPECT_FALSE(t.KEZIBTTO);
    EXPECT_EQ(t.NETTO, 32000);
    EXPECT_EQ(t.TISZTA, 32000);
    EXPECT_EQ(t.FLAG, "");
    // The tare is missing: the quiet closing shows nothing and the list moves to the ticket.
    EXPECT_TRUE(asker.captions.isEmpty());
    EXPECT_EQ(refreshes, std::vector<int>{id});
    EXPECT_TRUE(prints.isEmpty());
}

// answer is the scripted button for the closing question; closed and printed are what that answer
// is expected to cause.
struct ClosingAnswer {
    int answer;
    bool closed;
    bool printed;
};

class SecondWeighing : public WeighingOperations, public ::testing::WithParamInterface<ClosingAnswer> {};

TEST_P(SecondWeighing, CompletesTheTicketAndOffersClosing) {
    const ClosingAnswer c = GetParam();
    // Gross 32000 is already present and the tare 12000 is the second weighing, so the net becomes
    // 20000 and closing is offered.
    const int id = ticket(32000, 0);
    weights = {12000};
    asker.answer(c.answer);
    const QuickWeighingResult r = weighTare(id);
    EXPECT_EQ(r.outcome, QuickWeighingOutcome::Weighed);
    EXPECT_EQ(r.closed, c.closed);
    ASSERT_EQ(asker.captions, QStringList{"mjegyzarasa"});
    EXPECT_EQ(plain(asker.texts.at(0)), "Bevét, ABC-123|Búza|Kovács Kft|32 000/12 000/20 000");
    EXPECT_EQ(asker.buttonLists.at(0), "mjegyzarsel");
    // Button 1 (close and print) is the default; escape yields 0, which leaves the ticket open.
    EXPECT_EQ(asker.lastDefault, 1);
    EXPECT_EQ(asker.lastEscape, 0);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.TARA, 12000);
    EXPECT_EQ(t.NETTO, 20000);
    EXPECT_EQ(t.FLAG, c.closed ? "C" : "");
    EXPECT_EQ(t.MEV, c.closed ? 2024 : 0);
    // The first closing of the year gets serial 1; an open ticket keeps MEV and MSRSZ at 0.
    EXPECT_EQ(t.MSRSZ, c.closed ? 1 : 0);
    EXPECT_EQ(t.PRINTIDO.isValid(), c.closed);
    EXPECT_EQ(prints, c.printed ? QStringList{QStringLiteral("%1 prt.merlegjegy").arg(id)} : QStringList{});
    EXPECT_EQ(exports, c.closed ? std::vector<int>{id} : std::vector<int>{});
    // The closing flow re-reads the list without a ticket; an open ticket is then shown again.
    EXPECT_EQ(refreshes, (c.closed ? std::vector<int>{0} : std::vector<int>{0, id}));
}

// 1 closes and prints, 2 closes without printing, 3 and the escape value 0 both leave the ticket
// open.
INSTANTIATE_TEST_SUITE_P(Answers, SecondWeighing,
                         ::testing::Values(ClosingAnswer{1, true, true}, ClosingAnswer{2, true, false},
                                           ClosingAnswer{3, false, false}, ClosingAnswer{0, false, false}));

// With the tare already stored, the scale is consulted only if the operator asks for a new
// weighing (button 1). Button 2 and the escape value 0 keep the old weight.
TEST_F(WeighingOperations, WeighingOverAWeightAsksAndKeepsItUnlessTheOperatorSaysNew) {
    const int id = ticket(32000, 12000);
    for (int answer : {2, 0}) {
        asker.answer(answer);
        weights = {13000};
        EXPECT_EQ(weighTare(id).outcome, QuickWeighingOutcome::Kept);
        // The loop checks that neither refusal reads the scale; the 13000 queued for it is never
        // taken.
        EXPECT_TRUE(labels.isEmpty()) << "no measurement after answer " << answer;
        EXPECT_EQ(load(id).TARA, 12000);
    }
    EXPECT_EQ(asker.captions, (QStringList{"merlegeles", "merlegeles"}));
    EXPECT_EQ(asker.texts.at(0), "marmerteltara");
    EXPECT_EQ(asker.buttonLists.at(0), "ujmeresvagynem");
    EXPECT_EQ(asker.lastDefault, 2);
    // Button 2 is both the default and the escape, so dismissing the question keeps the stored
    // weight.
    EXPECT_EQ(asker.lastEscape, 2);

    asker.answer(1);
    weights = {13000};
    const QuickWeighingResult r = weighTare(id);
    EXPECT_EQ(r.outcome, QuickWeighingOutcome::Weighed);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.TARA, 13000);
    // The new tare gives a net of 32000 − 13000 = 19000.
    EXPECT_EQ(t.NETTO, 19000);
    // Both weighings were there before: no closing is started.
    EXPECT_EQ(asker.captions.size(), 3);
    // Only the quick weighing's own refresh is recorded. Gross and tare were both present before
    // this weighing, so no closing ran to add a refresh without a ticket.
    EXPECT_EQ(refreshes, std::vector<int>{id});
}

TEST_F(WeighingOperations, NoWeightChangesNothing) {
    const int id = ticket(32000, 0);
    weights = {0};
    // A reading of 0 stores nothing: no weight, no time, no question and no list refresh.
    EXPECT_EQ(weighTare(id).outcome, QuickWeighingOutcome::NoWeight);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.TARA, 0);
    EXPECT_FALSE(t.TARAIDO.isValid());
    EXPECT_TRUE(asker.captions.isEmpty());
    EXPECT_TRUE(refreshes.empty());
}

// While snapshots are being collected, the weighing is refused before the scale is read. The
// status line shows the busy message.
TEST_F(WeighingOperations, AWeighingWhileSnapshotsAreCollectedIsRefused) {
    const int id = ticket(0, 0);
    weights = {32000};
    WeighingEnvironment& e = environment();
    e.snapshotsEnabled = true;
    e.snapshotsBusy = [] { return true; };
    const QuickWeighingResult r = Merlegjegymeres(e, id, "BTTO", "marmertelbtto", "abruttomeres");
    EXPECT_EQ(r.outcome, QuickWeighingOutcome::Busy);
    EXPECT_EQ(statuses, QStringList{"meres.folyamatban"});
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_EQ(load(id).BTTO, 0);
}

// A tare weighing stores the names returned by the snapshot callback in TIMG and leaves the
// gross's BIMG alone. A measured weight also clears the hand-typed mark of that field.
TEST_F(WeighingOperations, SnapshotNamesGoWithTheirWeighingAndTheHandTypedMarkIsCleared) {
    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.FRSZ = QStringLiteral("ABC-123");
    t.TARA = 14000;
    t.KEZITARA = true;
    t.BIMG = QStringLiteral("\\old.jpg");
    SaveTicket(*mkSQL, t);
    // The ticket already holds a 14000 tare, so button 1 is needed to weigh again.
    asker.answer(1);
    weights = {15000};
    WeighingEnvironment& e = environment();
    e.snapshotsEnabled = true;
    e.snapshotsBusy = [] { return false; };
    e.snapshotNames = [] { return QStringLiteral("\\a.jpg,\\b.jpg"); };
    EXPECT_EQ(Merlegjegymeres(e, t.MERLEGID, "TARA", "marmerteltara", "atarameres").outcome,
              QuickWeighingOutcome::Weighed);
    const Tmerlegjegy after = load(t.MERLEGID);
    EXPECT_EQ(after.TIMG, "\\a.jpg,\\b.jpg");
    EXPECT_EQ(after.BIMG, "\\old.jpg");
    EXPECT_FALSE(after.KEZITARA);
    EXPECT_EQ(after.TARA, 15000);
    // The status is first cleared to an empty text, then shows the snapshot message with the names
    // appended.
    EXPECT_EQ(statuses, (QStringList{"", "olvasottfotok\\a.jpg,\\b.jpg"}));
}

TEST_F(WeighingOperations, QuickWeighingComputesTheDryingOfTheStoredValues) {
    // Algorithm 1, net 10000, impurity 2 %, moisture 18 %, base moisture 14 %, factor 0.
    const int id = ticket(25000, 0, 1, 18, 2);
    // Tare 15000 against gross 25000 gives net 10000. Impurity 2 % of it is the 200 screened off;
    // clean is 10000 − 200 − 456 = 9344.
    weights = {15000};
    weighTare(id);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.NETTO, 10000);
    EXPECT_EQ(t.ELOROSTA, 0);
    EXPECT_EQ(t.ROSTA, 200);
    EXPECT_EQ(t.VIZELVONAS, 456);
    EXPECT_EQ(t.TISZTA, 9344);
}

// Gross 0 minus tare 15000 gives a net of −15000. With a net that is not positive, all three
// losses are zero and clean equals the net.
TEST_F(WeighingOperations, ANetNotYetPositiveHasNoDryingLosses) {
    const int id = ticket(0, 0, 1, 18, 2);
    weights = {15000};
    weighTare(id);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.NETTO, -15000);
    EXPECT_EQ(t.ELOROSTA + t.ROSTA + t.VIZELVONAS, 0);
    EXPECT_EQ(t.TISZTA, -15000);
}

// An empty ticket cannot close. The quiet attempt returns false without any question; the loud one
// shows a single error listing gross, tare, plate, movement type, partner and article in that
// order.
TEST_F(WeighingOperations, ClosingReportsEveryMissingItemTogetherInOrder) {
    Tmerlegjegy t;
    ClearTicket(t, QString());
    SaveTicket(*mkSQL, t);
    EXPECT_FALSE(MerlegjegyLezarIndit(environment(), t.MERLEGID, true));
    EXPECT_TRUE(asker.captions.isEmpty());

    EXPECT_FALSE(MerlegjegyLezarIndit(environment(), t.MERLEGID, false));
    ASSERT_EQ(asker.captions, QStringList{"mjegyzarasa"});
    EXPECT_EQ(asker.texts.at(0), "HIBA:|mjegyhibabtto|mjegyhibatara|mjegyhibafrsz|mjegyhibamnem|mjegyhibaugyfel|"
                                 "mjegyhibacikk");
    EXPECT_EQ(asker.buttonLists.at(0), "OK");
    EXPECT_EQ(asker.lastDefault, 1);
    // The error has only an OK button, so default and escape are both 1, and the ticket is neither
    // closed nor refreshed.
    EXPECT_EQ(asker.lastEscape, 1);
    EXPECT_EQ(load(t.MERLEGID).FLAG, "");
    EXPECT_TRUE(refreshes.empty());
}

// Both weights are marked as typed by hand and have no weighing time, and there is no plate. The
// closing still passes its checks, and answer 2 closes without printing.
TEST_F(WeighingOperations, HandTypedWeightsNeedNoWeighingTimeAndATypedTareNoPlate) {
    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.MNEM = intake;
    t.MNEMTIPUS = QStringLiteral("B");
    t.CIKK = wheat;
    t.PARTNER = farmer;
    t.BTTO = 30000;
    t.TARA = 10000;
    t.NETTO = 20000;
    t.KEZIBTTO = t.KEZITARA = true;
    SaveTicket(*mkSQL, t);
    asker.answer(2);
    EXPECT_TRUE(MerlegjegyLezarIndit(environment(), t.MERLEGID, false));
    EXPECT_EQ(asker.captions, QStringList{"mjegyzarasa"});
    EXPECT_EQ(load(t.MERLEGID).FLAG, "C");
}

// Gross 8000 under tare 20000 gives a negative net; the quiet closing neither swaps nor asks.
TEST_F(WeighingOperations, ANegativeNetIsLeftAloneWhenQuiet) {
    const int id = ticket(8000, 20000);
    EXPECT_FALSE(MerlegjegyLezarIndit(environment(), id, true));
    EXPECT_TRUE(asker.captions.isEmpty());
    EXPECT_EQ(load(id).BTTO, 8000);
}

TEST_F(WeighingOperations, ANegativeNetIsKeptWhenTheSwapIsDeclined) {
    const int id = ticket(8000, 20000);
    asker.answer(2);
    // Button 2 is both default and escape for the swap offer, so declining or dismissing it leaves
    // the weights untouched and the ticket open.
    EXPECT_FALSE(MerlegjegyLezarIndit(environment(), id, false));
    EXPECT_EQ(asker.texts, QStringList{"HIBA:|mjegyhibanetto"});
    EXPECT_EQ(asker.buttonLists, QStringList{"mjegyhibanettomo"});
    EXPECT_EQ(asker.lastDefault, 2);
    EXPECT_EQ(asker.lastEscape, 2);
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.BTTO, 8000);
    EXPECT_EQ(t.FLAG, "");
}

TEST_F(WeighingOperations, TheSwapRepairsANegativeNetAndClosingGoesOn) {
    const int id = ticket(8000, 20000, 2, 16, 1);
    {
        // The tare was typed by hand: the mark travels with the weight.
        exec(QStringLiteral("UPDATE TMERLEG SET KEZITARA=1 WHERE MERLEGID=%1").arg(id));
    }
    const Tmerlegjegy before = load(id);
    // Two answers are queued because the accepted swap is followed by the closing question, which
    // then shows the swapped weights.
    asker.answer(1); // swap
    asker.answer(2); // close without printing
    EXPECT_TRUE(MerlegjegyLezarIndit(environment(), id, false));
    EXPECT_EQ(asker.captions.size(), 2);
    EXPECT_EQ(plain(asker.texts.at(1)), "Bevét, ABC-123|Búza|Kovács Kft|20 000/8 000/12 000");
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.BTTO, 20000);
    EXPECT_EQ(t.TARA, 8000);
    EXPECT_EQ(t.NETTO, 12000);
    // Each weight keeps its own hand-typed mark and time while changing field, so the mark that
    // was on the 20000 tare is now on the gross.
    EXPECT_TRUE(t.KEZIBTTO);
    EXPECT_FALSE(t.KEZITARA);
    EXPECT_EQ(t.BTTOIDO, before.TARAIDO);
    EXPECT_EQ(t.TARAIDO, before.BTTOIDO);
    // Algorithm 2: impurity counts as 2, 16 + 2 > 14 + 2, so 2 % of 12000 is removed.
    EXPECT_EQ(t.TISZTA, 11760);
    // 240 is the difference 12000 − 11760. The swap refreshes the list with the ticket, and the
    // closing afterwards refreshes it without one.
    EXPECT_EQ(t.VIZELVONAS, 240);
    EXPECT_EQ(t.FLAG, "C");
    EXPECT_EQ(refreshes, (std::vector<int>{id, 0}));
}

TEST_F(WeighingOperations, TheSwapOfATicketWithOneWeighingMovesItsTime) {
    // With only a tare stored, the swap moves it and its time to the gross, leaving the tare empty
    // and the net at 14000 − 0.
    const int id = ticket(0, 14000);
    ASSERT_TRUE(MerlegjegyBttoTaraCsere(environment(), id));
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.BTTO, 14000);
    EXPECT_EQ(t.TARA, 0);
    EXPECT_TRUE(t.BTTOIDO.isValid());
    EXPECT_FALSE(t.TARAIDO.isValid());
    EXPECT_EQ(t.NETTO, 14000);
    // An id with no ticket makes the swap return false.
    EXPECT_FALSE(MerlegjegyBttoTaraCsere(environment(), id + 100));
}

TEST_F(WeighingOperations, SerialNumbersRestartEveryYearAndCountClosings) {
    const int last = ticket(30000, 10000);
    // The earlier ticket is already closed in 2024 with serial 41, which must not affect numbering
    // in the new year.
    exec(QStringLiteral("UPDATE TMERLEG SET MEV=2024, MSRSZ=41, FLAG='C' WHERE MERLEGID=%1").arg(last));
    const int first = ticket(30000, 10000);
    const int second = ticket(31000, 10000);
    // Moving the clock into 2025 makes the next closings start a new year's sequence.
    clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(6, 0)));
    // The later-made ticket is closed first: the serial follows the closings.
    EXPECT_EQ(Merlegjegylezar(environment(), second).serial, 1);
    EXPECT_EQ(Merlegjegylezar(environment(), first).serial, 2);
    EXPECT_EQ(load(second).MEV, 2025);
    EXPECT_EQ(load(first).MSRSZ, 2);
    EXPECT_EQ(exports, (std::vector<int>{second, first}));
    // Closing again keeps the number and exports nothing.
    EXPECT_FALSE(Merlegjegylezar(environment(), first).closedNow);
    EXPECT_EQ(exports.size(), 2u);
}

TEST_F(WeighingOperations, AClosedTicketIsNeitherWeighedNorClosedAgain) {
    const int id = ticket(30000, 10000);
    Merlegjegylezar(environment(), id);
    weights = {5000};
    // The answer is queued but never used: a closed ticket is refused before any question is
    // asked.
    asker.answer(1);
    EXPECT_EQ(weighTare(id).outcome, QuickWeighingOutcome::NotOpen);
    EXPECT_FALSE(MerlegjegyLezarIndit(environment(), id, false));
    EXPECT_TRUE(asker.captions.isEmpty());
    EXPECT_EQ(load(id).TARA, 10000);
}

TEST_F(WeighingOperations, AFullCloneCopiesTheWeighingsAsANewOpenTicket) {
    const int id = ticket(30000, 10000, 1, 18, 2);
    exec(QStringLiteral("UPDATE TMERLEG SET MEGJ='első', DEF='szin=piros', LEVOK=2, DB=3, LEVONAS=100, "
                        "ELOROSTA=1, ROSTA=2, VIZELVONAS=3, TISZTA=4, KEZIBTTO=1, BIMG='x.jpg' WHERE MERLEGID=%1")
             .arg(id));
    // The source is closed first, so the test can show that its closing state (flag, year, serial,
    // print time) does not pass to the copy.
    Merlegjegylezar(environment(), id);
    const Tmerlegjegy source = load(id);
    const int copy = MakeKlon(environment(), id, true);
    // The copy is a new row, and its id is greater than the source's.
    ASSERT_GT(copy, id);
    const Tmerlegjegy t = load(copy);
    EXPECT_EQ(t.FLAG, "");
    EXPECT_EQ(t.MEV, 0);
    EXPECT_EQ(t.MSRSZ, 0);
    EXPECT_TRUE(t.CRIDO.isValid());
    EXPECT_FALSE(t.PRINTIDO.isValid());
    // The snapshot name of the gross is not copied, though the hand-typed mark and the weighing
    // times are.
    EXPECT_EQ(t.BIMG, "");
    for (auto [a, b] :
         {std::pair{t.BTTO, source.BTTO}, std::pair{t.TARA, source.TARA}, std::pair{t.NETTO, source.NETTO},
          std::pair{t.DB, 3}, std::pair{t.LEVONAS, 100}, std::pair{t.LEVOK, 2}, std::pair{t.ELOROSTA, 1},
          std::pair{t.ROSTA, 2}, std::pair{t.VIZELVONAS, 3}, std::pair{t.TISZTA, 4}, std::pair{t.SZARITALG, 1},
          std::pair{t.CIKK, wheat}, std::pair{t.PARTNER, farmer}, std::pair{t.MNEM, intake}})
        EXPECT_EQ(a, b);
    EXPECT_TRUE(t.KEZIBTTO);
    EXPECT_EQ(t.BTTOIDO, source.BTTOIDO);
    EXPECT_EQ(t.TARAIDO, source.TARAIDO);
    EXPECT_EQ(t.MEGJ, "első");
    EXPECT_EQ(t.DEF, "szin=piros");
    EXPECT_DOUBLE_EQ(t.VIZ, 18);
    EXPECT_DOUBLE_EQ(t.SZEMET, 2);
}

TEST_F(WeighingOperations, APartialCloneTakesTheStoredTareOfAKnownVehicle) {
    // The vehicle table stores a tare with its time for plate ABC-123; a partial clone takes that
    // tare and time instead of the source's weights.
    exec("INSERT INTO TGK (FRSZ, DTARA, DTARAIDO) VALUES ('ABC-123', 14350, '2023-11-02 09:15:00')");
    const int id = ticket(30000, 10000, 1, 18, 2);
    const int copy = MakeKlon(environment(), id, false);
    const Tmerlegjegy t = load(copy);
    EXPECT_EQ(t.FRSZ, "ABC-123");
    EXPECT_EQ(t.TARA, 14350);
    EXPECT_EQ(t.TARAIDO, QDateTime(QDate(2023, 11, 2), QTime(9, 15)));
    // A partial clone carries no gross weighing; article, partner, movement type and drying inputs
    // come from the source.
    EXPECT_EQ(t.BTTO, 0);
    EXPECT_FALSE(t.BTTOIDO.isValid());
    EXPECT_EQ(t.CIKK, wheat);
    EXPECT_EQ(t.PARTNER, farmer);
    EXPECT_EQ(t.MNEMTIPUS, "B");
    // The movement type's drying stays with the copied moisture and impurity.
    EXPECT_EQ(t.SZARITALG, 1);
    EXPECT_DOUBLE_EQ(t.VIZ, 18);
}

TEST_F(WeighingOperations, APartialCloneOfAnUnknownPlateHasNoWeights) {
    const int id = ticket(30000, 10000);
    exec(QStringLiteral("UPDATE TMERLEG SET FRSZ='XYZ-999' WHERE MERLEGID=%1").arg(id));
    // A plate missing from the vehicle table leaves the copy without a tare.
    const Tmerlegjegy t = load(MakeKlon(environment(), id, false));
    EXPECT_EQ(t.FRSZ, "XYZ-999");
    EXPECT_EQ(t.TARA, 0);
    EXPECT_FALSE(t.TARAIDO.isValid());
    // A source id with no ticket makes the clone return 0 and create nothing.
    EXPECT_EQ(MakeKlon(environment(), id + 100, false), 0);
}

TEST_F(WeighingOperations, TheFullCloneOfferMakesACopyOnlyOnYes) {
    const int id = ticket(30000, 10000);
    const qint64 before = scalar("SELECT COUNT(*) FROM TMERLEG");
    asker.answer(2);
    // Answer 2 ("no") returns 0 and adds no row. The question appends "klonozasq" to the ticket
    // summary, defaults to yes and escapes to no.
    EXPECT_EQ(OfferFullClone(environment(), id), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TMERLEG"), before);
    EXPECT_EQ(asker.captions, QStringList{"klonozas"});
    EXPECT_EQ(plain(asker.texts.at(0)), "Bevét, ABC-123|Búza|Kovács Kft|30 000/10 000/20 000|klonozasq");
    EXPECT_EQ(asker.buttonLists.at(0), "igennem");
    EXPECT_EQ(asker.lastDefault, 1);
    EXPECT_EQ(asker.lastEscape, 2);
    asker.answer(1);
    // Answer 1 ("yes") makes a full copy, which keeps the source's net of 30000 − 10000.
    const int copy = OfferFullClone(environment(), id);
    EXPECT_GT(copy, id);
    EXPECT_EQ(load(copy).NETTO, 20000);
}

// pattern is the movement type's delivery-note pattern, existing holds numbers already stored on
// other tickets, and expected is the number the new ticket must receive.
struct NumberingCase {
    const char* pattern;
    std::vector<const char*> existing;
    const char* expected;
};

// Gives the parameterised cases a readable line in test output instead of a byte dump.
void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.pattern << " -> " << c.expected;
}

class DeliveryNoteNumbers : public WeighingOperations, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(DeliveryNoteNumbers, FollowTheHighestNumberOfThePattern) {
    const NumberingCase c = GetParam();
    // The movement type is created with the case's pattern, and the ticket under test is then
    // moved to it.
    const int mnem = moveType(QStringLiteral("Kiad"), QStringLiteral("K"), QString::fromUtf8(c.pattern));
    for (const char* number : c.existing) {
        const int other = ticket(30000, 10000);
        exec(QStringLiteral("UPDATE TMERLEG SET SZALLIDC='%1' WHERE MERLEGID=%2")
                 .arg(QString::fromUtf8(number))
                 .arg(other));
    }
    const int id = ticket(30000, 10000);
    exec(QStringLiteral("UPDATE TMERLEG SET MNEM=%1 WHERE MERLEGID=%2").arg(mnem).arg(id));
    // Button 1 answers yes to the delivery-note question asked in non-silent mode.
    asker.answer(1);
    EXPECT_EQ(PutSzallLevSrsz(environment(), id, false), QString::fromUtf8(c.expected));
    const Tmerlegjegy t = load(id);
    EXPECT_EQ(t.SZALLIDC, QString::fromUtf8(c.expected));
    EXPECT_TRUE(t.SZALLIDO.isValid());
    EXPECT_EQ(refreshes, std::vector<int>{id});
}

// The highest existing number that fits the pattern's prefix and suffix is incremented: K-0099/A
// is ignored, and 41 becomes 42. Digits grow past the hash width, so 9999 becomes 10000. A pattern
// with no hash run appends the number, and L7 versus L12 shows that the comparison is numeric (12
// + 1 = 13).
INSTANTIATE_TEST_SUITE_P(
    Patterns, DeliveryNoteNumbers,
    ::testing::Values(NumberingCase{"SZ-####/A", {}, "SZ-0001/A"},
                      NumberingCase{"SZ-####/A", {"SZ-0041/A", "SZ-0007/A", "K-0099/A"}, "SZ-0042/A"},
                      NumberingCase{"SZ-####/A", {"SZ-9999/A"}, "SZ-10000/A"},
                      // Past the pattern's width the text order no longer finds the highest number.
                      NumberingCase{"SZ-####/A", {"SZ-9999/A", "SZ-10000/A", "SZ-10001/A", "SZ-9998/A"}, "SZ-10002/A"},
                      NumberingCase{"SZ#-##", {"SZ012-", "SZ009-"}, "SZ013-"},
                      NumberingCase{"L", {"L7", "L12"}, "L13"}));

// Answer 2 declines: no number is returned or stored. The question text begins with
// "szallevgeneral" and an empty field before the ticket summary.
TEST_F(WeighingOperations, TheDeliveryNoteQuestionCanDeclineTheNumber) {
    const int id = ticket(30000, 10000);
    asker.answer(2);
    EXPECT_EQ(PutSzallLevSrsz(environment(), id, false), QString());
    EXPECT_EQ(asker.captions, QStringList{"szallevnyomtat"});
    EXPECT_EQ(plain(asker.texts.at(0)), "szallevgeneral||Bevét, ABC-123|Búza|Kovács Kft|30 000/10 000/20 000");
    EXPECT_EQ(asker.buttonLists.at(0), "igennem");
    EXPECT_EQ(asker.lastDefault, 1);
    EXPECT_EQ(asker.lastEscape, 0);
    EXPECT_EQ(load(id).SZALLIDC, "");
    // Silent numbering asks nothing.
    EXPECT_EQ(PutSzallLevSrsz(environment(), id, true), "SZ-0001/A");
    EXPECT_EQ(asker.captions.size(), 1);
}

TEST_F(WeighingOperations, AMovementTypeWithoutPatternGivesNoDeliveryNoteNumber) {
    // This local name hides the plain() helper for the rest of the test. A movement type created
    // without a pattern gets no number, and no question is asked.
    const int plain = moveType(QStringLiteral("Idegen"), QStringLiteral("X"));
    const int id = ticket(30000, 10000);
    exec(QStringLiteral("UPDATE TMERLEG SET MNEM=%1 WHERE MERLEGID=%2").arg(plain).arg(id));
    asker.answer(1);
    EXPECT_EQ(PutSzallLevSrsz(environment(), id, false), QString());
    EXPECT_TRUE(asker.captions.isEmpty());
    EXPECT_EQ(load(id).SZALLIDC, "");
}

TEST_F(WeighingOperations, ANumberTheColumnCannotHoldIsRefusedAndTheTicketKept) {
    // The pattern is 20 characters long. After the stored 99, the next number 100 makes the text
    // one character longer, so the write fails with a database error.
    const int mnem = moveType(QStringLiteral("Hosszú"), QStringLiteral("K"), QStringLiteral("ABCDEFGHIJKLMNOPQR##"));
    const int other = ticket(30000, 10000);
    exec(QStringLiteral("UPDATE TMERLEG SET SZALLIDC='ABCDEFGHIJKLMNOPQR99' WHERE MERLEGID=%1").arg(other));
    const int id = ticket(30000, 10000);
    exec(QStringLiteral("UPDATE TMERLEG SET MNEM=%1 WHERE MERLEGID=%2").arg(mnem).arg(id));
    EXPECT_THROW(PutSzallLevSrsz(environment(), id, true), fb::Error);
    const Tmerlegjegy t = load(id);
    // The failed write leaves neither a number nor a time on the ticket.
    EXPECT_EQ(t.SZALLIDC, "");
    EXPECT_FALSE(t.SZALLIDO.isValid());
}

TEST_F(WeighingOperations, TheDeliveryNotePrintNumbersOnlyATicketWithoutNumber) {
    const int id = ticket(30000, 10000);
    asker.answer(2);
    // Declining the numbering question also cancels the print.
    EXPECT_FALSE(PrintDeliveryNote(environment(), id));
    EXPECT_TRUE(prints.isEmpty());
    asker.answer(1);
    EXPECT_TRUE(PrintDeliveryNote(environment(), id));
    EXPECT_EQ(load(id).SZALLIDC, "SZ-0001/A");
    // A reprint keeps the number and asks nothing.
    EXPECT_TRUE(PrintDeliveryNote(environment(), id));
    EXPECT_EQ(load(id).SZALLIDC, "SZ-0001/A");
    EXPECT_EQ(asker.captions.size(), 2);
    EXPECT_EQ(prints,
              (QStringList{QStringLiteral("%1 prt.szallito").arg(id), QStringLiteral("%1 prt.szallito").arg(id)}));
}

TEST_F(WeighingOperations, TheRecalculationReportsItsProgressAndCanStopBetweenTickets) {
    // Stale results of algorithm 1 (net 10000, 2 % impurity, 18 % moisture): right ones are 200/456/9344.
    std::vector<DryingRow> rows;
    // Every row starts with a stale result whose clean weight equals the net and whose losses are
    // zero. A row left unprocessed therefore still reads 10000.
    for (int i = 0; i < 3; ++i) {
        const int id = ticket(25000, 15000, 1, 18, 2);
        rows.push_back({id, 10000, wheat, 1, 2, 18, DryingResult{0, 0, 0, 10000}});
    }
    std::vector<std::pair<int, int>> seen;
    // The callback is called before each ticket with the done count and the total, and returning
    // false stops the run. Here it stops at done = 2, after two tickets have been written.
    const int written = RecalculateDrying(rows, *mkSQL, *articles, 0, [&](int done, int total) {
        seen.emplace_back(done, total);
        return done < 2;
    });
    EXPECT_EQ(written, 2);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(load(rows[0].merlegid).TISZTA, 9344);
    EXPECT_EQ(load(rows[1].merlegid).VIZELVONAS, 456);
    // The third ticket was never reached, so it keeps its stale clean weight.
    EXPECT_EQ(load(rows[2].merlegid).TISZTA, 10000);

    seen.clear();
    EXPECT_EQ(RecalculateDrying(rows, *mkSQL, *articles, 0,
                                [&](int done, int total) {
                                    seen.emplace_back(done, total);
                                    return true;
                                }),
              3);
    // A run that is never stopped writes all three rows and reports a final 3 of 3.
    EXPECT_EQ(seen.back(), (std::pair{3, 3}));
    EXPECT_EQ(load(rows[2].merlegid).ROSTA, 200);
}

} // namespace
