// merleg-screenshots: opens the main window on a site (demo data) and saves pictures of the home page, the
// list page, a look-up browser, the record dialog, the ticket window (a new ticket, an open one weighed, a
// closed one) and the options page's tabs of the ticket logo, the parameters, the extra fields and the lists.
//   merleg-screenshots [--today YYYY-MM-DD] [--weight KG] SITE-FOLDER OUTPUT-FOLDER
// Run it under a display (xvfb-run) so the pictures show the fonts of a desktop.
#include "app/data_module.h"
#include "app/startup_reporter.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "config/param_store.h"
#include "config/parameter_types.h"
#include "data/firebird.h"
#include "masterdata/browse_sources.h"
#include "masterdata/record_form.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "ui/app/app_style.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/main/extra_field_grid.h"
#include "ui/main/list_editor_tab.h"
#include "ui/main/list_page.h"
#include "ui/main/main_window.h"
#include "ui/main/options_page.h"
#include "ui/masterdata/record_dialog.h"
#include "ui/masterdata/table_browser.h"
#include "ui/weighing/ticket_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <cstdio>

using namespace merleg;

namespace {

// The newest ticket that the condition selects, 0 when none.
int newestTicket(fb::Connection& weighing, const QString& condition) {
    fb::Statement st(weighing);
    st.execute(QStringLiteral("SELECT FIRST 1 MERLEGID FROM TMERLEG WHERE ") + condition +
               QStringLiteral(" ORDER BY MERLEGID DESC"));
    const int id = st.next() ? static_cast<int>(st.integer(0)) : 0;
    st.close();
    weighing.defaultTransaction().commit();
    return id;
}

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// A small company logo for the ticket, drawn once into the temporary folder.
QString demoLogo() {
    QImage image(360, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x8e, 0x17));
    p.drawEllipse(QRectF(16, 24, 112, 112));
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawEllipse(QRectF(44, 52, 56, 56));
    p.setPen(QColor(0x1b, 0x3a, 0x1d));
    QFont font(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(font);
    p.drawText(QRectF(140, 30, 220, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("AGRO"));
    font.setPointSize(16);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRectF(140, 86, 220, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Terménytároló Kft."));
    p.end();
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("merleg-demo-logo.png"));
    image.save(path);
    return path;
}

int fail(const QString& text) {
    std::fprintf(stderr, "merleg-screenshots: %s\n", qPrintable(text));
    return 1;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool save(QWidget* w, const QString& path) {
    settle();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallAppStyle(&app);
    QStringList args = app.arguments().mid(1);
    QDate today = QDate::currentDate();
    int weight = 24580;
    for (int i = 0; i + 1 < args.size();) {
        if (args.at(i) == QLatin1String("--today")) {
            today = QDate::fromString(args.at(i + 1), QStringLiteral("yyyy-MM-dd"));
            args.remove(i, 2);
        } else if (args.at(i) == QLatin1String("--weight")) {
            weight = args.at(i + 1).toInt();
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 2 || !today.isValid())
        return fail(QStringLiteral("usage: merleg-screenshots [--today YYYY-MM-DD] [--weight KG] SITE OUTPUT"));
    const QString site = args.at(0);
    const QDir out(args.at(1));
    QDir().mkpath(out.path());

    int rc = 0;
    {
        ManualClock clock(QDateTime(today, QTime(10, 15)));
        ConsoleReporter reporter;
        TData data(QCoreApplication::applicationDirPath(),
                   CommandLine(QStringList{QStringLiteral("/P:") + site, QStringLiteral("/TMP:") + QDir::tempPath()}),
                   reporter, clock);
        const QString settings = QDir(site).filePath(QStringLiteral("vkp.ini"));
        if (!data.Open(IniFile::load(settings), settings))
            return fail(QStringLiteral("the site does not open: ") + data.failure());
        // The header strip of the cumulated totals belongs in the picture.
        data.params().setCached(QStringLiteral("attekint.gongyolites"), QStringLiteral("1"));
        data.params().setCached(QStringLiteral("attekint.szezon"), QStringLiteral("1"));
        data.settings().setValue(QStringLiteral("merleg"), QStringLiteral("type"), QStringLiteral("RINSTRUM"));
        data.settings().setValue(QStringLiteral("merleg"), QStringLiteral("sorompoin"), QStringLiteral("CTS"));
        // A scale in memory that reports a stable weight and a vehicle in position.
        auto port = std::make_unique<FakeSerialPort>();
        FakeSerialPort* indicator = port.get();
        Tserial scale(clock, std::move(port), QDir::tempPath());
        Tfmerlegmain window(&data, &scale, clock);
        if (!window.Prepare())
            return fail(QStringLiteral("the main window did not open"));
        window.resize(1280, 800);
        window.show();
        window.activateWindow();
        indicator->setLine(ModemCts, true);
        indicator->deliver(QStringLiteral("81050026:%1G\r\n").arg(weight, 8).toLatin1());
        settle();
        rc |= save(&window, out.filePath(QStringLiteral("home.png"))) ? 0 : 1;

        window.btnmainview->click();
        window.rgtipusButtons->button(ClosedList)->click();
        rc |= save(&window, out.filePath(QStringLiteral("list.png"))) ? 0 : 1;

        // The main window's pages on a small and on a large screen.
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            const QString w = QString::number(size.width());
            window.resize(size);
            window.btnhome->click();
            rc |= save(&window, out.filePath(QStringLiteral("main-home-%1.png").arg(w))) ? 0 : 1;
            window.btnmainview->click();
            rc |= save(&window, out.filePath(QStringLiteral("main-list-%1.png").arg(w))) ? 0 : 1;
            window.list->emfrsz->setText(QStringLiteral("NO-SUCH-PLATE"));
            window.list->btnfilter->click();
            rc |= save(&window, out.filePath(QStringLiteral("main-list-empty-%1.png").arg(w))) ? 0 : 1;
            window.list->emfrsz->clear();
            window.list->btnfilter->click();
            window.btnoptions->click();
            rc |= save(&window, out.filePath(QStringLiteral("main-options-%1.png").arg(w))) ? 0 : 1;
            window.btnmainview->click();
        }
        window.resize(1280, 800);

        BrowseDataset& partners = window.browseSources()->partners();
        Tftblview browser(&window, partners, QStringLiteral("Ügyfél:"), QString(), QStringLiteral("partnermodositas"),
                          QStringLiteral("PARTNERID"));
        browser.place(window.frameGeometry().center());
        browser.show();
        browser.ceflt->setText(QStringLiteral("%kft"));
        rc |= save(&browser, out.filePath(QStringLiteral("browser.png"))) ? 0 : 1;
        browser.hide();

        // The generic record dialog of a partner, as the browser's edit opens it.
        {
            Tfrecord record(&window);
            record.setWindowTitle(QStringLiteral("Partner szerkesztése"));
            record.setItems(RecordItems(partners, 0, false, QString(), QStringLiteral("PARTNERID")));
            FitToScreen(&record);
            record.show();
            record.activateWindow();
            rc |= save(&record, out.filePath(QStringLiteral("record-dialog.png"))) ? 0 : 1;
        }

        // The ticket window: a new ticket while the plate is being looked up.
        {
            Tfmjegy ticket(window.ticketWindowContext(), &window);
            ticket.setMode(Tfmjegy::Normal);
            ticket.SetMjegy(0);
            ticket.show();
            ticket.activateWindow();
            settle();
            typeInto(ticket.emjfrsz, QStringLiteral("A"));
            rc |= save(&ticket, out.filePath(QStringLiteral("ticket-new.png"))) ? 0 : 1;
            ticket.reject();
        }
        // An open grain ticket weighed loaded: its known plate brings the vehicle's stored tare, so net, loss
        // and clean weight show as the operator passes the plate field.
        if (const int open = newestTicket(data.dbmerleg(), QStringLiteral("(FLAG IS NULL OR FLAG='') AND SZARITALG>0 "
                                                                          "AND BTTO>0 AND VIZ>0 AND FRSZ IN (SELECT "
                                                                          "FRSZ FROM TGK WHERE DTARA>0)"))) {
            Tfmjegy ticket(window.ticketWindowContext(), &window);
            ticket.setMode(Tfmjegy::Normal);
            ticket.SetMjegy(open);
            ticket.show();
            ticket.activateWindow();
            settle();
            const QString plate = ticket.emjfrsz->text();
            ticket.emjfrsz->setFocus();
            ticket.emjfrsz->clear();
            typeInto(ticket.emjfrsz, plate);
            ticket.emjviz->setFocus();
            rc |= save(&ticket, out.filePath(QStringLiteral("ticket-weighed.png"))) ? 0 : 1;
            ticket.reject();
        }
        // A closed ticket, only viewed.
        if (const int closed = newestTicket(data.dbmerleg(), QStringLiteral("FLAG='C' AND SZARITALG>0"))) {
            Tfmjegy ticket(window.ticketWindowContext(), &window);
            ticket.setMode(Tfmjegy::ViewOnly);
            ticket.SetMjegy(closed);
            ticket.show();
            rc |= save(&ticket, out.filePath(QStringLiteral("ticket-closed.png"))) ? 0 : 1;
            ticket.reject();
        }
        // The options page: its values from the cache only, so the site keeps its own.
        data.params().setCached(QStringLiteral("mjegy.logonev"), demoLogo());
        data.params().setCached(QStringLiteral("mjegy.logopoz"), QStringLiteral("12x8"));
        data.params().setCached(QStringLiteral("mjegy.logoszel"), QStringLiteral("45"));
        data.params().setCached(QStringLiteral("mjegy.alairok"), QStringLiteral("Kovács Éva|Szabó Ödön|"));
        data.params().setCached(QStringLiteral("mjegy.alairo"), QStringLiteral("Kovács Éva"));
        window.options->LoadOptionValues();
        window.btnoptions->click();
        rc |= save(&window, out.filePath(QStringLiteral("options-personal.png"))) ? 0 : 1;
        window.options->pcopt->setCurrentWidget(window.options->pcoptpar);
        const int printing = static_cast<int>(data.params()
                                                  .GetParam(QStringLiteral("sys.szekcio"), QString())
                                                  .split(QLatin1Char('|'))
                                                  .indexOf(QStringLiteral("prt")));
        if (printing >= 0) {
            window.options->eszekciok->setCurrentIndex(printing);
            window.options->SectionChanged(printing);
        }
        // One value that differs from its default shows the bold mark; the site gets its own value back.
        const QString footer = data.params().GetParam(QStringLiteral("prt.lab"), QString());
        const int footerRow = window.options->rowOf(QStringLiteral("prt.lab"));
        if (footerRow >= 0) {
            UpdateParameterValue(data.vksql(), QStringLiteral("prt.lab"), QStringLiteral("Köszönjük a szállítást!"));
            window.options->SectionChanged(printing);
            window.options->grdopt->setCurrentIndex(
                window.options->parameters->index(window.options->rowOf(QStringLiteral("prt.lab")), 1));
        }
        rc |= save(&window, out.filePath(QStringLiteral("options-parameters.png"))) ? 0 : 1;
        if (footerRow >= 0)
            UpdateParameterValue(data.vksql(), QStringLiteral("prt.lab"), footer);
        window.options->pcopt->setCurrentWidget(window.options->pcoptdef);
        window.options->fields->sg->setFocus();
        window.options->fields->sg->setCurrentCell(1, 2);
        rc |= save(&window, out.filePath(QStringLiteral("options-fields.png"))) ? 0 : 1;
        // The list editor on a small screen, with the built-in list's default columns.
        window.resize(1024, 700);
        window.options->pcopt->setCurrentWidget(window.options->pcoptdeflist);
        ListEditorTab& lists = *window.options->listEditor;
        lists.selectList(0);
        if (lists.ldcel->count() == 0)
            lists.ldbtDefaultClick();
        lists.ldcel->setCurrentRow(lists.ldcel->count() - 1);
        lists.ldcel->setFocus();
        rc |= save(&window, out.filePath(QStringLiteral("options-lists.png"))) ? 0 : 1;
        window.hide();
    }
    fb::ShutdownClient();
    return rc;
}
