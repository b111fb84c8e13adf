// The message table: the interface texts of the current language, looked up by key.
#include "config/message_table.h"

#include "data/firebird.h"
#include "data/sql_helpers.h"

namespace merleg {
namespace {

MessageTable g_defaultTable;
// Points at the built-in table until SetActiveMessages installs another.
MessageTable* g_active = &g_defaultTable;

} // namespace

void MessageTable::setLanguageCode(const QString& code) {
    // "hu-HU" gives "HU", while a one-letter code stays one letter.
    language_ = code.left(2).toUpper();
}

void MessageTable::readTable(fb::Statement& sql, const QString& table) {
    try {
        // Any open result of the statement is closed before a new transaction is started on it.
        sql.close();
        sql.transaction().start();
        sql.execute(QStringLiteral("SELECT * FROM ") + table);
        while (sql.next()) {
            // Rows with fewer than two columns or a null key are skipped, and a null text is
            // stored as an empty string.
            if (sql.columnCount() < 2 || sql.isNull(0))
                continue;
            // insert replaces an existing key, which is why rows of the later table win.
            texts_.insert(sql.text(0).toLower(), sql.isNull(1) ? QString() : sql.text(1));
        }
    } catch (...) {
        // On failure the statement is closed and the exception passes on. Rows read before the
        // failure stay in the table.
        sql.close();
        throw;
    }
    sql.close();
    sql.transaction().commitRetaining();
}

void MessageTable::SetLanguage(const QString& code, fb::Statement* systemSql, fb::Statement* weighingSql) {
    setLanguageCode(code);
    // Old texts are dropped first, so a key found in neither table falls back as Message does.
    texts_.clear();
    const QString table = QStringLiteral("TLANG") + language_;
    if (systemSql && systemSql->connection().isOpen())
        readTable(*systemSql, table);
    if (weighingSql && weighingSql->connection().isOpen())
        readTable(*weighingSql, table);
}

QString MessageTable::Message(const QString& key) const {
    // An unknown key returns the key itself, so a missing text shows as its key.
    return MessageOr(key, key);
}

QString MessageTable::MessageOr(const QString& key, const QString& def) const {
    const auto it = texts_.constFind(key.toLower());
    return it == texts_.constEnd() ? def : it.value();
}

QString MessageTable::OnOffText(bool on) const {
    return Message(on ? QStringLiteral("onoff.on") : QStringLiteral("onoff.off"));
}

bool MessageTable::contains(const QString& key) const {
    return texts_.contains(key.toLower());
}

void MessageTable::set(const QString& key, const QString& text) {
    texts_.insert(key.toLower(), text);
}

MessageTable& Messages() {
    return *g_active;
}

void SetActiveMessages(MessageTable* table) {
    // Passing null restores the built-in table.
    g_active = table ? table : &g_defaultTable;
}

QLocale UiLocale() {
    const QString lang = Messages().language();
    if (lang == QLatin1String("EN"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    if (lang == QLatin1String("RO"))
        return QLocale(QLocale::Romanian, QLocale::Romania);
    // Any code other than EN or RO uses Hungarian.
    return QLocale(QLocale::Hungarian, QLocale::Hungary);
}

} // namespace merleg
