// Automatic weighing end to end: the indicator emulator plays a queue of three trucks on a pseudo-terminal with
// its control lines on the socket beside it; the window weighs each truck once, saves a ticket per truck from
// the template, and the lamps switch on the emulator's lines and in the serial log.
#include "../mainwindow/main_window_fixture.h"
#include "scale/auto_weighing_ticket.h"
#include "scale/qt_serial_port.h"
#include "scale/scale_module.h"
#include "ui/weighing/auto_weighing_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace merleg;

namespace {

bool WaitUntil(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

class ThreeTrucksTest : public test::MainWindowTest {
protected:
    void TearDown() override {
        if (emulator.state() != QProcess::NotRunning) {
            emulator.terminate();
            if (!emulator.waitForFinished(3000))
                emulator.kill();
        }
        scale.reset();
        MainWindowTest::TearDown();
    }
    // Everything the emulator printed so far, one line each.
    QStringList emulatorLines() {
        output += QString::fromLatin1(emulator.readAllStandardOutput());
        return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess emulator;
    QString output;
    std::unique_ptr<Tserial> scale;
};

TEST_F(ThreeTrucksTest, EachTruckMakesOneTicketAndTheLampsSwitch) {
    open();
    const int buza = article(QStringLiteral("Búza"));
    const int besz = static_cast<int>(
        ExecSqlReturning(data->mkSQL(),
                         "INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, AKTIV) VALUES "
                         "('BESZ', 'Beszállítás', 'B', 0, 0, 0, 0, 1) RETURNING MNEMID",
                         "MNEMID", true));
    WriteDocument(data->mkSQL(), kRemoteTemplateDocument,
                  QStringLiteral("frsz=QUEUE-1\tmnem=%1\tcikk=%2\t").arg(besz).arg(buza));

    // QSerialPort locks a port by the last part of its path: a name of this test's own.
    const QString link =
        QDir(site.folder())
            .filePath(QStringLiteral("tty-autoweigh-") + QString::number(QCoreApplication::applicationPid()));
    emulator.start(QStringLiteral(MERLEG_PROGRAM_DIR "/merleg-indicator-emulator"),
                   {"--link", link, "--type", "EMX", "--auto", "1", "--period", "100", "--position", "DSR",
                    "queue 24500 18000 31200 stay 3 gap 2.5"});
    ASSERT_TRUE(emulator.waitForStarted(5000)) << emulator.errorString().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(link + ".lines"); }, 5000));

    scale = std::make_unique<Tserial>(Clock::system(), std::make_unique<QtSerialPort>(), site.folder());
    scale->LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=EMX\nauto=1\nerrcon=3\ncom=") + link +
                                          QStringLiteral("\nsorompoin=DSR\nautomerlegel.kuszob=3000\n"
                                                         "automerlegel.tures=0\nautomerlegel.meresido=1\n"
                                                         "automerlegel.mereslampaido=1\n")),
                        QStringLiteral("merleg"));

    AutoWeighingContext context;
    context.ticket.weighing = &data->dbmerleg();
    context.ticket.mkSQL = &data->mkSQL();
    context.ticket.fields = data->queries().extraFields();
    context.ticket.scale = scale.get();
    context.ticket.asker = &asker;
    context.ticket.clock = &Clock::system();
    context.ticket.drying = DryingSettings::FromParams();
    QList<int> saved;
    QList<bool> inPosition;
    context.ticketSaved = [&](int id) {
        saved << id;
        inPosition << scale->InPosition();
    };
    TFAuto window(std::move(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(scale->PortOpen());
    scale->SetLogging(1);
    window.btnstartstop->click();
    ASSERT_TRUE(window.automaticRunning());

    // Three trucks of 9 s each; the last one has left when its may-go lamp goes off.
    const bool done = WaitUntil([&] { return saved.size() == 3 && !scale->AutoWeighingState().GoLamp(); }, 45000);
    window.btnstartstop->click();
    scale->SetLogging(0);
    ASSERT_TRUE(done) << saved.size() << " tickets; emulator said:\n" << emulatorLines().join('\n').toStdString();

    // One ticket per truck, in the order they came, with the weight each stood at.
    QList<int> weights;
    for (int id : saved) {
        fb::Statement st(data->dbmerleg());
        st.execute("SELECT BTTO, NETTO, FRSZ, CIKK, FLAG FROM TMERLEG WHERE MERLEGID=" + QString::number(id));
        ASSERT_TRUE(st.next());
        weights << static_cast<int>(st.integer(0));
        EXPECT_EQ(st.integer(1), st.integer(0));
        EXPECT_EQ(st.text(2), QStringLiteral("QUEUE-1"));
        EXPECT_EQ(st.integer(3), buza);
        EXPECT_EQ(st.text(4), QString());
        st.close();
        data->dbmerleg().defaultTransaction().commit();
    }
    EXPECT_EQ(weights, (QList<int>{24500, 18000, 31200}));
    // Each truck stood in position when it was weighed: the position sensor came over the line socket.
    EXPECT_EQ(inPosition, (QList<bool>{true, true, true}));
    EXPECT_EQ(window.MLog->toPlainText().split('\n').size(), 3);

    // The lamps as the emulator saw its lines: measuring on, measuring off with may-go on, may-go off, per truck.
    // The last change travels over the socket and the emulator's output: it may come a moment later.
    WaitUntil([&] { return emulatorLines().filter(QStringLiteral("line DTR 0")).size() >= 3; }, 3000);
    QStringList lamps;
    for (const QString& line : emulatorLines())
        if (line.startsWith(QStringLiteral("line ")))
            lamps << line.mid(5);
    const QString truck = QStringLiteral("RTS 1,RTS 0,DTR 1,DTR 0");
    EXPECT_TRUE(lamps.join(',').contains(truck + ',' + truck + ',' + truck)) << lamps.join(',').toStdString();
    EXPECT_EQ(emulatorLines().filter(QStringLiteral("position 1")).size(), 3);

    // And as the serial log saw them.
    QFile log(QDir(site.folder()).filePath(QStringLiteral("vk-serial.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList logged;
    static const QRegularExpression lampLine(QStringLiteral("^(AMMERES|AMMEHET)\\([0-9:,-]+\\)=([01])\\r?$"),
                                             QRegularExpression::MultilineOption);
    for (auto it = lampLine.globalMatch(QString::fromLatin1(log.readAll())); it.hasNext();) {
        const auto m = it.next();
        logged << m.captured(1) + '=' + m.captured(2);
    }
    const QString cycle = QStringLiteral("AMMERES=1 AMMERES=0 AMMEHET=1 AMMEHET=0");
    EXPECT_TRUE(logged.join(' ').contains(cycle + ' ' + cycle + ' ' + cycle)) << logged.join(' ').toStdString();
}

} // namespace
