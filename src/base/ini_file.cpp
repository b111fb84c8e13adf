// An INI structure that keeps sections and keys in file order and compares names without regard to case.
#include "base/ini_file.h"

#include "base/win1250.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace merleg {

IniFile IniFile::fromText(const QString& text, QStringList* problems) {
    return parse(text, problems, false);
}

IniFile IniFile::fromTextKeepingRepeats(const QString& text, QStringList* problems) {
    return parse(text, problems, true);
}

IniFile IniFile::parse(const QString& text, QStringList* problems, bool keepRepeats) {
    IniFile ini;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int number = 0;
    for (QString line : lines) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Leading blanks do not count; nor does a byte order mark inside the text (files joined together),
        // which is invisible and no part of a name.
        qsizetype lead = 0;
        while (lead < line.size() && (line.at(lead).isSpace() || line.at(lead) == QChar(0xFEFF)))
            ++lead;
        line.remove(0, lead);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2);
            ini.findOrAdd(section);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? trimmed : line.left(eq).trimmed();
        // A broken section header ("[b") is no name, and neither is a line that starts with "=": both would
        // come back differently once written.
        if (eq < 0 || key.isEmpty() || trimmed.startsWith(QLatin1Char('['))) {
            if (problems)
                *problems << QStringLiteral("line %1: %2").arg(number).arg(trimmed);
            if (eq < 0 && !trimmed.startsWith(QLatin1Char('[')))
                ini.setValue(section, trimmed, QString());
            continue;
        }
        // Blanks around the value do not count, as with the INI files of Windows ("datdir = d:\site").
        const QString value = line.mid(eq + 1).trimmed();
        if (keepRepeats)
            ini.findOrAdd(section).entries.push_back(Entry{key, value});
        else
            ini.setValue(section, key, value);
    }
    return ini;
}

IniFile IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    return fromText(DecodeTextFile(f.readAll()));
}

QString IniFile::toText() const {
    QString out;
    // Names without a section can only stand before the first header, wherever "[]" put them in the file.
    if (const Section* unnamed = find(QString()); unnamed && !unnamed->entries.empty()) {
        for (const Entry& e : unnamed->entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    for (const Section& s : sections_) {
        if (s.name.isEmpty())
            continue;
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    return out;
}

void IniFile::save(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
    // Windows-1250 as the program has always written it; UTF-8 with a byte order mark when a value holds a
    // character that code page lacks, or when the Windows-1250 bytes would read back as UTF-8.
    const QString text = toText();
    QByteArray bytes = FitsWin1250(text) ? ToWin1250(text) : QByteArray();
    if (bytes.isNull() || DecodeTextFile(bytes) != text)
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    f.write(bytes);
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
}

const IniFile::Section* IniFile::find(const QString& name) const {
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section& IniFile::findOrAdd(const QString& name) {
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section& s = findOrAdd(section);
    for (Entry& e : s.entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    s.entries.push_back(Entry{key, value});
}

void IniFile::removeKey(const QString& section, const QString& key) {
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            std::erase_if(s.entries, [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Section& s : sections_)
        if (!s.name.isEmpty())
            out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

std::vector<std::pair<QString, QString>> IniFile::entries(const QString& section) const {
    std::vector<std::pair<QString, QString>> out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out.emplace_back(e.key, e.value);
    return out;
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

} // namespace merleg
