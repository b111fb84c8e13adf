// The message table: the interface texts of the current language, looked up by key.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

namespace merleg {

namespace fb {
class Statement;
}

class MessageTable {
public:
    // The current language code: at most two characters, upper case ("HU").
    const QString& language() const { return language_; }
    // Reloads the table from TLANG<code> of the system database and then of the weighing database, whose
    // rows win. A null statement skips that database. A missing table raises the database's error.
    void SetLanguage(const QString& code, fb::Statement* systemSql, fb::Statement* weighingSql);
    // Sets the language code without reading any database (texts stay as they are).
    void setLanguageCode(const QString& code);

    QString Message(const QString& key) const;
    QString MessageOr(const QString& key, const QString& def) const;
    QString OnOffText(bool on) const;
    bool contains(const QString& key) const;
    void set(const QString& key, const QString& text);
    void clear() { texts_.clear(); }
    int size() const { return static_cast<int>(texts_.size()); }

private:
    void readTable(fb::Statement& sql, const QString& table);
    QString language_ = QStringLiteral("HU");
    QHash<QString, QString> texts_; // keys in lower case
};

// The table the running program uses (a test may install its own).
MessageTable& Messages();
void SetActiveMessages(MessageTable* table);

inline QString Message(const QString& key) {
    return Messages().Message(key);
}
inline QString MessageOr(const QString& key, const QString& def) {
    return Messages().MessageOr(key, def);
}
inline QString OnOffText(bool on) {
    return Messages().OnOffText(on);
}

// Number and date formats of the current interface language: hu, en or ro.
QLocale UiLocale();

} // namespace merleg
