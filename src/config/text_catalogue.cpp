// The interface text catalogue and the text rows delivered by the system database's upgrade statements.
#include "config/text_catalogue.h"

#include "base/win1250.h"
#include "config/upgrade_script.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace merleg {
namespace {

// Texts longer than this are reported by Problems, never truncated.
constexpr int kMaxTextLength = 255; // TLANGxx.NEV is VARCHAR(255)
constexpr int kMaxKeyLength = 50;

// Parse demands this exact first non-empty line and ToText writes it back, so a read-write round
// trip keeps it.
const QString kHeader = QStringLiteral("key\thu\ten\tro");

// Reads the whole file as UTF-8. A file that cannot be opened becomes a CatalogueError carrying
// the path and Qt's error text.
QString readUtf8File(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CatalogueError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

// The text of an SQL string literal starting at pos (at the opening quote); pos ends after the closing quote.
std::optional<QString> readLiteral(const QString& sql, int& pos) {
    // Returns nothing, with pos unchanged, unless pos sits on a quote and a closing quote follows.
    // A doubled quote inside is one literal quote: "'it''s'" gives it's and leaves pos just past
    // the final quote.
    if (pos >= sql.size() || sql.at(pos) != QLatin1Char('\''))
        return std::nullopt;
    QString out;
    for (int i = pos + 1; i < sql.size(); ++i) {
        if (sql.at(i) != QLatin1Char('\'')) {
            out += sql.at(i);
            continue;
        }
        if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('\'')) {
            out += QLatin1Char('\'');
            ++i;
            continue;
        }
        pos = i + 1;
        return out;
    }
    return std::nullopt;
}

// The inverse of readLiteral: doubles each quote, then wraps the text in quotes.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace("'", "''") + QLatin1Char('\'');
}

// Matches table names in any case, so "tlanghu" is accepted.
bool isLanguageTable(const QString& name) {
    return LanguageTables().contains(name.toUpper());
}

} // namespace

QStringList LanguageTables() {
    return {QStringLiteral("TLANGHU"), QStringLiteral("TLANGEN"), QStringLiteral("TLANGRO")};
}

// Blank lines are skipped anywhere, even before the header, and a trailing "\r" is cut so CRLF
// files parse. Cells are not trimmed. One extra or missing tab stops the whole parse. Line numbers
// in messages count raw lines from 1, blank ones included.
TextCatalogue TextCatalogue::Parse(const QString& text) {
    TextCatalogue cat;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                throw CatalogueError(QStringLiteral("line %1: the first line must be the header \"key<TAB>hu<TAB>"
                                                    "en<TAB>ro\"")
                                         .arg(i + 1)
                                         .toStdString());
            headerSeen = true;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 4)
            throw CatalogueError(QStringLiteral("line %1: %2 cells instead of 4 (key, hu, en, ro)")
                                     .arg(i + 1)
                                     .arg(cells.size())
                                     .toStdString());
        cat.rows_.push_back({cells.at(0), cells.at(1), cells.at(2), cells.at(3)});
    }
    if (!headerSeen)
        throw CatalogueError("the catalogue is empty: no header line");
    return cat;
}

TextCatalogue TextCatalogue::ReadFile(const QString& path) {
    return Parse(readUtf8File(path));
}

QString TextCatalogue::ToText() const {
    // Sorts a copy with QString's <, which is case-sensitive UTF-16 code-unit order, the same
    // order Problems checks. stable_sort keeps repeated keys in file order.
    std::vector<CatalogueRow> sorted = rows_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CatalogueRow& a, const CatalogueRow& b) { return a.key < b.key; });
    QString out = kHeader + QLatin1Char('\n');
    for (const CatalogueRow& r : sorted)
        out +=
            r.key + QLatin1Char('\t') + r.hu + QLatin1Char('\t') + r.en + QLatin1Char('\t') + r.ro + QLatin1Char('\n');
    return out;
}

// Linear and case-insensitive, so of keys differing only in case the first row wins. Returns
// nullptr when none matches.
const CatalogueRow* TextCatalogue::find(const QString& key) const {
    for (const CatalogueRow& r : rows_)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Each row fills all three tables. For a repeated key, the texts of its last row are kept.
QMap<QString, QMap<QString, QString>> TextCatalogue::Tables() const {
    QMap<QString, QMap<QString, QString>> t;
    const QStringList tables = LanguageTables();
    for (const CatalogueRow& r : rows_) {
        t[tables.at(0)][r.key] = r.hu;
        t[tables.at(1)][r.key] = r.en;
        t[tables.at(2)][r.key] = r.ro;
    }
    return t;
}

QStringList TextPlaceholders(const QString& text) {
    // named is tried before format, so "%suly%" is one placeholder rather than "%s" plus text. \G
    // anchors both patterns at offset i.
    static const QRegularExpression named(QStringLiteral("\\G%[A-Za-z]{2,}%"));
    static const QRegularExpression format(QStringLiteral("\\G%(\\.\\d+)?[A-Za-z]"));
    QStringList out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        // Both characters are consumed, so "100%%d" yields only "%%" and no "%d".
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            out << QStringLiteral("%%");
            ++i;
            continue;
        }
        QRegularExpressionMatch m = named.match(text, i);
        if (!m.hasMatch())
            m = format.match(text, i);
        if (m.hasMatch()) {
            out << m.captured(0);
            // Jumps to the match's last character, and the loop's ++i moves past it. For "%.1f
            // kg", "%.1f" has length 4, so i gains 3 here and 1 more, landing on the space.
            i += static_cast<int>(m.capturedLength()) - 1;
        } else {
            // A percent sign starting no placeholder, as in "50 % off", is still recorded, so
            // translations must keep it too.
            out << QStringLiteral("%");
        }
    }
    return out;
}

// Problems compares each count with the number of "|"-separated items in every language's text. It
// also reports any of these keys missing from the catalogue.
const QMap<QString, int>& ExpectedItemCounts() {
    static const QMap<QString, int> counts = {
        {QStringLiteral("igennem"), 2},          // yes, no
        {QStringLiteral("ujmeresvagynem"), 2},   // weigh again, keep
        {QStringLiteral("mjegytorlesa"), 2},     // delete, cancel
        {QStringLiteral("mjegylerontasa"), 3},   // void, void and re-issue, cancel
        {QStringLiteral("mjegyvisszaa"), 2},     // restore, cancel
        {QStringLiteral("mjegyhibanettomo"), 2}, // swap gross and tare, cancel
        {QStringLiteral("mjegyzarsel"), 3},      // close and print, close only, cancel
        {QStringLiteral("merlegelesa"), 2},      // cancel, accept the average (button 2)
        {QStringLiteral("deffieldans"), 3},      // save, keep editing, discard edits
        {QStringLiteral("deffieldhead"), 6},     // the six columns of the extra-field grid
        {QStringLiteral("mainlistaszuro"), 3},   // open, closed, deleted
        {QStringLiteral("mainmnemszuro"), 5},    // all, own, intake, dispatch, foreign
        {QStringLiteral("sys.szekciok"), 9},     // one name per key prefix of the parameter sys.szekcio
    };
    return counts;
}

QStringList TextCatalogue::Problems() const {
    // A key starts with a lower-case letter, digit or "_" and may then also use ".", "@" and "-".
    // Any upper case fails.
    static const QRegularExpression keyForm(QStringLiteral("^[a-z0-9_][a-z0-9_.@-]*$"));
    QStringList problems;
    QSet<QString> seen;
    QString previous;
    for (const CatalogueRow& r : rows_) {
        const QString where = QStringLiteral("%1: ").arg(r.key);
        if (!keyForm.match(r.key).hasMatch())
            problems << where + QStringLiteral("a key is lower case letters, digits and _ . @ -");
        if (r.key.size() > kMaxKeyLength)
            problems << where + QStringLiteral("the key is longer than %1 characters").arg(kMaxKeyLength);
        // The duplicate and order checks compare keys exactly, while find ignores case.
        if (seen.contains(r.key))
            problems << where + QStringLiteral("the key is listed twice");
        // Each row is compared only with the row directly above it.
        if (!previous.isEmpty() && r.key < previous)
            problems << where + QStringLiteral("rows are not sorted by key (comes after %1)").arg(previous);
        seen.insert(r.key);
        previous = r.key;

        const QString texts[] = {r.hu, r.en, r.ro};
        const char* names[] = {"hu", "en", "ro"};
        // Hungarian is the reference: en and ro must have its placeholder list, in the same order,
        // and its count of "|".
        const QStringList huMarks = TextPlaceholders(r.hu);
        const qsizetype huBars = r.hu.count(QLatin1Char('|'));
        for (int i = 0; i < 3; ++i) {
            const QString& t = texts[i];
            const QString lang = QString::fromLatin1(names[i]);
            if (t.trimmed().isEmpty())
                problems << where + lang + QStringLiteral(" text is empty");
            if (t.size() > kMaxTextLength)
                problems << where + lang + QStringLiteral(" text is longer than %1 characters").arg(kMaxTextLength);
            if (!FitsWin1250(t))
                problems << where + lang + QStringLiteral(" text has a character Windows-1250 cannot hold");
            if (t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
                problems << where + lang + QStringLiteral(" text holds a tab or a line break (use \"|\")");
            // Hungarian itself gets only the per-text checks above.
            if (i == 0)
                continue;
            if (TextPlaceholders(t) != huMarks)
                problems << where + lang +
                                QStringLiteral(" placeholders %1 differ from hu %2")
                                    .arg(TextPlaceholders(t).join(' '), huMarks.join(' '));
            if (t.count(QLatin1Char('|')) != huBars)
                problems << where + lang +
                                QStringLiteral(" has %1 \"|\" where hu has %2").arg(t.count('|')).arg(huBars);
        }
        const auto expected = ExpectedItemCounts().constFind(r.key);
        if (expected != ExpectedItemCounts().constEnd()) {
            for (int i = 0; i < 3; ++i) {
                // "Yes|No" gives two items. "Yes|" also gives two, but one is blank, which fails.
                // An empty text gives one blank item.
                const QStringList items = texts[i].split(QLatin1Char('|'));
                const bool blank =
                    std::any_of(items.begin(), items.end(), [](const QString& s) { return s.trimmed().isEmpty(); });
                if (items.size() != *expected || blank)
                    problems
                        << where + QString::fromLatin1(names[i]) +
                               QStringLiteral(" needs %1 non-empty items, has %2").arg(*expected).arg(items.size());
            }
        }
    }
    // Every key of ExpectedItemCounts must be present in the catalogue.
    for (auto it = ExpectedItemCounts().constBegin(); it != ExpectedItemCounts().constEnd(); ++it)
        if (!seen.contains(it.key()))
            problems << it.key() + QStringLiteral(": the button or item list is missing");

    // Texts whose wording the program reads back: the extra-field grid stores the type by the first letter
    // of the word shown ("L" list, "V" fixed values, anything else text), and the settlement sheet swaps the
    // currency into "Ft" and "kg" into "°/to" of its price captions.
    const auto everyText = [this, &problems](const QString& key, const QString& rule, auto test) {
        // A key absent from the catalogue is skipped, so these rules bind only rows that exist.
        const CatalogueRow* r = find(key);
        if (!r)
            return;
        for (const QString& t : {r->hu, r->en, r->ro})
            if (!test(t))
                problems << key + QStringLiteral(": \"%1\" %2").arg(t, rule);
    };
    everyText(QStringLiteral("fmain.sgpopuplista"), QStringLiteral("must begin with L"),
              [](const QString& t) { return t.startsWith(QLatin1Char('L')); });
    everyText(QStringLiteral("fmain.sgpopupvalasztek"), QStringLiteral("must begin with V"),
              [](const QString& t) { return t.startsWith(QLatin1Char('V')); });
    everyText(QStringLiteral("fmain.sgpopupszoveg"), QStringLiteral("must begin with neither L nor V"),
              [](const QString& t) { return !t.startsWith(QLatin1Char('L')) && !t.startsWith(QLatin1Char('V')); });
    for (const char* key : {"felsz.lroar", "felsz.lbear", "felsz.lkiar", "felsz.lszallar"})
        everyText(QString::fromLatin1(key), QStringLiteral("must hold the currency mark Ft"),
                  [](const QString& t) { return t.contains(QStringLiteral("Ft")); });
    everyText(QStringLiteral("felsz.lszar"), QStringLiteral("must hold Ft and °/to"),
              [](const QString& t) { return t.contains(QStringLiteral("Ft")) && t.contains(QStringLiteral("°/to")); });
    everyText(QStringLiteral("felsz.lszc"), QStringLiteral("must hold \" (%.1f °)\""),
              [](const QString& t) { return t.contains(QStringLiteral(" (%.1f °)")); });
    return problems;
}

// Only the column list (KOD, NEV) in that order with two literals is recognised. After the values
// nothing may follow but ")" and an optional ";". Other tables, orders or trailing text return
// nothing rather than throw.
std::optional<TextStatement> ParseTextStatement(const QString& sql) {
    static const QRegularExpression upsert(
        QStringLiteral(
            "^\\s*UPDATE\\s+OR\\s+INSERT\\s+INTO\\s+(\\w+)\\s*\\(\\s*KOD\\s*,\\s*NEV\\s*\\)\\s*VALUES\\s*\\(\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression del(QStringLiteral("^\\s*DELETE\\s+FROM\\s+(\\w+)\\s+WHERE\\s+KOD\\s*=\\s*"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comma(QStringLiteral("\\G\\s*,\\s*"));
    static const QRegularExpression close(QStringLiteral("\\G\\s*\\)\\s*;?\\s*$"));
    static const QRegularExpression end(QStringLiteral("\\G\\s*;?\\s*$"));
    TextStatement st;
    if (const auto m = upsert.match(sql); m.hasMatch()) {
        if (!isLanguageTable(m.captured(1)))
            return std::nullopt;
        st.table = m.captured(1).toUpper();
        // Parsing goes on by offset: readLiteral takes the key, comma consumes the separator with
        // its spaces, then the second literal and the closing part must follow directly.
        int pos = static_cast<int>(m.capturedEnd(0));
        const auto key = readLiteral(sql, pos);
        if (!key)
            return std::nullopt;
        const auto c = comma.match(sql, pos);
        if (!c.hasMatch())
            return std::nullopt;
        pos = static_cast<int>(c.capturedEnd(0));
        const auto text = readLiteral(sql, pos);
        if (!text || !close.match(sql, pos).hasMatch())
            return std::nullopt;
        st.key = *key;
        st.text = *text;
        return st;
    }
    if (const auto m = del.match(sql); m.hasMatch()) {
        if (!isLanguageTable(m.captured(1)))
            return std::nullopt;
        st.kind = TextStatement::Kind::Delete;
        st.table = m.captured(1).toUpper();
        int pos = static_cast<int>(m.capturedEnd(0));
        const auto key = readLiteral(sql, pos);
        if (!key || !end.match(sql, pos).hasMatch())
            return std::nullopt;
        st.key = *key;
        return st;
    }
    return std::nullopt;
}

// Writes KOD and NEV as quoted literals that ParseTextStatement reads back. There is no trailing
// ";", which TextMigrationSource adds. The table name goes in as given.
QString TextStatementSql(const TextStatement& s) {
    if (s.kind == TextStatement::Kind::Delete)
        return QStringLiteral("DELETE FROM %1 WHERE KOD=%2").arg(s.table, quoted(s.key));
    return QStringLiteral("UPDATE OR INSERT INTO %1 (KOD, NEV) VALUES (%2, %3)")
        .arg(s.table, quoted(s.key), quoted(s.text));
}

// Replays files in the given order and each file's statements in order, so a later upsert
// overwrites and a later delete removes an earlier row. Statements that are not text upserts or
// deletes are skipped. An unreadable file throws CatalogueError from readUtf8File.
LanguageTexts DeliveredTexts(const QStringList& sqlFiles) {
    LanguageTexts texts;
    for (const QString& file : sqlFiles) {
        for (const QString& sql : SplitSqlSource(readUtf8File(file), file)) {
            const auto st = ParseTextStatement(sql);
            if (!st)
                continue;
            if (st->kind == TextStatement::Kind::Delete)
                texts[st->table].remove(st->key);
            else
                texts[st->table][st->key] = st->text;
        }
    }
    return texts;
}

// Tables are handled in LanguageTables order. For each, deletes of dropped keys come first, then
// upserts of new keys or changed texts, each in key order. A table missing on either side counts
// as empty, and equal sides give no statements.
std::vector<TextStatement> TextChanges(const LanguageTexts& delivered, const LanguageTexts& wanted) {
    std::vector<TextStatement> out;
    for (const QString& table : LanguageTables()) {
        const QMap<QString, QString> have = delivered.value(table);
        const QMap<QString, QString> want = wanted.value(table);
        for (auto it = have.constBegin(); it != have.constEnd(); ++it)
            if (!want.contains(it.key()))
                out.push_back({TextStatement::Kind::Delete, table, it.key(), {}});
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            const auto old = have.constFind(it.key());
            if (old == have.constEnd() || *old != it.value())
                out.push_back({TextStatement::Kind::Upsert, table, it.key(), it.value()});
        }
    }
    return out;
}

QStringList MigrationFiles(const QString& folder) {
    QDir dir(folder);
    QStringList files;
    // QDir::Name sorts by file name, so numbered files replay in number order only while their
    // numbers share the zero-padded width.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Example: with 0099_init.sql and 0103_x.sql and firstNumber 100, next is max(100, 100, 104) =
// 104, giving "0104_texts_fix.sql" for description "fix". An empty folder gives 0100. Names
// without four leading digits and "_" are ignored.
QString NextTextMigrationName(const QString& folder, const QString& description, int firstNumber) {
    static const QRegularExpression numbered(QStringLiteral("^(\\d{4})_"));
    int next = firstNumber;
    for (const QString& file : MigrationFiles(folder)) {
        const auto m = numbered.match(QFileInfo(file).fileName());
        if (m.hasMatch())
            next = std::max(next, m.captured(1).toInt() + 1);
    }
    // Width 4 is only a minimum, so 10000 would be written in full.
    return QStringLiteral("%1_texts_%2.sql").arg(next, 4, 10, QLatin1Char('0')).arg(description);
}

// A "-- TABLE" heading opens each run of statements for one table. Statements from TextChanges
// come grouped by table, so each heading appears once. Each statement ends with ";" and a newline.
QString TextMigrationSource(const std::vector<TextStatement>& statements, const QString& origin) {
    QString out = QStringLiteral("-- Interface texts: rows that are new or changed in %1.\n"
                                 "-- Made by the text_migrations tool; released lines are never edited.\n")
                      .arg(origin);
    QString table;
    for (const TextStatement& s : statements) {
        if (s.table != table) {
            out += QStringLiteral("\n-- %1\n").arg(s.table);
            table = s.table;
        }
        out += TextStatementSql(s) + QStringLiteral(";\n");
    }
    return out;
}

} // namespace merleg
