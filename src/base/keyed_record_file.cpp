// TDataFile: a small binary file of named records (section, key) with XOR-enciphered headers and data.
#include "base/keyed_record_file.h"

#include "base/file_sync.h"
#include "base/win1250.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <memory>

namespace merleg {
namespace {

constexpr char kKey[] = "kRvbTqelMWpznEoqaUYxPfGbNt7Ja";
constexpr int kKeyLength = 29;
static_assert(sizeof(kKey) - 1 == kKeyLength);
// Width of each name field in the 80-byte header: the section sits at offset 4 and the key at
// offset 40, each 36 bytes, and the data length follows at 76.
constexpr int kNameField = 36;

const char* const kInvalidFormat = "Invalid file format.";

// A name field is zero-padded; the name ends at the first zero or, when there is none, after all
// 36 bytes.
QString nameFromBytes(const char* field) {
    const qsizetype len = static_cast<qsizetype>(strnlen(field, kNameField));
    return FromWin1250(field, len);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A text that Windows-1250 cannot hold becomes a DataFileError, so callers only ever have to catch
// that one exception type.
QByteArray encode(const QString& text) {
    try {
        return ToWin1250(text);
    } catch (const EncodingError& e) {
        throw DataFileError(e.what());
    }
}

} // namespace

// Walks the records of a device from its start, reading only the headers until data is asked for.
class TDataFile::Reader {
public:
    explicit Reader(QIODevice& device) : device_(device), size_(device.size()) {}

    // The next header, or nothing when fewer bytes than a header are left. Throws on a bad magic.
    std::optional<Header> next() {
        // Once a damaged length has moved pos_ past the end, size_ - pos_ is negative and the walk
        // stops here instead of seeking outside the file.
        if (size_ - pos_ < kHeaderSize || !device_.seek(pos_))
            return std::nullopt;
        char raw[kHeaderSize];
        if (device_.read(raw, kHeaderSize) != kHeaderSize)
            return std::nullopt;
        cipher(raw, kHeaderSize);
        if (qFromLittleEndian<quint32>(raw) != kMagic)
            throw DataFileError(kInvalidFormat);
        Header h;
        h.section = nameFromBytes(raw + 4);
        h.key = nameFromBytes(raw + 40);
        h.length = qFromLittleEndian<quint32>(raw + 76);
        h.offset = pos_;
        // pos_ always lands on the next header. For example, it moves from 0 to 80 + 12 = 92 after
        // a record with 12 data bytes.
        pos_ += kHeaderSize + qint64(h.length);
        return h;
    }

    // Whether the record's data lies inside the file.
    bool complete(const Header& h) const { return qint64(h.length) <= size_ - h.offset - kHeaderSize; }

    // h must come from this reader's next(). The data is deciphered as a block of its own, so its
    // key use starts again at key byte 0.
    QByteArray data(const Header& h) {
        // A damaged length must not make us reserve gigabytes for data the file does not hold.
        if (!complete(h) || !device_.seek(h.offset + kHeaderSize))
            throw DataFileError(kInvalidFormat);
        QByteArray data = device_.read(h.length);
        if (data.size() != qsizetype(h.length))
            throw DataFileError(kInvalidFormat);
        cipher(data.data(), data.size());
        return data;
    }

private:
    QIODevice& device_;
    const qint64 size_;
    qint64 pos_ = 0;
};

namespace {

// The file opened read-only, or nothing when it does not exist.
std::unique_ptr<QFile> openForReading(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::ReadOnly))
        return file;
    if (!QFileInfo::exists(path))
        return nullptr;
    throw DataFileError(QStringLiteral("Cannot open %1: %2").arg(path, file->errorString()).toStdString());
}

} // namespace

// Byte 0 is left as it is, and byte k uses key byte (k - 1) mod 29, so byte 30 uses key byte 0
// again. XOR applied twice gives back the original bytes.
void TDataFile::cipher(char* data, qsizetype size) {
    for (qsizetype k = 1; k < size; ++k)
        data[k] = static_cast<char>(data[k] ^ kKey[(k - 1) % kKeyLength]);
}

TDataFile::TDataFile(const QString& path) {
    open(path);
}

// Closing first means a failed open leaves the object closed and without a path.
void TDataFile::open(const QString& path) {
    close();
    if (QFileInfo(path).isDir())
        throw DataFileError(QStringLiteral("Cannot open %1: it is a folder").arg(path).toStdString());
    // Called only for its exception: an existing file that cannot be opened throws, a missing one
    // is accepted, and the opened file is dropped again at once.
    openForReading(path);
    path_ = path;
    open_ = true;
}

void TDataFile::close() {
    open_ = false;
    path_.clear();
}

void TDataFile::requireOpen() const {
    if (!open_)
        throw DataFileError("The keyed record file is not open.");
}

bool TDataFile::find(const QString& section, const QString& key) {
    requireOpen();
    const auto file = openForReading(path_);
    if (!file)
        return false;
    Reader reader(*file);
    const bool anyKey = key == QLatin1String("$test");
    while (const auto h = reader.next())
        if (sameName(h->section, section) && (anyKey || sameName(h->key, key)))
            return true;
    return false;
}

std::optional<QByteArray> TDataFile::readBytes(const QString& section, const QString& key) {
    requireOpen();
    const auto file = openForReading(path_);
    if (!file)
        return std::nullopt;
    Reader reader(*file);
    const bool anyKey = key == QLatin1String("$test");
    while (const auto h = reader.next())
        if (sameName(h->section, section) && (anyKey || sameName(h->key, key)))
            return reader.data(*h);
    return std::nullopt;
}

QString TDataFile::readText(const QString& section, const QString& key, const QString& def) {
    const auto data = readBytes(section, key);
    if (!data)
        return def;
    // writeText stores a terminating zero, so the text ends at the first zero, or at the end of
    // the data when there is none.
    const qsizetype zero = data->indexOf('\0');
    return FromWin1250(data->constData(), zero < 0 ? data->size() : zero);
}

qint32 TDataFile::readInt(const QString& section, const QString& key, qint32 def) {
    const auto data = readBytes(section, key);
    // Fewer than 4 bytes give def. Longer data is read from its first 4 bytes as a little-endian
    // integer.
    if (!data || data->size() < 4)
        return def;
    return qFromLittleEndian<qint32>(data->constData());
}

QStringList TDataFile::listKeys(const QString& section) {
    requireOpen();
    QStringList keys;
    const auto file = openForReading(path_);
    if (!file)
        return keys;
    Reader reader(*file);
    while (const auto h = reader.next())
        if (sameName(h->section, section))
            keys << h->key;
    return keys;
}

void TDataFile::check() {
    requireOpen();
    const auto file = openForReading(path_);
    if (!file)
        return;
    Reader reader(*file);
    while (const auto h = reader.next())
        if (!reader.complete(*h))
            throw DataFileError(kInvalidFormat);
}

QByteArray TDataFile::contentWithout(const std::function<bool(const QString&, const QString&)>& drop) {
    requireOpen();
    QByteArray old;
    // A missing file gives empty content, so the first write creates a file that holds only its
    // new record.
    if (const auto file = openForReading(path_)) {
        old = file->readAll();
        if (file->error() != QFileDevice::NoError)
            throw DataFileError(QStringLiteral("Cannot read %1: %2").arg(path_, file->errorString()).toStdString());
    }
    QBuffer buffer(&old);
    buffer.open(QIODevice::ReadOnly);
    Reader reader(buffer);
    QByteArray content;
    content.reserve(old.size());
    // The records are copied byte for byte; bytes too few for a header at the end (left by an interrupted
    // append) are no record and are dropped, so that the record written next can be read back.
    while (const auto h = reader.next()) {
        if (!reader.complete(*h))
            throw DataFileError(kInvalidFormat);
        if (!drop(h->section, h->key))
            content.append(old.constData() + h->offset, kHeaderSize + qsizetype(h->length));
    }
    return content;
}

// QSaveFile writes to a temporary file beside path_, and only commit() renames it over the old
// file. Each failure before that cancels the writing, so the old file stays as it was.
void TDataFile::replaceContent(const QByteArray& content) {
    const auto failed = [this](const QString& reason) {
        return DataFileError(QStringLiteral("Cannot write %1: %2").arg(path_, reason).toStdString());
    };
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    if (file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failed(reason);
    }
    // The data is synced before commit, so a failure here still leaves the old file in place. The
    // folder is synced only after the rename.
    if (!SyncFileData(file.handle())) {
        file.cancelWriting();
        throw failed(QStringLiteral("the data could not be written to the disk"));
    }
    if (!file.commit())
        throw failed(file.errorString());
    SyncFolderOf(path_);
}

void TDataFile::remove(const QString& section, const QString& key) {
    // Only the first match is dropped: once removed is set, the predicate keeps every later
    // record, even one with the same names.
    const bool anyKey = key == QLatin1String("$test");
    bool removed = false;
    const QByteArray content = contentWithout([&](const QString& s, const QString& k) {
        if (removed || !sameName(s, section) || !(anyKey || sameName(k, key)))
            return false;
        removed = true;
        return true;
    });
    // When nothing matched, the file is not rewritten, so removing from a missing file writes
    // nothing.
    if (removed)
        replaceContent(content);
}

void TDataFile::write(const QString& section, const QString& key, const QByteArray& data) {
    requireOpen();
    // At most 35 characters leave at least one zero byte in the 36-byte name field, which
    // nameFromBytes uses as the end of the name.
    if (section.size() > kMaxNameLength || key.size() > kMaxNameLength)
        throw DataFileError(QStringLiteral("A record name may have at most %1 characters: %2/%3")
                                .arg(kMaxNameLength)
                                .arg(section, key)
                                .toStdString());
    const QByteArray sectionBytes = encode(section);
    const QByteArray keyBytes = encode(key);
    // Zero-filled, so the name fields are padded with zeros.
    char header[kHeaderSize] = {};
    qToLittleEndian<quint32>(kMagic, header);
    std::memcpy(header + 4, sectionBytes.constData(), size_t(sectionBytes.size()));
    std::memcpy(header + 40, keyBytes.constData(), size_t(keyBytes.size()));
    qToLittleEndian<quint32>(quint32(data.size()), header + 76);
    cipher(header, kHeaderSize);
    QByteArray body = data;
    cipher(body.data(), body.size());

    // Unlike remove(), this drops every record with this section and key, and "$test" is an
    // ordinary key here. The new record is then appended, so a rewritten record moves to the end
    // of the file.
    QByteArray content =
        contentWithout([&](const QString& s, const QString& k) { return sameName(s, section) && sameName(k, key); });
    content.append(header, kHeaderSize);
    content.append(body);
    replaceContent(content);
}

void TDataFile::writeText(const QString& section, const QString& key, const QString& text) {
    QByteArray bytes = encode(text);
    // The trailing zero is where readText stops.
    bytes.append('\0');
    write(section, key, bytes);
}

void TDataFile::writeInt(const QString& section, const QString& key, qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    write(section, key, QByteArray(raw, 4));
}

} // namespace merleg
