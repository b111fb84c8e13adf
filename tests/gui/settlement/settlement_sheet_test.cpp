// The settlement sheet window: recomputation as the operator types, the rows the site's settings hide, the
// keyboard, and the printout through the shipped layout read back from its PDF.
#include "base/clock.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "config/text_catalogue.h"
#include "reports/page_painter.h"
#include "reports/pdf_export.h"
#include "reports/print_project.h"
#include "reports/rendered_document.h"
#include "reports/report_project.h"
#include "reports/report_system.h"
#include "reports/settlement_sheet.h"
#include "ui/reports/settlement_window.h"

#include "support/keyboard_walk.h"
#include "support/layout_faults.h"
#include "support/qstring_printer.h"
#include "support/temp_database.h"
#include "support/window_checks.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// Captures the rendered document and the preview title instead of showing a preview.
class RecordingPreviewer : public ReportPreviewer {
public:
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        shown = std::move(document);
        title = system.PreviewTitle;
    }
    std::shared_ptr<RenderedDocument> shown;
    QString title;
};

// Parameter writes made while printing are dropped, so the tests store nothing.
class NoWrites : public ParameterWriter {
public:
    void SetParameter(const QString&, const QString&, const QString&) override {}
};

// The worked example: 100 000 kg received, 2 000 kg screened, 6 000 kg water removed, factor 0.2, 14 %.
TszaritasRec Example() {
    // The fields agree with each other: 100000 - 2000 = 98000 given to drying, 98000 - 6000 =
    // 92000 clean, 98000 - 5000 = 93000 basic dry, and 2000 of 100000 is 2 %.
    TszaritasRec r;
    r.articleId = 4;
    r.partnerId = 9;
    r.articleName = QStringLiteral("Kukorica");
    r.partnerName = QStringLiteral("Kiss Gazda Kft.");
    r.partnerAddress = QStringLiteral("Hódmezővásárhely, Ősz utca 3.");
    r.firstPrinted = QDateTime(QDate(2024, 8, 30), QTime(16, 40));
    r.lastPrinted = QDateTime(QDate(2024, 10, 2), QTime(9, 0));
    r.tickets = QStringLiteral(" 24/7, 24/8, 24/9");
    r.received = 100000;
    r.screened = 2000;
    r.waterRemoval = 6000;
    r.baseWaterRemoval = 5000;
    r.clean = 92000;
    r.screenedPercent = 2;
    r.givenToDrying = 98000;
    r.rawMoisture = 18.39;
    r.dryMoisture = 14;
    r.waterFactor = 0.2;
    r.storageLossPercent = 1.5;
    r.basicDry = 93000;
    r.dry = 92000;
    return r;
}

QString Hu(QString s) {
    // Hungarian output groups thousands with a non-breaking space; writing it as '_' keeps the
    // expected strings readable, e.g. "100_000 kg".
    return s.replace(QLatin1Char('_'), QChar(0x00A0));
}

void Type(QAbstractSpinBox* box, const QString& text) {
    // The box is focused and its text selected first, so the typed characters replace the value
    // instead of being added to it.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

class SettlementSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the Hungarian column of the shipped catalogue and makes it and the parameter store
        // active for the whole process.
        const TextCatalogue catalogue =
            TextCatalogue::ReadFile(QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QStringLiteral("db/texts.tsv")));
        messages.setLanguageCode(QStringLiteral("HU"));
        for (const CatalogueRow& row : catalogue.rows())
            messages.set(row.key, row.hu);
        SetActiveMessages(&messages);
        SetActiveParams(&params);
        options.currency = QStringLiteral("Ft");
        options.showStorageLoss = true;
        options.signatory = QStringLiteral("Kovács Árpád telepvezető");
        // Every print in these tests ends in the recording previewer, never in a real preview
        // window.
        reports.previewer = &previewer;
    }
    void TearDown() override {
        // Both globals point at fixture members and are cleared before those members are
        // destroyed.
        SetActiveMessages(nullptr);
        SetActiveParams(nullptr);
    }
    // Prints as the main window does, with the layouts of the source tree as the program folder.
    TFrmElszlap::PrintSheet printer() {
        // The returned callback captures this, so it may be used only while the fixture lives; it
        // prints with the source tree's layouts as the program folder.
        return [this](const TszaritasRec& r, const SettlementOptions& o) {
            PrintEnvironment env{project, reports, params, writer, clock, layouts, {}, {}};
            PrintSettlement(env, r, o);
        };
    }
    QString pdfText(const RenderedDocument& doc) {
        const QString path = work.file(QStringLiteral("elszamolas.pdf"));
        ExportPdf(doc, path);
        QProcess p;
        // Needs pdftotext on the path; -layout keeps the columns of a line together, and the text
        // goes to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        // Non-breaking spaces become plain spaces, so expectations can write "100 000 kg".
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
    }

    MessageTable messages;
    ParamStore params;
    SettlementOptions options;
    TRvProject project;
    ReportSystem reports;
    RecordingPreviewer previewer;
    NoWrites writer;
    ManualClock clock{QDateTime(QDate(2024, 10, 20), QTime(14, 30))};
    QString layouts = QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts");
    test::TempDir work;
};

TEST_F(SettlementSheet, RecomputesAsTheOperatorTypes) {
    TFrmElszlap w(Example(), options, {});
    w.show();
    // Water removal shows the base 5000 kg, and the drying degrees are 18.39 - 14 = 4.39, shown as
    // 4,4.
    EXPECT_EQ(w.lnyers->text(), Hu("100_000 kg"));
    EXPECT_EQ(w.lszemet->text(), Hu("2_000 kg (2,0 %)"));
    EXPECT_EQ(w.lvizelvonaskg->text(), Hu("5_000 kg"));
    EXPECT_EQ(w.lszc->text(), QStringLiteral("Szárítási díj (4,4 °):"));
    EXPECT_EQ(w.etarvesztsz->text(), QStringLiteral("1,5"));
    // Storage loss is 1.5 % of the clean 92000 kg = 1380 kg, and nothing is payable before any
    // price is typed.
    EXPECT_EQ(w.ltarvesztkg->text(), Hu("1_380 kg"));
    EXPECT_EQ(w.losszbtto->text(), QStringLiteral("0 Ft"));

    Type(w.etortszemsz, QStringLiteral("1,5"));
    // 1.5 % broken grain of 92000 kg is 1380 kg, so what can be released is 92000 - 1380 - 1380 =
    // 89240 kg.
    EXPECT_EQ(w.ltortszemkg->text(), Hu("1_380 kg"));
    EXPECT_EQ(w.lkiadhatokg->text(), Hu("89_240 kg"));

    Type(w.eszar, QStringLiteral("1000"));
    // The drying fee is 98 t given to drying × 4.39 degrees × 1000 = 430220.
    EXPECT_EQ(w.lszft->text(), Hu("430_220 Ft"));
    Type(w.eszallar, QStringLiteral("15"));
    Type(w.eszallkm, QStringLiteral("12,5"));
    // 12,5 km is typed but the record keeps 12, which the transport fee below uses.
    EXPECT_EQ(w.record().distanceKm, 12);
    EXPECT_EQ(w.lszallto->text(), QStringLiteral("100,000 to ×"));
    // Transport is 100 t received × 12 km × 15 = 18000; the net is 430220 + 18000 = 448220.
    EXPECT_EQ(w.lszallft->text(), Hu("18_000 Ft"));
    EXPECT_EQ(w.lossznetto->text(), Hu("448_220 Ft"));
    // The stored factor 1,27 stands for 27 % VAT.
    EXPECT_EQ(w.losszafac->text(), QStringLiteral("27% áfa:"));
    // 27 % of 448220 is 121019.4, shown as 121019; the gross is 448220 + 121019 = 569239.
    EXPECT_EQ(w.losszafa->text(), Hu("121_019 Ft"));
    EXPECT_EQ(w.losszbtto->text(), Hu("569_239 Ft"));
}

TEST_F(SettlementSheet, SettingsHideTheStorageLossRowAndTheFees) {
    options.showStorageLoss = false;
    options.showFees = false;
    options.title = QStringLiteral("Elszámolás 2024");
    TFrmElszlap w(Example(), options, {});
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elszámolás 2024"));
    EXPECT_FALSE(w.etarvesztsz->isVisible());
    EXPECT_FALSE(w.ltarvesztkg->isVisible());
    EXPECT_FALSE(w.pnDijkalk->isVisible());
    // With the storage loss row hidden the percent is 0, so all 92000 clean kg can be released.
    EXPECT_DOUBLE_EQ(w.record().storageLossPercent, 0);
    EXPECT_EQ(w.lkiadhatokg->text(), Hu("92_000 kg"));

    options.showFees = true;
    // Charged per kg of water removed, the drying line drops the degrees and the price labels
    // switch to the chosen currency.
    options.fees.dryingPerKgOfWater = true;
    options.currency = QStringLiteral("EUR");
    TFrmElszlap perKg(Example(), options, {});
    perKg.show();
    EXPECT_EQ(perKg.lszc->text(), QStringLiteral("Szárítási díj:"));
    EXPECT_EQ(perKg.lszar->text(), QStringLiteral("EUR/kg = "));
    EXPECT_EQ(perKg.lroar->text(), QStringLiteral("EUR/to = "));
    Type(perKg.eszar, QStringLiteral("2"));
    // The base is the 6000 kg water removal, so a price of 2 gives 12000 EUR.
    EXPECT_EQ(perKg.lszto->text(), Hu("6_000 kg ×"));
    EXPECT_EQ(perKg.lszft->text(), Hu("12_000 EUR"));
}

TEST_F(SettlementSheet, KeyboardAndSmallScreen) {
    TFrmElszlap w(Example(), options, {});
    w.show();
    // Tab order must follow the edits top to bottom and end on the print and back buttons.
    EXPECT_TRUE(test::TabOrderIs(
        &w, {"etortszemsz", "eroar", "eszar", "ebear", "ekiar", "eszallkm", "eszallar", "btnprt", "btnVissza"}));
    EXPECT_TRUE(test::FitsTheScreen(&w));
    // Entering an edit selects its text, so typing replaces it.
    Type(w.eroar, QStringLiteral("500"));
    // Focus leaves the edit and comes back, so 700 only replaces 500 if entering the edit selects
    // its text again.
    w.ebear->setFocus();
    w.eroar->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(w.eroar, QStringLiteral("700"));
    EXPECT_EQ(w.eroar->value(), 700);
    // Escape closes the sheet as rejected.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(SettlementSheet, PrintoutHoldsTheTotals) {
    TFrmElszlap w(Example(), options, printer());
    w.show();
    Type(w.etortszemsz, QStringLiteral("1,5"));
    // Pre-screening at 500 per tonne of the 100 t received adds 50000, so the net becomes 448220 +
    // 50000 = 498220.
    Type(w.eroar, QStringLiteral("500"));
    Type(w.eszar, QStringLiteral("1000"));
    Type(w.eszallar, QStringLiteral("15"));
    Type(w.eszallkm, QStringLiteral("12,5"));
    QTest::mouseClick(w.btnprt, Qt::LeftButton);
    ASSERT_TRUE(previewer.shown);
    // The preview title comes from the Hungarian catalogue, and the sheet must fit on one page.
    EXPECT_EQ(previewer.title, QStringLiteral("Terményelszámolólap"));
    ASSERT_EQ(previewer.shown->pages.size(), 1u);
    const QString text = pdfText(*previewer.shown);
    // 27 % of 498220 is 134519.4, giving 134519 VAT and 632739 gross; "Kelt" takes the manual
    // clock's date.
    for (const char* expected : {"Terményelszámolólap",
                                 "Kiss Gazda Kft.",
                                 "Hódmezővásárhely, Ősz utca 3.",
                                 "Kukorica",
                                 "2024.08.30. - 2024.10.02.",
                                 "24/7, 24/8, 24/9",
                                 "100 000 kg",
                                 "98 000 kg",
                                 "18,39 %",
                                 "93 000 kg",
                                 "92 000 kg",
                                 "1 380 kg",
                                 "89 240 kg",
                                 "4,390 °",
                                 "12 km",
                                 "50 000 Ft",
                                 "430 220 Ft",
                                 "18 000 Ft",
                                 "498 220 Ft",
                                 "27% áfa:",
                                 "134 519 Ft",
                                 "632 739 Ft",
                                 "Kovács Árpád telepvezető",
                                 "Kelt: 2024.10.20"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The page footer: page 1 of 1.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Készült: .* 1 ?/ ?1\\b")))) << text.toStdString();
}

// The longest names, a full ticket list and large sums: no text runs into another or off the sheet.
TEST_F(SettlementSheet, LongestValuesStayApartAndOnTheSheet) {
    // Every field is pushed to its longest form so the layout's widest texts and sums are checked
    // together.
    TszaritasRec r = Example();
    r.partnerName = QStringLiteral("Hódmezővásárhelyi Őszibúza Termelő és Értékesítő Szövetkezet Kft");
    r.partnerAddress = QStringLiteral("Hódmezővásárhely, Kistiszai Árpád fejedelem útja 123. II. emelet 4.");
    r.articleName = QStringLiteral("Őszi búza (étkezési, malmi minőség, I. osztály)");
    r.tickets.clear();
    // Tickets are added until the list first reaches the limit, then the trailing comma is
    // dropped.
    for (int i = 0; r.tickets.size() < kSettlementTicketListLimit; ++i)
        r.tickets += QStringLiteral(" 24/%1,").arg(10000 + i);
    r.tickets.chop(1);
    r.received = 98765432;
    r.screened = 1975309;
    // The sums are derived so the record stays consistent: 96790123 given to drying, 86913580 dry,
    // 88559670 basic dry.
    r.givenToDrying = r.received - r.screened;
    r.waterRemoval = 9876543;
    r.baseWaterRemoval = 8230453;
    r.dry = r.givenToDrying - r.waterRemoval;
    r.basicDry = r.givenToDrying - r.baseWaterRemoval;
    r.brokenPercent = 2.5;
    // Every fee gets the same five-digit price so each fee line prints its widest amount.
    for (TszaritasRec::Fee* f : {&r.preScreening, &r.drying, &r.storageIn, &r.storageOut, &r.transport})
        f->price = 99999;
    r.distanceKm = 1234;
    r.vatFactor = 1.27;
    options.currency = QStringLiteral("EUR");
    OpenSettlement(r, options);
    PrintEnvironment env{project, reports, params, writer, clock, layouts, {}, {}};
    PrintSettlement(env, r, options);
    ASSERT_TRUE(previewer.shown);
    const RenderedDocument& doc = *previewer.shown;
    ASSERT_EQ(doc.pages.size(), 1u);
    const RenderedPage& page = doc.pages.front();
    const auto boxes = test::PageTextBoxes(doc, page);
    // The area the page's text must stay inside: 0.49 off each side, 0.25 off the top and 0.10 off
    // the bottom, in the page's own units.
    const QRectF printable(0.49, 0.25, page.width - 0.98, page.height - 0.35);
    QStringList faults;
    // Every pair of text boxes is compared once, and each box is checked against the printable
    // area.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!printable.contains(boxes[i].rect))
            faults << QStringLiteral("outside: ") + boxes[i].text;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].rect.adjusted(0.01, 0.01, -0.01, -0.01).intersects(boxes[j].rect))
                faults << QStringLiteral("overlap: \"%1\" and \"%2\"").arg(boxes[i].text, boxes[j].text);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Every ticket of the list is on the sheet.
    const QString text = pdfText(doc).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("24/10000,"))) << text.toStdString();
    // The last space-separated part of the list is its final ticket, which carries no comma after
    // the chop.
    EXPECT_TRUE(text.contains(r.tickets.section(QLatin1Char(' '), -1))) << text.toStdString();
}

TEST_F(SettlementSheet, FeePartIsNotPrintedWhereTheSiteCalculatesNoFees) {
    // With fees and storage loss both off, the printout keeps the weights but drops the fee block,
    // the payable line and the storage loss row.
    options.showFees = false;
    options.showStorageLoss = false;
    TszaritasRec r = Example();
    OpenSettlement(r, options);
    PrintEnvironment env{project, reports, params, writer, clock, layouts, {}, {}};
    PrintSettlement(env, r, options);
    ASSERT_TRUE(previewer.shown);
    const QString text = pdfText(*previewer.shown);
    EXPECT_TRUE(text.contains(QStringLiteral("92 000 kg")));
    EXPECT_FALSE(text.contains(QStringLiteral("Díjkalkuláció")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fizetendő")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tárolási veszteség")));
}

} // namespace
