// Arbitrary bytes as a settings file: whatever is read is written and read back unchanged (sections, names,
// values and their order), with and without repeated names, through text and through a file on disk.
#include "base/ini_file.h"
#include "base/win1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace merleg;

void check(bool condition) {
    if (!condition)
        std::abort();
}

using Entries = std::vector<std::pair<QString, QString>>;

struct Shape {
    QStringList sections;
    std::vector<Entries> entries; // the unnamed section first, then each of sections
    bool operator==(const Shape&) const = default;
};

Shape shape(const IniFile& ini) {
    Shape s;
    s.sections = ini.sections();
    s.entries.push_back(ini.entries(QString()));
    for (const QString& name : s.sections)
        s.entries.push_back(ini.entries(name));
    return s;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names are unique without regard to case, and every lookup answers with its own entry.
void lookups(const IniFile& ini, bool repeats) {
    const Shape s = shape(ini);
    for (qsizetype i = 0; i < s.sections.size(); ++i) {
        check(!s.sections.at(i).isEmpty());
        for (qsizetype j = 0; j < i; ++j)
            check(!same(s.sections.at(i), s.sections.at(j)));
    }
    for (std::size_t k = 0; k < s.entries.size(); ++k) {
        const QString section = k == 0 ? QString() : s.sections.at(static_cast<qsizetype>(k - 1));
        const Entries& entries = s.entries[k];
        check(ini.hasSection(section) || entries.empty());
        for (std::size_t i = 0; i < entries.size() && i < 64; ++i) {
            const auto& [key, value] = entries[i];
            check(!key.isEmpty());
            check(ini.contains(section, key));
            for (const QString& spelling : {key.toUpper(), key.toLower()})
                if (same(spelling, key)) // not so for "ß", whose capital is "SS"
                    check(ini.contains(section, spelling));
            bool earlier = false;
            for (std::size_t j = 0; j < i; ++j)
                earlier = earlier || same(entries[j].first, key);
            check(repeats || !earlier);
            if (!earlier)
                check(ini.value(section, key, QStringLiteral("\x01missing")) == value);
        }
    }
}

const QString& filePath() {
    static QTemporaryDir dir;
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("vkp.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeTextFile(bytes);

    QStringList problems;
    const IniFile ini = IniFile::fromText(text, &problems);
    for (const QString& p : problems)
        check(p.startsWith(QLatin1String("line ")));
    lookups(ini, false);
    const QString written = ini.toText();
    const IniFile again = IniFile::fromText(written, &problems);
    check(shape(again) == shape(ini));
    check(again.toText() == written);

    const IniFile repeated = IniFile::fromTextKeepingRepeats(text);
    lookups(repeated, true);
    check(shape(IniFile::fromTextKeepingRepeats(repeated.toText())) == shape(repeated));
    check(repeated.sections() == ini.sections());

    // Saved and loaded again, nothing is lost, whatever characters the values hold.
    ini.save(filePath());
    check(shape(IniFile::load(filePath())) == shape(ini));
    return 0;
}
