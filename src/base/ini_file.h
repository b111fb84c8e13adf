// An INI structure that keeps sections and keys in file order and compares names without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace merleg {

class IniFile {
public:
    IniFile() = default;
    // Parses INI text; lines before the first section go to the unnamed section "". Names and values are
    // taken without surrounding blanks. Lines that are neither a comment, a section header nor name=value are
    // kept as names without value, except a broken header ("[b") and a line without a name ("=x"), which are
    // skipped; when problems is given, each such line is reported there as "line N: text".
    static IniFile fromText(const QString& text, QStringList* problems = nullptr);
    // The same, but a name that comes again in a section is kept as a line of its own (for files whose
    // every line is an instruction, such as setup.ini); read them with entries().
    static IniFile fromTextKeepingRepeats(const QString& text, QStringList* problems = nullptr);
    // Reads a file (Windows-1250, or UTF-8 when it is valid UTF-8); throws std::runtime_error when unreadable.
    static IniFile load(const QString& path);
    // Writes the structure back as Windows-1250 text (UTF-8 when that would lose or change a character);
    // throws on failure.
    void save(const QString& path) const;
    QString toText() const;

    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // The name=value lines of a section, in file order.
    std::vector<std::pair<QString, QString>> entries(const QString& section) const;
    bool hasSection(const QString& section) const;
    void clear() { sections_.clear(); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    static IniFile parse(const QString& text, QStringList* problems, bool keepRepeats);
    const Section* find(const QString& name) const;
    Section& findOrAdd(const QString& name);
    std::vector<Section> sections_;
};

} // namespace merleg
