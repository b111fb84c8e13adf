// The interface text catalogue: its rules, and that the text migrations deliver exactly the catalogue.
#include "config/text_catalogue.h"
#include "config/upgrade_script.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace merleg;

namespace {

// MERLEG_SOURCE_DIR must be defined at build time; paths are resolved against it so the tests read
// the checked-in files rather than any copy next to the binary.
QString sourceFile(const char* path) {
    return QDir(QStringLiteral(MERLEG_SOURCE_DIR)).filePath(QString::fromUtf8(path));
}

// The function-local static is read on the first call and then shared by every test in this
// binary, so the file is parsed once.
const TextCatalogue& catalogue() {
    static const TextCatalogue c = TextCatalogue::ReadFile(sourceFile("db/texts.tsv"));
    return c;
}

// The keys the program looks up directly.
const char* const kProgramKeys[] = {"_bevetel",
                                    "_idegen",
                                    "_kiadas",
                                    "_levonas",
                                    "_levonas1",
                                    "_levonas2",
                                    "abruttomeres",
                                    "atarameres",
                                    "automeres",
                                    "comfoglalt",
                                    "deffieldans",
                                    "deffieldcont",
                                    "deffieldhead",
                                    "deffieldpropdel",
                                    "deffieldsavesucc",
                                    "deflistw",
                                    "errregdbase",
                                    "errregprg",
                                    "fauto.btnremotecontroll",
                                    "fauto.btnremotecontrollstop",
                                    "fauto.btnstartstop",
                                    "fauto.btnstartstopstop",
                                    "fauto.hianyossablon",
                                    "fauto.meresstop",
                                    "fchpw.lblcim",
                                    "felsz.lszc",
                                    "ffilter.lSzallIdc",
                                    "flag_d",
                                    "flag_C",
                                    "flag_lezaratlan",
                                    "fmain.lbmj",
                                    "fmain.lmcikk",
                                    "fmain.lmfrsz",
                                    "fmain.lmfuvar",
                                    "fmain.lmnem",
                                    "fmain.lmpartner",
                                    "fmain.mnuseriallog",
                                    "fmain.pcoptdef",
                                    "fmain.sgfoglaltnev",
                                    "fmain.sgpopuplista",
                                    "fmain.sgpopupszoveg",
                                    "fmain.sgpopupvalasztek",
                                    "fmain.sghlp0",
                                    "fmain.sghlp1",
                                    "fmain.sghlp2",
                                    "fmain.sghlp3",
                                    "fmain.sghlp4",
                                    "fmain.sghlp5",
                                    "fmjegy.caption",
                                    "fmjegy.grcikk",
                                    "fmjegy.grfuvar",
                                    "fmjegy.grgk",
                                    "fmjegy.grmnem",
                                    "fmjegy.grugyfel",
                                    "fmjegy.lmjcikk",
                                    "fmjegy.lmjlevonas",
                                    "fmjegy.lmjszemet",
                                    "fmjegy.lmjtiszta",
                                    "fmjegy.lmjviz",
                                    "fmjegy.sulyhiba",
                                    "fmjegy.taramodositas.cim",
                                    "fmjegy.taramodositas.txt",
                                    "igennem",
                                    "javitas",
                                    "keziadatrogzites",
                                    "klonozas",
                                    "klonozasq",
                                    "l.keszult",
                                    "l.osszesen",
                                    "l.szarkiad",
                                    "ll.cim",
                                    "ll.szuro",
                                    "lmj.c_brutto",
                                    "lmj.c_gkvez",
                                    "lmj.c_kiallito",
                                    "lmj.c_merve",
                                    "lmj.c_netto",
                                    "lmj.c_printido",
                                    "lmj.c_tara",
                                    "lsz.cim",
                                    "m.logine",
                                    "m.pwe",
                                    "m.oldpw",
                                    "mainlistaszuro",
                                    "mainmnemszuro",
                                    "marmertelbtto",
                                    "marmerteltara",
                                    "megtekint",
                                    "meres.folyamatban",
                                    "meres.noimg",
                                    "merlegeles",
                                    "merlegelesa",
                                    "merlegelesatlag1",
                                    "merlegelesatlag2",
                                    "mintaszam",
                                    "mjegydat",
                                    "mjegyhiba",
                                    "mjegyhibabtto",
                                    "mjegyhibacikk",
                                    "mjegyhibafrsz",
                                    "mjegyhibamnem",
                                    "mjegyhibanetto",
                                    "mjegyhibanettomo",
                                    "mjegyhibatara",
                                    "mjegyhibaugyfel",
                                    "mjegylerontas",
                                    "mjegylerontasa",
                                    "mjegylerontasq",
                                    "mjegytorles",
                                    "mjegytorlesa",
                                    "mjegytorlesq",
                                    "mjegyvissza",
                                    "mjegyvisszaa",
                                    "mjegyvisszaq",
                                    "mjegyzarasa",
                                    "mjegyzarsel",
                                    "nyomtatmjegy",
                                    "olvasottfotok",
                                    "onoff.on",
                                    "onoff.off",
                                    "prevnetto",
                                    "prevtiszta",
                                    "prt.szemet",
                                    "prt.viz",
                                    "prtstat.ertek",
                                    "prtstat.idoszak",
                                    "prtstat.lap",
                                    "prtstat.mind",
                                    "prtstat.mjegy",
                                    "prtstat.pcim",
                                    "prtstat.semmi",
                                    "prtstat.szempont",
                                    "status.cegopen.foly",
                                    "status.cegopen.siker",
                                    "status.cegopen.hiba",
                                    "sumnetto",
                                    "sumtiszta",
                                    "sys.szekciok",
                                    "sys.tcpopenerror",
                                    "szallevgeneral",
                                    "szallevnyomtat",
                                    "tblpartner.cim",
                                    "tmerleg.btto",
                                    "tmerleg.crido",
                                    "tmerleg.megj",
                                    "tmerleg.netto",
                                    "tmerleg.printido",
                                    "tmerleg.szallidc",
                                    "tmerleg.tara",
                                    "tmerleg.tiszta",
                                    "totalnetto",
                                    "totaltiszta",
                                    "ujmeresvagynem",
                                    "verzio",
                                    "veszteseg",
                                    "cikkadatainakmodositasa",
                                    "partnermodositas",
                                    "mnemmodositas",
                                    "gkmodositas",
                                    "kodadatainakmodositasa",
                                    "orszag.edit",
                                    "gkorszag.edit",
                                    "partner.edit"};

// Every window prefix, including the windows that got one so that they translate too.
const char* const kWindowPrefixes[] = {"fmain",    "fmjegy",     "fauto",    "flogin",  "fchpw",     "fuser",
                                       "fpartner", "fmnem",      "ftblview", "ffilter", "fteremtes", "fcsoplevon",
                                       "felsz",    "frvpv",      "fgk",      "fkod",    "fstat",     "fmerlegview",
                                       "fgaleria", "fimageview", "frecord",  "fhelp"};

// The parameters of the options page: their descriptions are rows keyed by the parameter itself.
const char* const kParameters[] = {"prg.termenyszaritas",
                                   "prg.tavvezerles",
                                   "prg.ekaer",
                                   "prg.ekaer-exe",
                                   "prg.meret",
                                   "prg.biztonsagimentes",
                                   "mezo.partner",
                                   "meres.atlagvar",
                                   "meres.merlegelesujmeres",
                                   "meres.csomagido",
                                   "sys.merlegjegy.copies",
                                   "sys.ravepreview",
                                   "sys.szekcio",
                                   "attekint.frissit",
                                   "attekint.gongyolites",
                                   "attekint.lezartjegy.jav",
                                   "attekint.oraperc",
                                   "attekint.szezon",
                                   "mjegy.alairo",
                                   "mjegy.alairok",
                                   "mjegy.logonev",
                                   "mjegy.logopoz",
                                   "mjegy.logoszel",
                                   "prt.merlegjegy",
                                   "prt.szallito",
                                   "prt.szaritas",
                                   "prt.elszamolas",
                                   "prt.szallev",
                                   "prt.mintaszam",
                                   "prt.ugyfelcim",
                                   "prt.tisztasuly",
                                   "prt.vizszemet",
                                   "prt.cikkmegjegyzes",
                                   "prt.megjegyzes",
                                   "prt.lab",
                                   "prt.merlegjegy-alairas3",
                                   "prt.merlegjegy-oldalmagassag",
                                   "elsz.elorosta",
                                   "elsz.tarolasiveszteseg",
                                   "elsz.cim",
                                   "elsz.alairo",
                                   "elsz.dnem",
                                   "elsz.ertek",
                                   "elsz.betmenny",
                                   "elsz.szaritasidij",
                                   "elsz.cafa",
                                   "elsz.afafaktor",
                                   "export.kulsoprogram.dir",
                                   "export.kulsoprogram.program",
                                   "export.kulsoprogram.parameter",
                                   "export.kulsoprogram.parametermenu",
                                   "export.kulsoprogram.idozit",
                                   "export.zkp-parancs",
                                   "export.zkp-dir",
                                   "export.zkp-ido",
                                   "export.zkp-uzenet",
                                   "export.zkp-formcim",
                                   "export.ikp-parancs",
                                   "export.ikp-dir",
                                   "export.ikp-ido",
                                   "export.ikp-uzenet",
                                   "export.ikp-formcim",
                                   "export.ikp-gombnev",
                                   "export.mjegy-csv",
                                   "export.mjegy-minta",
                                   "export.mjegy-fnev"};

// Columns of the weighing list that the list designer never offers: their titles keep the leading "@".
const char* const kHiddenListColumns[] = {"merlegid", "pre", "msrsz", "mev",       "flag",  "cikk",      "mnem",
                                          "partner",  "db",  "megys", "mnemtipus", "levok", "szaritalg", "def"};

// The stored columns of each browsing dataset, whose titles come from the catalogue.
const std::pair<const char*, const char*> kDatasetColumns[] = {
    {"tmerleg", "merlegid,pre,mev,msrsz,flag,frsz,cikk,mnem,mnemtipus,partner,fuvar,db,btto,tara,levonas,levok,netto,"
                "szaritalg,viz,szemet,elorosta,rosta,vizelvonas,tiszta,bttoido,taraido,kezibtto,kezitara,megj,bimg,"
                "timg,def,crido,printido,szallidc,szallido,szinkron,mjegyid,nettopm,tisztapm,dbmegys,mintaszam,"
                "partnernev,fuvarnev,cikknev,megys,mnemnev,szallminta"},
    {"tpartner", "partnerid,partnernev,adoszam,cim_orszag,cim_irszam,cim_varos,cim_utca,tel,email,megj,aktiv,cim"},
    {"tcikk", "cikkid,cikknev,megj,viz,vizfaktor,tarveszt,vtsz,megys,aktiv"},
    {"tmnem", "mnemid,rovidnev,hosszunev,tipus,szarit,db,kontener,kalo,aktiv,def,szallminta,megj"},
    {"tgk", "gkid,frsz,orszag,fuvar,partner,dtara,dtaraido,jelleg,megj,aktiv"},
    {"tkod", "kodid,tabla,nev,megj,aktiv"},
    {"torszag", "kod,nev,aktiv"},
    {"tgkorszag", "kod,nev,aktiv"},
    {"topt", "kod,ertek,def,nev"},
    {"tuser", "userid,usernev,userteljes,userpw,aktiv,fadmin,fopcio,hidden"},
    {"tekaer", "ekaerid,ekaer,frsz,frszc,pot,potc,stat,tipus,reason,cikk,ecikk,edelplan,elado,vevo,fuvarozo,felrako,"
               "lerako,suly,ertek,felido,leido,docr,dobej,dofin,dodel,merleg,megj,eladonev,vevonev,fuvarozonev,"
               "felrakonev,lerakonev,cikknev,aktiv"},
};

// Problems() collects every rule the file breaks as readable lines, joined into the failure
// message so all of them show at once.
TEST(TextCatalogueFile, HasNoProblems) {
    const QStringList problems = catalogue().Problems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// The file's bytes must equal what ToText() writes, so any hand edit that changes row order,
// spacing or line endings fails even when the content is otherwise valid.
TEST(TextCatalogueFile, IsStoredSortedAsTheToolWritesIt) {
    QFile f(sourceFile("db/texts.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), catalogue().ToText());
}

// Each missing key fails separately and names itself, so one run lists all gaps.
TEST(TextCatalogueFile, HoldsEveryKeyTheProgramLooksUp) {
    for (const char* key : kProgramKeys)
        EXPECT_NE(catalogue().find(QString::fromLatin1(key)), nullptr) << key;
}

// A window's caption row is its prefix followed by ".caption", e.g. fmain.caption.
TEST(TextCatalogueFile, HoldsACaptionForEveryWindow) {
    for (const char* prefix : kWindowPrefixes)
        EXPECT_NE(catalogue().find(QString::fromLatin1(prefix) + ".caption"), nullptr) << prefix;
}

TEST(TextCatalogueFile, DescribesEveryParameterOfTheOptionsPage) {
    for (const char* key : kParameters)
        EXPECT_NE(catalogue().find(QString::fromLatin1(key)), nullptr) << key;
}

// Each dataset's column list is split on commas and looked up as "table.column", e.g.
// tpartner.adoszam.
TEST(TextCatalogueFile, TitlesEveryColumnOfTheBrowsingDatasets) {
    for (const auto& [table, columns] : kDatasetColumns)
        for (const QString& column : QString::fromLatin1(columns).split(','))
            EXPECT_NE(catalogue().find(QString::fromLatin1(table) + '.' + column), nullptr)
                << table << "." << column.toStdString();
}

// All three language columns of a hidden column must begin with '@'; ASSERT_NE ends the test at
// the first missing row, since the texts cannot be read through nullptr.
TEST(TextCatalogueFile, HiddenListColumnsKeepTheirMarkInEveryLanguage) {
    for (const char* column : kHiddenListColumns) {
        const CatalogueRow* r = catalogue().find(QStringLiteral("tmerleg.") + QString::fromLatin1(column));
        ASSERT_NE(r, nullptr) << column;
        for (const QString& t : {r->hu, r->en, r->ro})
            EXPECT_TRUE(t.startsWith('@')) << column << ": " << t.toStdString();
    }
    // and no shown column carries it
    for (const char* column : {"btto", "tara", "netto", "frsz", "cikknev", "partnernev", "mjegyid", "dbmegys"})
        EXPECT_FALSE(catalogue().find(QStringLiteral("tmerleg.") + column)->hu.startsWith('@')) << column;
}

// Sample design texts must match the hu column character for character, including the "&"
// accelerator marker and the "%.1f" format.
TEST(TextCatalogueFile, DesignTextsAreTheHungarianTexts) {
    const std::pair<const char*, const char*> design[] = {{"fmain.btnmainnew", "&Új mérlegjegy"},
                                                          {"fmain.lpozicionincs", "nincs mérési pozícióban"},
                                                          {"fmjegy.caption", "Mérlegjegy"},
                                                          {"fauto.btnstartstop", "Automata mérlegelés indítása"},
                                                          {"fcsoplevon.caption", "Víz- és szemét% beállítása"},
                                                          {"flogin.caption", "Mérleg Bejelentkezés"},
                                                          {"felsz.lszc", "Szárítási díj (%.1f °):"},
                                                          {"frvpv.nincsnyomtato", "Nincs telepített nyomtató"},
                                                          {"fmain.pcoptpar", "a program paraméterei"}};
    for (const auto& [key, hu] : design)
        EXPECT_EQ(catalogue().find(QString::fromLatin1(key))->hu, QString::fromUtf8(hu)) << key;
}

// sawCedilla shows Romanian rows with the cedilla letters exist, so the check below cannot pass
// merely because no such letters were looked at.
TEST(TextCatalogueFile, RomanianUsesTheLettersWindows1250Holds) {
    // ş and ţ with cedilla: the comma-below forms do not exist in Windows-1250.
    bool sawCedilla = false;
    for (const CatalogueRow& r : catalogue().rows()) {
        EXPECT_FALSE(r.ro.contains(QChar(0x0219)) || r.ro.contains(QChar(0x021B))) << r.key.toStdString();
        sawCedilla = sawCedilla || r.ro.contains(QChar(0x015F)) || r.ro.contains(QChar(0x0163));
    }
    EXPECT_TRUE(sawCedilla);
}

// The migrations under db/system are replayed in order into per-table texts and compared with the
// catalogue's tables; any difference becomes a pending statement, and the first 20 are printed
// with the command that regenerates them.
TEST(TextMigrations, DeliverExactlyTheCatalogue) {
    const QStringList files = MigrationFiles(sourceFile("db/system"));
    ASSERT_FALSE(files.isEmpty());
    const auto changes = TextChanges(DeliveredTexts(files), catalogue().Tables());
    QStringList pending;
    for (const TextStatement& s : changes)
        pending << TextStatementSql(s);
    EXPECT_TRUE(changes.empty()) << "run `text_migrations --write` — differing rows:\n"
                                 << pending.mid(0, 20).join('\n').toStdString();
}

// Only files whose name contains "_texts_" are checked; toInt() on the first four characters gives
// 0 for a name that does not start with a number, so such a file fails as well, and numbers below
// 100 stay free for schema files such as 0001_schema.sql.
TEST(TextMigrations, TextFilesAreNumberedFrom0100) {
    for (const QString& file : MigrationFiles(sourceFile("db/system"))) {
        const QString name = QFileInfo(file).fileName();
        if (name.contains(QLatin1String("_texts_"))) {
            EXPECT_GE(name.left(4).toInt(), 100) << name.toStdString();
        }
    }
}

// ---- the rules, on small catalogues ----

QString tsv(const QString& rows) {
    // Prepends the key, hu, en, ro header row that Parse requires before any data row.
    return QStringLiteral("key\thu\ten\tro\n") + rows;
}

// A small catalogue never holds the rows whose absence Problems() reports as "is missing", so
// those reports are dropped and only the rule under test remains.
QStringList problemsOf(const QString& rows) {
    QStringList all = TextCatalogue::Parse(tsv(rows)).Problems();
    // The small catalogues lack the button lists on purpose.
    all.erase(std::remove_if(all.begin(), all.end(), [](const QString& p) { return p.endsWith("is missing"); }),
              all.end());
    return all;
}

// One parameterised case: a name for the test suffix, catalogue rows without the header, and the
// expected fragment.
struct RuleCase {
    const char* name;
    const char* rows;
    const char* expected; // part of every problem found, or empty for none
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueRule : public ::testing::TestWithParam<RuleCase> {};

// With no expected fragment the rows must be clean; otherwise at least one problem is needed and
// every problem must contain the fragment, so a case that also trips an unrelated rule fails.
TEST_P(CatalogueRule, FindsTheFault) {
    const QStringList p = problemsOf(QString::fromUtf8(GetParam().rows));
    const QString expected = QString::fromUtf8(GetParam().expected);
    if (expected.isEmpty()) {
        EXPECT_TRUE(p.isEmpty()) << p.join('\n').toStdString();
    } else {
        ASSERT_FALSE(p.isEmpty());
        for (const QString& one : p)
            EXPECT_TRUE(one.contains(expected)) << one.toStdString();
    }
}

// Placeholders must match across languages in kind and order: %s then %d against %d then %s is a
// fault, as are different named placeholders; "|" counts must agree, a blank text is empty, upper
// case in a key and out-of-order or repeated keys are faults; igennem must split into exactly two
// non-blank parts; in the TypeWordLetter case only the English text starts with another letter
// than V; %% and a lone % that match in all languages raise nothing. The last lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Rules, CatalogueRule,
    ::testing::Values(RuleCase{"Good", "a.b\tSúly: %.0n kg\tWeight: %.0n kg\tGreutate: %.0n kg\n", ""},
                      RuleCase{"PlaceholderMissing", "a\t%s mérés\tweighing\tcântărire %s\n", "en placeholders"},
                      RuleCase{"PlaceholderOrder", "a\t%s: %d\t%d: %s\t%s: %d\n", "en placeholders"},
                      RuleCase{"NamedPlaceholder", "a\t%suly% kg\t%weight% kg\t%suly% kg\n", "en placeholders"},
                      RuleCase{"LinesDiffer", "a\tegy|kettő\tone two\tunu|doi\n", "en has 0 \"|\""},
                      RuleCase{"EmptyText", "a\tszöveg\t \ttext\n", "en text is empty"},
                      RuleCase{"CommaBelowS", "a\tszöveg\ttext\tşi și\n", "Windows-1250"},
                      RuleCase{"UpperCaseKey", "fMain.x\ta\tb\tc\n", "lower case"},
                      RuleCase{"Unsorted", "b\ta\ta\ta\na\ta\ta\ta\n", "not sorted"},
                      RuleCase{"Twice", "a\ta\ta\ta\na\ta\ta\ta\n", "listed twice"},
                      RuleCase{"ButtonCount", "igennem\tIgen|Nem|Mégsem\tYes|No|Cancel\tDa|Nu|Anulare\n", "needs 2"},
                      RuleCase{"ButtonBlank", "igennem\tIgen|\tYes|\tDa|\n", "needs 2"},
                      RuleCase{"TypeWordLetter", "fmain.sgpopupvalasztek\tVálasztél\tChoice\tValori\n",
                               "must begin with V"},
                      RuleCase{"PercentSigns", "a\tVíz%: 100%%\tMoisture %: 100%%\tUmiditate %: 100%%\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A row with only three columns is refused, and so is input whose first line is not the header,
// since that row is not taken as data.
TEST(TextCatalogueParse, RejectsARowWithoutAllLanguages) {
    EXPECT_THROW(TextCatalogue::Parse(tsv("a\tegy\tone\n")), CatalogueError);
    EXPECT_THROW(TextCatalogue::Parse(QStringLiteral("a\tb\tc\td\n")), CatalogueError); // no header
}

// Recognised forms: printf-style with an optional precision, the literal %%, a named %word% closed
// by a second %, and a lone % left over; in "%sfelhasználó" nothing closes a name, so only %s is
// found.
TEST(TextPlaceholders, TellsFormatNamedAndLonePercents) {
    EXPECT_EQ(TextPlaceholders(QStringLiteral("%s (%d) %.0n kg %.1f %% %suly% x%")),
              (QStringList{"%s", "%d", "%.0n", "%.1f", "%%", "%suly%", "%"}));
    EXPECT_EQ(TextPlaceholders(QStringLiteral("%sfelhasználó")), QStringList{"%s"});
    EXPECT_TRUE(TextPlaceholders(QStringLiteral("nincs")).isEmpty());
}

// ---- statements ----

TEST(TextStatements, TextsWithSemicolonsAndDashesStayInOneStatement) {
    // Splitting must respect quoted literals: the ";" and "--" inside the texts neither end the
    // statement nor start a comment, while the leading comment line and the blank line produce no
    // statements.
    const QString source = QStringLiteral("-- comment\n"
                                          "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'x;');\n"
                                          "\n"
                                          "UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('b', 'y; -- z');\n");
    const QStringList st = SplitSqlSource(source, "test.sql");
    ASSERT_EQ(st.size(), 2);
    EXPECT_EQ(ParseTextStatement(st[0])->text, "x;");
    EXPECT_EQ(ParseTextStatement(st[1])->text, "y; -- z");
}

TEST(TextStatements, RoundTripQuotesAndBars) {
    // The apostrophe must be escaped on the way out and restored on the way in, and "|" and
    // non-ASCII quote marks must pass through unchanged.
    const TextStatement s{TextStatement::Kind::Upsert, "TLANGRO", "x.y", "Don't|Nu-i „bine”"};
    const auto back = ParseTextStatement(TextStatementSql(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->table, "TLANGRO");
    EXPECT_EQ(back->key, "x.y");
    EXPECT_EQ(back->text, "Don't|Nu-i „bine”");
    // Keywords and table names are matched without regard to case, and a delete carries the Delete
    // kind.
    const auto del = ParseTextStatement(QStringLiteral("delete from tlanghu where kod = 'x'"));
    ASSERT_TRUE(del);
    EXPECT_EQ(del->kind, TextStatement::Kind::Delete);
    // Statements on tables outside the language tables, or with anything after the closing
    // parenthesis, are not text statements and give an empty result.
    EXPECT_FALSE(ParseTextStatement(QStringLiteral("UPDATE OR INSERT INTO TPAR (KOD, NEV) VALUES ('a', 'b')")));
    EXPECT_FALSE(ParseTextStatement(QStringLiteral("UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'b') x")));
}

// Unchanged rows produce nothing; a row only in the delivered texts becomes a DELETE, and new or
// changed rows become upserts, listed in the order the expected list shows: the delete first, then
// the upserts by key.
TEST(TextStatements, ChangesAreNewChangedAndDroppedRowsOnly) {
    LanguageTexts delivered;
    delivered["TLANGHU"] = {{"keep", "same"}, {"change", "old"}, {"drop", "gone"}};
    LanguageTexts wanted;
    wanted["TLANGHU"] = {{"keep", "same"}, {"change", "new"}, {"add", "more"}};
    const auto changes = TextChanges(delivered, wanted);
    QStringList sql;
    for (const auto& c : changes)
        sql << TextStatementSql(c);
    EXPECT_EQ(sql, (QStringList{"DELETE FROM TLANGHU WHERE KOD='drop'",
                                "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('add', 'more')",
                                "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('change', 'new')"}));
}

// Files are applied in name order, so 0101 replaces 'a' and deletes 'b', and the schema file adds
// no texts; the next name continues after the highest number, 0101 giving 0102, while an empty
// directory starts at 0100.
TEST(TextStatements, LaterFilesOverrideEarlierOnesAndTheNextFileIsNumberedAfterThem) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const char* text) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("0001_schema.sql", "CREATE TABLE TLANGHU (KOD VARCHAR(50) NOT NULL PRIMARY KEY, NEV VARCHAR(255));\n");
    write("0100_texts_a.sql", "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'első');\n"
                              "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('b', 'b');\n");
    write("0101_texts_b.sql", "UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('a', 'második');\n"
                              "DELETE FROM TLANGHU WHERE KOD='b';\n");
    const LanguageTexts t = DeliveredTexts(MigrationFiles(dir.path()));
    EXPECT_EQ(t.value("TLANGHU"), (QMap<QString, QString>{{"a", QStringLiteral("második")}}));
    EXPECT_EQ(NextTextMigrationName(dir.path(), "fix"), "0102_texts_fix.sql");
    QTemporaryDir empty;
    EXPECT_EQ(NextTextMigrationName(empty.path(), "first"), "0100_texts_first.sql");
}

// Writing statements into one migration source and splitting it again must give each statement
// back exactly, in order, including a text with ";", one with an apostrophe and a delete with no
// text.
TEST(TextStatements, AMigrationSourceSplitsBackIntoItsStatements) {
    const std::vector<TextStatement> st = {{TextStatement::Kind::Upsert, "TLANGHU", "a", "x; y"},
                                           {TextStatement::Kind::Upsert, "TLANGEN", "a", "it's"},
                                           {TextStatement::Kind::Delete, "TLANGEN", "b", {}}};
    const QStringList back = SplitSqlSource(TextMigrationSource(st, "test"), "test.sql");
    ASSERT_EQ(back.size(), 3);
    for (size_t i = 0; i < st.size(); ++i)
        EXPECT_EQ(back[static_cast<int>(i)], TextStatementSql(st[i]));
}

} // namespace

namespace {
// 255 characters is the limit: a 255-character hu text passes, and one more character yields
// exactly one problem naming the limit.
TEST(TextCatalogueRules, ATextMustFitTheColumn) {
    const QString fits(255, QLatin1Char('x'));
    EXPECT_TRUE(problemsOf(QStringLiteral("a\t%1\tx\tx\n").arg(fits)).isEmpty());
    const QStringList p = problemsOf(QStringLiteral("a\t%1x\tx\tx\n").arg(fits));
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p.first().contains("longer than 255"));
}
} // namespace
