// A site with one closed grain ticket for the printout tests.
#include "printing_site.h"

#include "base/program_logs.h"
#include "base/win1250.h"
#include "data/sql_helpers.h"
#include "demo_data.h"
#include "weighing/ticket.h"

#include <QFile>
#include <QRegularExpression>

namespace merleg::test {
namespace {

// The insert statement gets " RETURNING <idColumn>" appended, and the value of that column comes
// back as the new row's id, e.g. PARTNERID.
int Insert(fb::Statement& st, const QString& sql, const char* idColumn) {
    return static_cast<int>(ExecSqlReturning(st, sql + QStringLiteral(" RETURNING ") + QLatin1String(idColumn),
                                             QLatin1String(idColumn), true));
}

} // namespace

PrintingSite::PrintingSite(Content content) {
    weighing.open(site.weighingDatabase());
    system.open(site.systemDatabase());
    mkSQL = std::make_unique<fb::Statement>(weighing);
    vksql = std::make_unique<fb::Statement>(system);
    // The parameters are read through both statements, so they must be created first.
    params.Load(*vksql, *mkSQL);
    messages.SetLanguage(QStringLiteral("HU"), vksql.get(), mkSQL.get());
    // These globals are cleared again in the destructor before the objects they point to go away.
    SetActiveMessages(&messages);
    SetActiveParams(&params);
    // The writer keeps references to params and vksql, so it must be created after both.
    writer = std::make_unique<DatabaseParameterWriter>(params, *vksql);
    reports.previewer = &previewer;
    // The log goes to the work folder, where printLog reads it back.
    ConfigureProgramLogs(ProgramLogSetup{{}, false, work.file(QStringLiteral("print.log")), {}});

    // Demo sites hold 120 tickets over the year that ends on the clock's date. They return early,
    // so ticketId stays 0 and ticketNumber stays empty.
    if (content == Content::DemoData) {
        demo::DemoOptions options;
        options.tickets = 120;
        options.years = 1;
        options.endDate = clock.now().date();
        demo::FillDemoData(weighing, options);
        extraFields = LoadExtraFields(*mkSQL);
        return;
    }

    // Two extra fields, both printed for the grain intake.
    WriteSystemValue(*mkSQL, ExtraFieldKey(0), QStringLiteral("tabla|Tábla|S|30||K"));
    WriteSystemValue(*mkSQL, ExtraFieldKey(1), QStringLiteral("minoseg|Minőség|V|10|I.,II.|"));
    WriteSystemValue(*mkSQL, QStringLiteral("defcount"), QStringLiteral("2"));
    // The fields are loaded only after defcount is written, so both definitions are read.
    extraFields = LoadExtraFields(*mkSQL);

    const int customer = Insert(*mkSQL,
                                QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, ADOSZAM, CIM_VAROS, CIM_UTCA, AKTIV) "
                                               "VALUES ('Őszi Árpád Zrt.', '12345678-2-08', 'Győr', 'Fő út 1.', 1)"),
                                "PARTNERID");
    const int carrier =
        Insert(*mkSQL,
               QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV, ADOSZAM, CIM_VAROS, CIM_UTCA, AKTIV) "
                              "VALUES ('Gyors Fuvar Kft.', '87654321-1-13', 'Pápa', 'Kossuth u. 9.', 0)"),
               "PARTNERID");
    const int wheat = Insert(*mkSQL,
                             QStringLiteral("INSERT INTO TCIKK (CIKKNEV, MEGJ, VIZ, MEGYS, AKTIV) "
                                            "VALUES ('Búza', 'Étkezési minőség', 14, 't', 1)"),
                             "CIKKID");
    // DEF names both extra fields, so the intake prints them.
    const int intake = Insert(*mkSQL,
                              QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, AKTIV, DEF, "
                                             "SZALLMINTA) VALUES ('BEGAB', 'Gabona betárolás', 'B', 1, 1, "
                                             "'tabla=1|minoseg=1', 'SZ-####')"),
                              "MNEMID");

    Tmerlegjegy t;
    ClearTicket(t, QString());
    t.FRSZ = QStringLiteral("ABC-123");
    t.CIKK = wheat;
    t.MNEM = intake;
    t.MNEMTIPUS = QStringLiteral("B");
    t.PARTNER = customer;
    t.FUVAR = carrier;
    t.SZARITALG = 1;
    t.VIZ = 16.5;
    t.SZEMET = 2.25;
    // The weights agree with each other: 41250 − 15070 = 26180 net, and 26180 − 420 − 760 = 25000
    // clean.
    t.BTTO = 41250;
    t.TARA = 15070;
    t.NETTO = 26180;
    t.ROSTA = 420;
    t.VIZELVONAS = 760;
    t.TISZTA = 25000;
    t.BTTOIDO = QDateTime(QDate(2024, 9, 12), QTime(9, 12, 40));
    t.TARAIDO = QDateTime(QDate(2024, 9, 12), QTime(10, 38, 2));
    t.MEGJ = QStringLiteral("Nedves tétel");
    t.DEF = QStringLiteral("tabla=Alsó-rét|minoseg=II.");
    SaveTicket(*mkSQL, t);
    // SaveTicket is relied on to fill MERLEGID, which is read straight afterwards.
    ticketId = t.MERLEGID;
    CloseTicket(weighing, ticketId, clock);
    // The ticket is loaded again, because closing sets the display number and the closing time in
    // the database, not in t.
    Tmerlegjegy closed;
    LoadTicket(*mkSQL, closed, ticketId);
    ticketNumber = closed.mjegyid;
    closedAt = closed.PRINTIDO;
}

// Teardown runs in reverse order: the globals are cleared, and the statements are freed before
// their connections close.
PrintingSite::~PrintingSite() {
    ConfigureProgramLogs(ProgramLogSetup{});
    SetActiveParams(nullptr);
    SetActiveMessages(nullptr);
    mkSQL.reset();
    vksql.reset();
    weighing.close();
    system.close();
}

bool PrintingSite::print(const QString& kind, int id) {
    PrintEnvironment env{project, reports, params, *writer, clock, layoutFolder, {}, {}};
    TicketPrintContext context{
        env, *mkSQL, extraFields, QStringLiteral("Kiss Éva"), [this] { ++suspended; }, [this] { ++resumed; }};
    // A negative id stands for the site's own ticket. The two callbacks only count how often
    // printing suspends and resumes.
    return Merlegjegynyomtat(context, id < 0 ? ticketId : id, kind);
}

QStringList PrintingSite::printLog() const {
    QFile f(work.file(QStringLiteral("print.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The log is Windows-1250 text with CRLF line ends; a leading "(…) " stamp is stripped, so
    // "(stamp) text" becomes "text".
    QStringList lines = FromWin1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    static const QRegularExpression stamp(QStringLiteral("^\\([^)]*\\) "));
    for (QString& l : lines)
        l.remove(stamp);
    return lines;
}

QString ToolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool that is missing, hangs or times out yields an empty string. Only standard output is
    // returned.
    if (!p.waitForStarted(5000))
        return {};
    if (!p.waitForFinished(30000)) {
        // The process is killed and waited for briefly, so it does not outlive the QProcess
        // object.
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfText(const QString& path) {
    // No-break and narrow no-break spaces become plain blanks, so checks like "41 250 kg" match.
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .replace(QChar(0x00A0), QLatin1Char(' '))
        .replace(QChar(0x202F), QLatin1Char(' '));
}

} // namespace merleg::test
