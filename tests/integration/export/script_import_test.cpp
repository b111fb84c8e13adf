// The script import on a real site: a good script, scripts that fail at compile and at run time (nothing of
// them applied, the failing statement named), the system database, and a file that is no text.
#include "integration/data/weighing_fixture.h"

#include "base/text_log.h"
#include "data/script_import.h"
#include "support/qstring_printer.h"

#include <QFile>

using namespace merleg;

namespace {

// Fixture that writes scripts to import.sql in a temporary folder and logs to a TextLog in the
// same folder.
class ScriptImport : public test::WeighingDatabaseTest {
protected:
    // Every call writes to the same import.sql, replacing the previous script. EXPECT_TRUE is used
    // instead of ASSERT_TRUE because the helper returns a value.
    QString writeScript(const QByteArray& bytes) {
        const QString path = files.file(QStringLiteral("import.sql"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // n partner inserts, one per line.
    static QByteArray partners(int n, const char* prefix = "Import") {
        QByteArray script;
        for (int i = 1; i <= n; ++i)
            script += QByteArray("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('") + prefix + ' ' + QByteArray::number(i) +
                      "');\r\n";
        return script;
    }
    qint64 partnerCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM TPARTNER")); }
    QString logText() {
        QFile f(log.path());
        // The log is read as Latin-1. An empty string means no log file was written.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    test::TempDir files;
    // files is declared before log, so the folder exists when log's path is built.
    TextLog log{files.file(QStringLiteral("!adatimport.log"))};
};

// The script has blank lines before and after the statements. The log must start with START,
// repeat each statement's text and report ") OK".
TEST_F(ScriptImport, AGoodScriptIsAppliedAndLogged) {
    const qint64 before = partnerCount();
    const ScriptImportResult r = RunImportScriptFile(db,
                                                     writeScript("\r\n" + partners(3) +
                                                                 "UPDATE TPARTNER SET PARTNERNEV='K\xF5r\xF6s' "
                                                                 "WHERE PARTNERNEV='Import 3';\r\n\r\n"),
                                                     log);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(partnerCount(), before + 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TPARTNER WHERE PARTNERNEV='Kőrös'")), 1);
    const QString text = logText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("START")));
    EXPECT_TRUE(text.contains(QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('Import 1');")));
    EXPECT_TRUE(text.contains(QStringLiteral(") OK")));
}

// 499 valid inserts are followed by one with VALUS for VALUES and then 10 more. The error names
// the failing statement without its \r\n, and the partner count is unchanged, so none of the 509
// statements took effect.
TEST_F(ScriptImport, ASyntaxErrorInThe500thStatementAppliesNothing) {
    const qint64 before = partnerCount();
    const ScriptImportResult r = RunImportScriptFile(
        db,
        writeScript(partners(499) + "INSERT INTO TPARTNER (PARTNERNEV) VALUS ('Hibas');\r\n" + partners(10, "Utana")),
        log);
    EXPECT_EQ(r.status, ScriptImportResult::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.statement, QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV) VALUS ('Hibas');"));
    EXPECT_EQ(partnerCount(), before);
    EXPECT_TRUE(logText().contains(QStringLiteral("ERROR: ")));
}

// The sixth statement fails while running. The error mentions TS, the five inserts before it are
// undone and no TS row with ERTEK 'x' exists.
TEST_F(ScriptImport, AStatementThatFailsWhileRunningUndoesTheWholeScript) {
    const qint64 before = partnerCount();
    const ScriptImportResult r = RunImportScriptFile(
        db, writeScript(partners(5) + "INSERT INTO TS (KOD, ERTEK) VALUES ('dbver', 'x');\r\n" + partners(5, "Utana")),
        log);
    EXPECT_EQ(r.status, ScriptImportResult::Status::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("TS"))) << r.error.toStdString();
    EXPECT_EQ(r.statement, QStringLiteral("INSERT INTO TS (KOD, ERTEK) VALUES ('dbver', 'x');"));
    EXPECT_EQ(partnerCount(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TS WHERE ERTEK='x'")), 0);
}

// The block has semicolons inside it but runs as one statement. Its loop runs with i from 0 to 3,
// inserting 4 partners.
TEST_F(ScriptImport, AnExecuteBlockOfItsOwnRunsUnchanged) {
    const ScriptImportResult r = RunImportScriptFile(
        db,
        writeScript("execute block as\r\ndeclare i int = 0;\r\nbegin\r\n  while (i < 4) do begin\r\n"
                    "    insert into tpartner (partnernev) values ('Blokk ' || :i);\r\n    i = i + 1;\r\n"
                    "  end\r\nend\r\n"),
        log);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TPARTNER WHERE PARTNERNEV STARTING WITH 'Blokk '")), 4);
}

// The import runs on a separate connection to the system database, and the result is read back
// through that connection. The statement is closed before the connection.
TEST_F(ScriptImport, VkImportRunsOnTheSystemDatabase) {
    fb::Connection system;
    system.open(site.systemDatabase());
    const ScriptImportResult r = RunImportScriptFile(
        system, writeScript("UPDATE TPAR SET ERTEK='srsz.txt' WHERE KOD='export.mjegy-fnev';\r\n"), log);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    fb::Statement st(system);
    st.execute(QStringLiteral("SELECT ERTEK FROM TPAR WHERE KOD='export.mjegy-fnev'"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("srsz.txt"));
    st.close();
    system.close();
}

// Builds UTF-16 little-endian text: the FF FE byte order mark, then each character as its low byte
// followed by its high byte. Such a file is refused as NotText, the error names import.sql and
// nothing is inserted. A file that does not exist gets the same NotText status.
TEST_F(ScriptImport, AFileThatIsNoTextIsRefusedBeforeAnythingRuns) {
    const qint64 before = partnerCount();
    // The same script saved as UTF-16.
    const QString script = QStringLiteral("INSERT INTO TPARTNER (PARTNERNEV) VALUES ('UTF16');");
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : script) {
        utf16 += static_cast<char>(c.unicode() & 0xFF);
        utf16 += static_cast<char>(c.unicode() >> 8);
    }
    const ScriptImportResult r = RunImportScriptFile(db, writeScript(utf16), log);
    EXPECT_EQ(r.status, ScriptImportResult::Status::NotText);
    EXPECT_TRUE(r.error.contains(QStringLiteral("import.sql")));
    EXPECT_EQ(partnerCount(), before);
    EXPECT_EQ(RunImportScriptFile(db, files.file(QStringLiteral("nincs.sql")), log).status,
              ScriptImportResult::Status::NotText);
}

} // namespace
