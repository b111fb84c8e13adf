// Arbitrary bytes as a keyed record file: every lookup, check() and a rewrite are compared with a plain walk
// over the records, and a refused rewrite must leave the file byte for byte as it was.
#include "base/keyed_record_file.h"
#include "base/win1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace merleg;

struct Record {
    QString section;
    QString key;
    qint64 offset = 0;
    quint32 length = 0;
    bool complete = false;
};

struct Walk {
    std::vector<Record> records; // up to the end or to the first bad header
    bool badHeader = false;
    bool damaged() const {
        if (badHeader)
            return true;
        for (const Record& r : records)
            if (!r.complete)
                return true;
        return false;
    }
};

QString name(const char* field) {
    return FromWin1250(field, qsizetype(strnlen(field, 36)));
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Walk walk(const QByteArray& bytes) {
    Walk w;
    qint64 pos = 0;
    while (bytes.size() - pos >= TDataFile::kHeaderSize) {
        char header[TDataFile::kHeaderSize];
        std::memcpy(header, bytes.constData() + pos, sizeof header);
        TDataFile::cipher(header, sizeof header);
        if (qFromLittleEndian<quint32>(header) != TDataFile::kMagic) {
            w.badHeader = true;
            break;
        }
        Record r;
        r.section = name(header + 4);
        r.key = name(header + 40);
        r.offset = pos;
        r.length = qFromLittleEndian<quint32>(header + 76);
        r.complete = qint64(r.length) <= bytes.size() - pos - TDataFile::kHeaderSize;
        w.records.push_back(r);
        pos += TDataFile::kHeaderSize + qint64(r.length);
    }
    return w;
}

QByteArray data(const QByteArray& bytes, const Record& r) {
    QByteArray d = bytes.mid(r.offset + TDataFile::kHeaderSize, r.length);
    TDataFile::cipher(d.data(), d.size());
    return d;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

template <typename F> bool throwsFileError(F f) {
    try {
        f();
    } catch (const DataFileError&) {
        return true;
    }
    return false;
}

const QString& filePath() {
    static QTemporaryDir dir;
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("vk.dat"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* raw, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(size));
    const QString& path = filePath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return 0;
    }
    const Walk w = walk(bytes);
    TDataFile file(path);

    require(throwsFileError([&] { file.check(); }) == w.damaged());

    // The keys of every section the walk saw before a bad header; past it, listing fails.
    std::vector<QString> sections;
    for (const Record& r : w.records)
        if (sections.size() < 8 &&
            std::none_of(sections.begin(), sections.end(), [&](const QString& s) { return same(s, r.section); }))
            sections.push_back(r.section);
    for (const QString& section : sections) {
        QStringList expected;
        for (const Record& r : w.records)
            if (same(r.section, section))
                expected << r.key;
        QStringList keys;
        const bool failed = throwsFileError([&] { keys = file.listKeys(section); });
        require(failed == w.badHeader);
        require(failed || keys == expected);
    }

    // Each lookup answers from the first matching record; a lookup that finds none before a bad header fails.
    for (std::size_t i = 0; i < w.records.size() && i < 8; ++i) {
        const Record& wanted = w.records[i];
        if (wanted.key == QLatin1String("$test"))
            continue;
        const Record* first = nullptr;
        for (const Record& r : w.records)
            if (same(r.section, wanted.section) && same(r.key, wanted.key)) {
                first = &r;
                break;
            }
        std::optional<QByteArray> got;
        const bool failed = throwsFileError([&] { got = file.readBytes(wanted.section, wanted.key); });
        require(failed == !first->complete);
        require(failed || (got && *got == data(bytes, *first)));
    }
    // "$test" answers with the first record of the section.
    for (const QString& wanted : sections) {
        const Record* first = nullptr;
        for (const Record& r : w.records)
            if (same(r.section, wanted)) {
                first = &r;
                break;
            }
        std::optional<QByteArray> got;
        const bool failed = throwsFileError([&] { got = file.readBytes(wanted, QStringLiteral("$test")); });
        require(failed == !first->complete);
        require(failed || (got && *got == data(bytes, *first)));
    }

    // A rewrite keeps every other record byte for byte and puts the new one last; a damaged file is refused
    // and left as it was.
    const QString section = QStringLiteral("dev");
    const QString key = QStringLiteral("li");
    const bool refused = throwsFileError([&] { file.writeInt(section, key, 1); });
    require(refused == w.damaged());
    const QByteArray after = fileBytes(path);
    if (refused) {
        require(after == bytes);
        return 0;
    }
    QByteArray expected;
    for (const Record& r : w.records)
        if (!(same(r.section, section) && same(r.key, key)))
            expected += bytes.mid(r.offset, TDataFile::kHeaderSize + r.length);
    // The new record, as the format lays it out: "dev", "li" and the integer 1.
    char header[TDataFile::kHeaderSize] = {};
    qToLittleEndian<quint32>(TDataFile::kMagic, header);
    std::memcpy(header + 4, "dev", 3);
    std::memcpy(header + 40, "li", 2);
    qToLittleEndian<quint32>(4, header + 76);
    TDataFile::cipher(header, sizeof header);
    char one[4];
    qToLittleEndian<qint32>(1, one);
    TDataFile::cipher(one, sizeof one);
    expected += QByteArray(header, sizeof header) + QByteArray(one, sizeof one);
    require(after == expected);
    require(file.readInt(section, key, 0) == 1);
    require(!throwsFileError([&] { file.check(); }));
    return 0;
}
