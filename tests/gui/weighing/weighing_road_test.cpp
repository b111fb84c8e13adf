// The road of one grain delivery through the running program: a new ticket for a known vehicle with no
// stored tare, the gross from the indicator emulator, the tare weighed on the list once the truck is empty,
// the closing that numbers the ticket, and the printed ticket read back from its PDF.
#include "../../integration/scale/emulator_fixture.h"
#include "../mainwindow/main_window_fixture.h"
#include "config/delphi_format.h"
#include "keyboard_driving.h"
#include "reports/rendered_document.h"
#include "reports/report_system.h"
#include "ui/main/ticket_printing.h"
#include "ui/reports/printer_backend.h"
#include "ui/weighing/ticket_window.h"
#include "weighing/list_filter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

using namespace merleg;

namespace {

using test::key;
using test::RejectAtEnd;
using test::type;

// Takes the place of the preview window: the operator prints the shown ticket to a PDF file.
class PdfPreviewer : public ReportPreviewer {
public:
    explicit PdfPreviewer(QString path) : path_(std::move(path)) {}
    void ShowPreview(std::shared_ptr<RenderedDocument> document, ReportSystem& system) override {
        ++shown;
        title = system.PreviewTitle;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        PrintDocument(*document, printer, nullptr, QString());
    }
    int shown = 0;
    QString title;

private:
    QString path_;
};

QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForStarted(5000) || !p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x202F), QLatin1Char(' '));
}

class WeighingRoadTest : public test::MainWindowTest {};

TEST_F(WeighingRoadTest, OneGrainDeliveryFromInsertToThePrintedClosedTicket) {
    QTemporaryDir dir;
    const QString link = dir.filePath("tty-" + QFileInfo(dir.path()).fileName());
    site.setSetting("merleg", "type", "RINSTRUM");
    site.setSetting("merleg", "auto", "0");
    site.setSetting("merleg", "time", "1000");
    site.setSetting("merleg", "com", link);
    // The program finds its ticket layout in its own folder.
    const QDir layouts(QStringLiteral(MERLEG_SOURCE_DIR "/resources/layouts"));
    for (const QString& name : layouts.entryList({"*.rav"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(layouts.filePath(name), QDir(site.programFolder()).filePath(name)))
            << name.toStdString();
    // The list shows today's tickets, and closing numbers a ticket in the year of now.
    const QDate today = QDate::currentDate();
    clock.setNow(QDateTime(today, QTime(9, 30)));
    open({{"prg.termenyszaritas", "1"}, {"prt.tisztasuly", "1"}, {"prt.vizszemet", "1"}});

    const int gabona = partner("Gabona Kft");
    const int fuvar = partner("Fuvar Bt");
    const int buza =
        static_cast<int>(ExecSqlReturning(data->mkSQL(),
                                          "INSERT INTO TCIKK (CIKKNEV, MEGYS, VIZ, VIZFAKTOR, AKTIV) VALUES "
                                          "('Búza', 't', 14, 0, 1) RETURNING CIKKID",
                                          "CIKKID", true));
    const int besz = static_cast<int>(
        ExecSqlReturning(data->mkSQL(),
                         "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, AKTIV) VALUES "
                         "('BESZ', 'Gabona betárolás', 'B', 1, 0, 0, 0, 1) RETURNING MNEMID",
                         "MNEMID", true));
    // A known vehicle whose tare was never stored: it is weighed empty on the way out.
    ExecSql(
        data->mkSQL(),
        QString("INSERT INTO TGK (FRSZ, PARTNER, FUVAR, AKTIV) VALUES ('RST-404', %1, %2, 1)").arg(gabona).arg(fuvar),
        true);

    test::EmulatorProcess emulator(link, {"--type", "RINSTRUM", "--auto", "0", "--stdin", "stable 24000"});
    ASSERT_TRUE(emulator.error().isEmpty()) << emulator.error().toStdString();
    auto scale = std::make_unique<Tserial>(Clock::system(), std::make_unique<QtSerialPort>(), site.folder());
    window = std::make_unique<Tfmerlegmain>(data.get(), scale.get(), clock);
    window->setAsker(&asker);
    ASSERT_TRUE(window->Prepare());
    QTemporaryDir out;
    PdfPreviewer previewer(out.filePath("ticket.pdf"));
    window->printing().reports().previewer = &previewer;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(test::WaitUntil([&] { return scale->Valid() && scale->Weight() == 24000; }, 5000));

    // The loaded truck: the ticket window, driven from the keyboard.
    bool driven = false;
    onNextDialog([&](QDialog* dialog) {
        RejectAtEnd guard{dialog};
        auto* w = qobject_cast<Tfmjegy*>(dialog);
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(test::WaitUntil([&] { return w->lmerleg->text().contains("24"); }, 5000))
            << w->lmerleg->text().toStdString();
        auto focused = [] { return QApplication::focusWidget(); };
        ASSERT_EQ(focused(), w->emjcikk);
        key(focused(), Qt::Key_Tab);
        type(focused(), "rst-404");
        key(focused(), Qt::Key_Return);
        EXPECT_EQ(w->emjpartner->text(), "Gabona Kft");
        EXPECT_EQ(w->emjfuvar->text(), "Fuvar Bt");
        EXPECT_TRUE(w->emjtara->text().isEmpty() || w->emjtara->text() == "0") << w->emjtara->text().toStdString();
        ASSERT_EQ(focused(), w->emjmnem);
        type(focused(), "BESZ");
        key(focused(), Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
            key(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), w->emjcikk);
        type(focused(), "Bú");
        key(focused(), Qt::Key_Return);
        EXPECT_EQ(w->emjcikk->text(), "Búza");
        for (int i = 0; i < 4; ++i)
            key(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), w->emjszemet);
        type(focused(), "2");
        key(focused(), Qt::Key_Return);
        ASSERT_EQ(focused(), w->emjviz);
        type(focused(), "18");
        key(focused(), Qt::Key_Return);
        key(focused(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(w->emjbtto->text(), "24000");
        key(focused(), Qt::Key_F2);
        driven = true;
    });
    QTest::keyClick(window.get(), Qt::Key_Insert);
    ASSERT_TRUE(driven);
    const int id = window->lastTicketId();
    ASSERT_GT(id, 0);
    // Without a tare the ticket is not complete: it stays open and nobody is asked about closing.
    EXPECT_TRUE(asker.captions.isEmpty()) << asker.captions.join(" | ").toStdString();
    EXPECT_EQ(window->rgtipusButtons->checkedId(), OpenList);
    EXPECT_EQ(list().currentTicket(), id);
    EXPECT_EQ(column(id, "BTTO").toInt(), 24000);
    EXPECT_EQ(column(id, "TARA").toInt(), 0);
    EXPECT_EQ(column(id, "MSRSZ").toInt(), 0);
    // Until the tare is known the deductions are taken from the whole gross.
    EXPECT_EQ(column(id, "ROSTA").toInt(), 480);
    EXPECT_EQ(column(id, "TISZTA").toInt(), 22426);
    EXPECT_EQ(previewer.shown, 0);

    // The truck comes back empty; the operator weighs the tare on the list and closes with printing.
    emulator.process().write("stable 14000\n");
    ASSERT_TRUE(test::WaitUntil([&] { return scale->Valid() && scale->Weight() == 14000; }, 5000)) << scale->Weight();
    asker.answer(1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list().grmerlegview->setFocus();
    key(window.get(), Qt::Key_T, Qt::ControlModifier);

    ASSERT_EQ(asker.captions.size(), 1) << asker.texts.join(" | ").toStdString();
    EXPECT_EQ(asker.captions.last(), Message("mjegyzarasa"));
    EXPECT_TRUE(asker.texts.last().contains("RST-404")) << asker.texts.last().toStdString();
    const int year = today.year();
    EXPECT_EQ(column(id, "FLAG").toString(), "C");
    EXPECT_EQ(column(id, "MSRSZ").toInt(), 1);
    EXPECT_EQ(column(id, "MEV").toInt(), year);
    EXPECT_EQ(column(id, "BTTO").toInt(), 24000);
    EXPECT_EQ(column(id, "TARA").toInt(), 14000);
    EXPECT_EQ(column(id, "KEZITARA").toInt(), 0);
    EXPECT_FALSE(column(id, "TARAIDO").isNull());
    EXPECT_EQ(column(id, "NETTO").toInt(), 10000);
    EXPECT_EQ(column(id, "ROSTA").toInt(), 200);
    EXPECT_EQ(column(id, "VIZELVONAS").toInt(), 456);
    EXPECT_EQ(column(id, "TISZTA").toInt(), 9344);
    EXPECT_EQ(column(id, "PARTNER").toInt(), gabona);
    EXPECT_EQ(column(id, "FUVAR").toInt(), fuvar);
    EXPECT_EQ(column(id, "CIKK").toInt(), buza);
    EXPECT_EQ(column(id, "MNEM").toInt(), besz);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();

    ASSERT_EQ(previewer.shown, 1);
    const QString number = QString("%1/0001").arg(year % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(previewer.title, QString::fromUtf8("Mérlegjegy: ") + number);
    const QString text = PdfText(out.filePath("ticket.pdf"));
    for (const QString& shown :
         {QString::fromUtf8("Mérlegjegy ") + number, QString("RST-404"), QString("Gabona Kft"), QString("Fuvar Bt"),
          QString::fromUtf8("Búza"), QString::fromUtf8("Bruttó:"), QString("24 000 kg"), QString::fromUtf8("Tára:"),
          QString("14 000 kg"), QString::fromUtf8("Nettó:"), QString("10 000 kg"), QString("tiszta:"),
          QString("9 344 kg"), QString::fromUtf8("lezárt"), QString::fromUtf8("Szemét: 2,00%, Víz: 18,00%"),
          QString::fromUtf8("Veszteség: 656 kg")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();

    // The closed ticket has left the open list.
    EXPECT_EQ(window->rgtipusButtons->checkedId(), OpenList);
    EXPECT_EQ(list().rowCount(), 0);

    // Voided and issued again: the voided ticket's full copy is a new open ticket with its weighings.
    window->rgtipusButtons->button(ClosedList)->setChecked(true);
    list().btnfilterClick();
    ASSERT_EQ(list().rowCount(), 1);
    asker.answer(2);
    list().btnmdelClick();
    EXPECT_EQ(asker.captions.last(), Message("mjegylerontas"));
    EXPECT_EQ(column(id, "FLAG").toString(), "D");
    fb::Statement st(data->dbmerleg());
    st.execute("SELECT MAX(MERLEGID) FROM TMERLEG");
    ASSERT_TRUE(st.next());
    const int copy = st.value(0).toInt();
    st.close();
    data->dbmerleg().defaultTransaction().commit();
    ASSERT_GT(copy, id);
    EXPECT_EQ(column(copy, "FLAG").toString(), "");
    EXPECT_EQ(column(copy, "BTTO").toInt(), 24000);
    EXPECT_EQ(column(copy, "TARA").toInt(), 14000);
    EXPECT_EQ(column(copy, "PARTNER").toInt(), gabona);
    EXPECT_EQ(column(copy, "MSRSZ").toInt(), 0);
    window.reset();
    scale.reset();
}

} // namespace
