// The list page's printouts on a real site, read back from the printed PDF: the traffic list with its
// signed totals, user lists from the "egyéb" menu (a damaged one, a wide one, a portrait one) and the
// drying list.
#include "gui/mainwindow/main_window_fixture.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "ui/main/list_printing.h"
#include "ui/reports/printer_backend.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace merleg;

namespace {

// Runs a tool and returns what it writes to standard output, or an empty string if it does not
// start within 5 s or finish within 30 s; no-break and narrow no-break spaces become plain spaces,
// so thousands such as "25 000" match with an ordinary space.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x202F), QLatin1Char(' '));
}

// Takes the place of the preview window: the operator prints every shown list to a PDF file.
class PdfPreviewer : public ReportPreviewer {
public:
    explicit PdfPreviewer(QString folder) : folder_(std::move(folder)) {}
    // Each call records the title and prints to a new list<N>.pdf, where N is the number of titles
    // so far, so last always names the newest file.
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        titles << system.PreviewTitle;
        last = QDir(folder_).filePath(QStringLiteral("list%1.pdf").arg(titles.size()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(last);
        PrintDocument(*document, printer, nullptr, QString());
    }
    // -layout keeps the text at its printed columns, which the alignment check relies on; "-"
    // sends the text to standard output.
    QString text() const { return Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), last, "-"}); }
    QString info() const { return Tool(QStringLiteral("pdfinfo"), {last}); }
    QStringList titles;
    QString last;

private:
    QString folder_;
};

class ListPrintingTest : public test::MainWindowTest {
protected:
    // The season parameter is fixed so the printed period does not vary, and the .rav layouts are
    // copied from the source tree into the site's program folder.
    void start(const QMap<QString, QString>& params = {}) {
        QMap<QString, QString> p = params;
        p.insert("attekint.szezon", "2024.05.01");
        open(p);
        const QDir layouts(QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"));
        for (const QString& name : layouts.entryList({"*.rav"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(layouts.filePath(name), QDir(site.programFolder()).filePath(name)));
        farmer = partner("Őszi Árpád Zrt.");
        wheat = article("Búza", "kg");
    }
    void file(const QString& key, const QString& value) {
        ExecSql(data->mkSQL(),
                "UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES (" + QuoteText(key) + ", " + QuoteText(value) + ")",
                true);
    }
    // The clean weight is net less the three deductions, for example 25000 − 0 − 500 − 1200 =
    // 23300; the deductions, with a fixed VIZ of 18.5 and SZEMET of 2, are then written onto the
    // ticket.
    int grainTicket(const QString& kind, int net, int preScreening = 0, int screening = 0, int waterRemoval = 0) {
        test::TicketRow t =
            test::T("C", kind, net, net - preScreening - screening - waterRemoval,
                    QDateTime(QDate(2024, 5, 14), QTime(7, 0)), QDateTime(QDate(2024, 5, 14), QTime(7, 30)));
        t.partner = farmer;
        t.article = wheat;
        const int id = ticket(t);
        ExecSql(data->mkSQL(),
                QStringLiteral("UPDATE TMERLEG SET ELOROSTA=%1, ROSTA=%2, VIZELVONAS=%3, VIZ=18.5, SZEMET=2 "
                               "WHERE MERLEGID=%4")
                    .arg(preScreening)
                    .arg(screening)
                    .arg(waterRemoval)
                    .arg(id),
                true);
        return id;
    }
    void showClosedList() {
        show();
        // The previewer is installed before anything is printed, so each printout goes to a PDF
        // file and no preview window opens.
        window->listPrinting().reports().previewer = &previewer;
        window->btnmainview->click();
        window->rgtipusButtons->button(ClosedList)->click();
    }
    // The user lists' items are named mnuol followed by the list key, as in mnuolsajat; the result
    // is null when no item has that name.
    QAction* menuItem(const QString& name) {
        for (QAction* a : window->MenuPrint->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

    QTemporaryDir out;
    // out is declared before previewer, so its folder already exists when previewer is built from
    // its path.
    PdfPreviewer previewer{out.path()};
    int farmer = 0;
    int wheat = 0;
};

TEST_F(ListPrintingTest, TrafficListPrintsTheShownRowsWithSignedTotals) {
    start();
    file("forgalom", "mjegyid=25|frsz=22|partnernev=45|netto=22;R|cikknev=30|");
    // The two kinds count with opposite signs, so nets of 25 000 and 10 000 total 15 000.
    grainTicket("B", 25000);
    grainTicket("K", 10000);
    showClosedList();
    ASSERT_EQ(list().rowCount(), 2);

    window->btnvprint->click();
    ASSERT_EQ(previewer.titles, QStringList{"Forgalmi lista – befejezett mérlegjegyek"});
    const QString text = previewer.text();
    for (const char* shown : {"Forgalmi lista – befejezett mérlegjegyek", "2024.05.01. - 2024.05.15.", "Mérlegjegy",
                              "Ügyfél", "Nettó", "Cikk", "24/0001", "24/0002", "Őszi Árpád Zrt.", "Búza", "25 000",
                              "10 000", "Összesen:", "15 000", "Készült: 2024-05-15 09:30"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // The page footer "1 / 1", with optional spaces, must end a line.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1 ?/ ?1\\n")))) << text.toStdString();
    // The total stands under the net column, right-aligned with its rows.
    const QStringList lines = text.split('\n');
    auto lineWith = [&lines](const QString& what) {
        for (const QString& l : lines)
            if (l.contains(what))
                return l;
        return QString();
    };
    const QString row = lineWith("25 000");
    const QString total = lineWith("Összesen:");
    // Adding the 6 characters of "25 000" compares where the two numbers end, which right
    // alignment makes equal.
    EXPECT_EQ(row.indexOf("25 000") + 6, total.indexOf("15 000") + 6) << row.toStdString() << "\n"
                                                                      << total.toStdString();
    // 842 × 595 points is a landscape A4 page.
    EXPECT_TRUE(previewer.info().contains("842 x 595 pts (A4)")) << previewer.info().toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ListPrintingTest, AnEmptyListPrintsNothing) {
    start();
    showClosedList();
    ASSERT_EQ(list().rowCount(), 0);
    window->btnvprint->click();
    // With no rows, the previewer is never called.
    EXPECT_TRUE(previewer.titles.isEmpty());
}

TEST_F(ListPrintingTest, UserListsOfTheMenuPrintAndADamagedOneIsNamedWhileTheOthersStillWork) {
    start();
    file("deflistak", "forgalom=Forgalom|sajat=Saját szállítás|hibas=Hibás lista|");
    file("sajat", "mjegyid=25|tiszta=22;RB|");
    file("sajat_par", "|portrait=0");
    file("hibas", "mjegyid=25|netto=huszonkettő;R|");
    grainTicket("B", 25000, 0, 500, 1200);
    showClosedList();

    QAction* damaged = menuItem("mnuolhibas");
    ASSERT_NE(damaged, nullptr);
    // The damaged list's width "huszonkettő" is not a number, so nothing prints and exactly one
    // failure names the list in quotes and the bad entry.
    damaged->trigger();
    EXPECT_TRUE(previewer.titles.isEmpty());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("„Hibás lista”")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("netto=huszonkettő;R")) << failures[0].toStdString();

    QAction* own = menuItem("mnuolsajat");
    ASSERT_NE(own, nullptr);
    own->trigger();
    // The other list still prints, and its tiszta column shows 25 000 − 500 − 1 200 = 23 300.
    ASSERT_EQ(previewer.titles, QStringList{"Saját szállítás - befejezett mérlegjegyek"});
    const QString text = previewer.text();
    for (const char* shown : {"Mérlegjegy", "Tiszta", "24/0001", "23 300", "Összesen:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // "portrait=0" still means portrait pages.
    EXPECT_TRUE(previewer.info().contains("595 x 842 pts (A4)")) << previewer.info().toStdString();
}

TEST_F(ListPrintingTest, AListWiderThanThePagePrintsAsDefinedOnlyWhenTheOperatorAgrees) {
    start();
    file("deflistak", "szeles=Széles lista|");
    QString columns;
    for (const char* f :
         {"mjegyid", "frsz", "partnernev", "cikknev", "btto", "tara", "netto", "tiszta", "megj", "crido"})
        columns += QLatin1String(f) + QStringLiteral("=20|");
    // Ten columns of 20 mm on a portrait page make 202,0 mm against 187 mm, which triggers the
    // question.
    file("szeles", columns);
    file("szeles_par", "portrait=1");
    grainTicket("B", 25000);
    showClosedList();

    // Answer 2 declines and nothing is printed; the later answer 1 prints the list as defined.
    asker.answer(2);
    menuItem("mnuolszeles")->trigger();
    EXPECT_TRUE(previewer.titles.isEmpty());
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_TRUE(asker.texts[0].contains("202,0 mm")) << asker.texts[0].toStdString();
    EXPECT_TRUE(asker.texts[0].contains("187 mm")) << asker.texts[0].toStdString();

    asker.answer(1);
    menuItem("mnuolszeles")->trigger();
    ASSERT_EQ(previewer.titles.size(), 1);
    // Nothing was narrowed: the tenth heading starts 9 × 20.2 mm right of the 0.5 in margin, as defined.
    const QString bbox = Tool("pdftotext", {"-bbox", previewer.last, "-"});
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>Létrehozva</word>"));
    const QRegularExpressionMatch m = word.match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), (12.7 + 9 * 20.2) / 25.4 * 72, 1.0);
}

TEST_F(ListPrintingTest, DryingListSumsTheDeductionsOfTheIntakeList) {
    start({{"prg.termenyszaritas", "1"}});
    grainTicket("B", 25000, 0, 500, 1200);
    grainTicket("B", 10000, 0, 200, 300);
    showClosedList();
    list().rgmnemButtons->button(2)->click();
    ASSERT_TRUE(window->btnvprint2->isEnabled());
    ASSERT_EQ(list().rowCount(), 2);

    window->btnvprint2->click();
    ASSERT_EQ(previewer.titles, QStringList{"Szárítási lista – befejezett mérlegjegyek"});
    const QString text = previewer.text();
    // Worked sums over the two tickets: net 25 000 + 10 000 = 35 000, screening 500 + 200 = 700,
    // water removal 1 200 + 300 = 1 500, clean 23 300 + 9 500 = 32 800; "18,50" and "2,00" are the
    // fixed VIZ and SZEMET.
    for (const char* shown : {"Szárítási lista – befejezett mérlegjegyek", "Víz%", "Rosta", "Vízelvonás", "Tiszta",
                              "18,50", "2,00", "35 000", "700", "1 500", "32 800", "Szárításra kiadva:", "34 300"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

} // namespace
