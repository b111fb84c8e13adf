// TDataFile: a small binary file of named records (section, key) with XOR-enciphered headers and data.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace merleg {

class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDataFile {
public:
    static constexpr quint32 kMagic = 274;
    static constexpr int kHeaderSize = 80;
    static constexpr int kMaxNameLength = 35;

    TDataFile() = default;
    // Opens an existing file for reading and writing, or creates it empty. Throws DataFileError when the
    // file cannot be opened or created.
    explicit TDataFile(const QString& path);
    void open(const QString& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }

    // Case-insensitive; the key "$test" matches the first record of the section.
    bool find(const QString& section, const QString& key);
    QString readText(const QString& section, const QString& key, const QString& def = {});
    qint32 readInt(const QString& section, const QString& key, qint32 def = 0);
    // The whole data of the record, or nothing when it is missing.
    std::optional<QByteArray> readBytes(const QString& section, const QString& key);
    QStringList listKeys(const QString& section);

    void remove(const QString& section, const QString& key);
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
    // Reads the header at the current position; nothing at end of file. Throws on a bad magic.
    std::optional<Header> readHeader();
    std::optional<Header> locate(const QString& section, const QString& key);
    void requireOpen() const;

    QFile file_;
};

} // namespace merleg
