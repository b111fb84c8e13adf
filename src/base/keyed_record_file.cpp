// TDataFile: a small binary file of named records (section, key) with XOR-enciphered headers and data.
#include "base/keyed_record_file.h"

#include "base/win1250.h"

#include <QtEndian>
#include <cstring>

namespace merleg {
namespace {

constexpr char kKey[] = "kRvbTqelMWpznEoqaUYxPfGbNt7Ja";
constexpr int kKeyLength = 29;
static_assert(sizeof(kKey) - 1 == kKeyLength);

QString nameFromBytes(const char* field) {
    const qsizetype len = static_cast<qsizetype>(strnlen(field, 36));
    return FromWin1250(field, len);
}

void putName(char* field, const QString& name) {
    const QByteArray bytes = ToWin1250(name);
    std::memset(field, 0, 36);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void TDataFile::cipher(char* data, qsizetype size) {
    for (qsizetype k = 1; k < size; ++k)
        data[k] = static_cast<char>(data[k] ^ kKey[(k - 1) % kKeyLength]);
}

TDataFile::TDataFile(const QString& path) {
    open(path);
}

void TDataFile::open(const QString& path) {
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite))
        throw DataFileError(QStringLiteral("Cannot open %1: %2").arg(path, file_.errorString()).toStdString());
}

void TDataFile::close() {
    if (file_.isOpen())
        file_.close();
}

void TDataFile::requireOpen() const {
    if (!file_.isOpen())
        throw DataFileError("The keyed record file is not open.");
}

std::optional<TDataFile::Header> TDataFile::readHeader() {
    const qint64 offset = file_.pos();
    char raw[kHeaderSize];
    if (file_.read(raw, kHeaderSize) != kHeaderSize)
        return std::nullopt;
    cipher(raw, kHeaderSize);
    if (qFromLittleEndian<quint32>(raw) != kMagic)
        throw DataFileError("Invalid file format.");
    Header h;
    h.section = nameFromBytes(raw + 4);
    h.key = nameFromBytes(raw + 40);
    h.length = qFromLittleEndian<quint32>(raw + 76);
    h.offset = offset;
    return h;
}

std::optional<TDataFile::Header> TDataFile::locate(const QString& section, const QString& key) {
    requireOpen();
    file_.seek(0);
    const bool anyKey = key == QLatin1String("$test");
    while (auto h = readHeader()) {
        if (sameName(h->section, section) && (anyKey || sameName(h->key, key)))
            return h;
        if (!file_.seek(file_.pos() + h->length))
            break;
    }
    return std::nullopt;
}

bool TDataFile::find(const QString& section, const QString& key) {
    return locate(section, key).has_value();
}

std::optional<QByteArray> TDataFile::readBytes(const QString& section, const QString& key) {
    const auto h = locate(section, key);
    if (!h)
        return std::nullopt;
    // A damaged length must not make us reserve gigabytes for data the file does not hold.
    if (h->length > file_.size() - file_.pos())
        throw DataFileError("Invalid file format.");
    QByteArray data = file_.read(h->length);
    if (data.size() != static_cast<qsizetype>(h->length))
        throw DataFileError("Invalid file format.");
    cipher(data.data(), data.size());
    return data;
}

QString TDataFile::readText(const QString& section, const QString& key, const QString& def) {
    const auto data = readBytes(section, key);
    if (!data)
        return def;
    const qsizetype zero = data->indexOf('\0');
    return FromWin1250(data->constData(), zero < 0 ? data->size() : zero);
}

qint32 TDataFile::readInt(const QString& section, const QString& key, qint32 def) {
    const auto data = readBytes(section, key);
    if (!data || data->size() < 4)
        return def;
    return qFromLittleEndian<qint32>(data->constData());
}

QStringList TDataFile::listKeys(const QString& section) {
    requireOpen();
    QStringList keys;
    file_.seek(0);
    while (auto h = readHeader()) {
        if (sameName(h->section, section))
            keys << h->key;
        if (!file_.seek(file_.pos() + h->length))
            break;
    }
    return keys;
}

void TDataFile::remove(const QString& section, const QString& key) {
    const auto h = locate(section, key);
    if (!h)
        return;
    const qint64 recordEnd = h->offset + kHeaderSize + h->length;
    file_.seek(recordEnd);
    const QByteArray rest = file_.readAll();
    file_.seek(h->offset);
    file_.write(rest);
    file_.flush();
    file_.resize(h->offset + rest.size());
}

void TDataFile::write(const QString& section, const QString& key, const QByteArray& data) {
    requireOpen();
    if (section.size() > kMaxNameLength || key.size() > kMaxNameLength)
        throw DataFileError(QStringLiteral("A record name may have at most %1 characters: %2/%3")
                                .arg(kMaxNameLength)
                                .arg(section, key)
                                .toStdString());
    char header[kHeaderSize];
    qToLittleEndian<quint32>(kMagic, header);
    putName(header + 4, section);
    putName(header + 40, key);
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), header + 76);
    remove(section, key);
    cipher(header, kHeaderSize);
    QByteArray body = data;
    cipher(body.data(), body.size());
    file_.seek(file_.size());
    if (file_.write(header, kHeaderSize) != kHeaderSize || file_.write(body) != body.size())
        throw DataFileError(
            QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString()).toStdString());
    file_.flush();
}

void TDataFile::writeText(const QString& section, const QString& key, const QString& text) {
    QByteArray bytes = ToWin1250(text);
    bytes.append('\0');
    write(section, key, bytes);
}

void TDataFile::writeInt(const QString& section, const QString& key, qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    write(section, key, QByteArray(raw, 4));
}

} // namespace merleg
