// TDataFile: a small binary file of named records (section, key) with XOR-enciphered headers and data.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

class QIODevice;

namespace merleg {

class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every operation opens the file anew: reading opens it read-only, so looking into a missing file creates
// nothing and a read-only installation works; writing builds the whole new file under a temporary name
// beside it and renames it over the old one, so a failed or interrupted write leaves the old file whole.
class TDataFile {
public:
    static constexpr quint32 kMagic = 274;
    static constexpr int kHeaderSize = 80;
    static constexpr int kMaxNameLength = 35;

    TDataFile() = default;
    // Binds the file. A missing file reads as one without records and is created by the first write.
    // Throws DataFileError when an existing file cannot be read.
    explicit TDataFile(const QString& path);
    void open(const QString& path);
    void close();
    bool isOpen() const { return open_; }
    QString path() const { return path_; }

    // Case-insensitive; the key "$test" matches the first record of the section.
    bool find(const QString& section, const QString& key);
    QString readText(const QString& section, const QString& key, const QString& def = {});
    qint32 readInt(const QString& section, const QString& key, qint32 def = 0);
    // The whole data of the record, or nothing when it is missing.
    std::optional<QByteArray> readBytes(const QString& section, const QString& key);
    QStringList listKeys(const QString& section);
    // Reads every record through; throws "Invalid file format." when one of them is damaged (a bad magic
    // or data running past the end of the file), which the lookups notice only when they reach it.
    void check();

    // Removes the first record that find() would return.
    void remove(const QString& section, const QString& key);
    // Replaces every record of that section and key by one new record at the end of the file.
    void write(const QString& section, const QString& key, const QByteArray& data);
    void writeText(const QString& section, const QString& key, const QString& text);
    void writeInt(const QString& section, const QString& key, qint32 value);

    // The same operation enciphers and deciphers one block.
    static void cipher(char* data, qsizetype size);

private:
    struct Header {
        QString section;
        QString key;
        quint32 length = 0;
        qint64 offset = 0; // of the header in the file
    };
    class Reader;
    void requireOpen() const;
    // Writes records as the new content of the file; nothing changes on disk unless all of it is written.
    void replaceContent(const QByteArray& content);
    // The file's records, byte for byte, without those the predicate drops; refuses a damaged file.
    QByteArray contentWithout(const std::function<bool(const QString& section, const QString& key)>& drop);

    QString path_;
    bool open_ = false;
};

} // namespace merleg
