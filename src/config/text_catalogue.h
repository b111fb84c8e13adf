// The interface text catalogue (key, Hungarian, English, Romanian) and the text rows that the system
// database's upgrade statements deliver into TLANGHU, TLANGEN and TLANGRO.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace merleg {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CatalogueRow {
    QString key;
    QString hu;
    QString en;
    QString ro;
};

// The three language tables, in the order of the catalogue's columns.
QStringList LanguageTables(); // TLANGHU, TLANGEN, TLANGRO

// The catalogue source: a tab-separated UTF-8 file with the header "key hu en ro", one key per line.
class TextCatalogue {
public:
    // Throws CatalogueError naming the line of a malformed row.
    static TextCatalogue Parse(const QString& text);
    static TextCatalogue ReadFile(const QString& path);
    // The file text, rows sorted by key.
    QString ToText() const;

    const std::vector<CatalogueRow>& rows() const { return rows_; }
    const CatalogueRow* find(const QString& key) const;
    // Table name -> key -> text, as the catalogue wants the language tables to be.
    QMap<QString, QMap<QString, QString>> Tables() const;
    // Everything that makes the catalogue unfit to ship: bad keys, unsorted or repeated rows, texts that
    // differ between the languages in placeholders or "|" breaks, texts Windows-1250 or a 255-character
    // column cannot hold, button lists with the wrong number of buttons. Empty when all is well.
    QStringList Problems() const;

private:
    std::vector<CatalogueRow> rows_;
};

// The placeholders of a text in order: "%s", "%d", "%.0n", "%.1f", "%suly%", "%%", and "%" for a percent
// sign that starts none of them.
QStringList TextPlaceholders(const QString& text);

// Button lists and other "|"-separated item lists with the number of items their callers expect.
const QMap<QString, int>& ExpectedItemCounts();

// One statement of a text migration.
struct TextStatement {
    enum class Kind { Upsert, Delete };
    Kind kind = Kind::Upsert;
    QString table;
    QString key;
    QString text;
};

// Recognises "UPDATE OR INSERT INTO TLANGxx (KOD, NEV) VALUES ('k', 't')" and
// "DELETE FROM TLANGxx WHERE KOD='k'"; nothing for any other statement.
std::optional<TextStatement> ParseTextStatement(const QString& sql);
QString TextStatementSql(const TextStatement& statement);

using LanguageTexts = QMap<QString, QMap<QString, QString>>;
// The texts that the statements of the given files deliver, replayed in the given order.
LanguageTexts DeliveredTexts(const QStringList& sqlFiles);
// The statements that bring delivered to wanted: upserts of new or changed rows, deletes of dropped ones.
std::vector<TextStatement> TextChanges(const LanguageTexts& delivered, const LanguageTexts& wanted);

// The *.sql files of a folder in file-name order.
QStringList MigrationFiles(const QString& folder);
// The name of the next text migration in folder: the highest four-digit number there + 1 (at least
// firstNumber), then "_texts_" and the description.
QString NextTextMigrationName(const QString& folder, const QString& description, int firstNumber = 100);
// The file text of a migration holding the statements.
QString TextMigrationSource(const std::vector<TextStatement>& statements, const QString& origin);

} // namespace merleg
