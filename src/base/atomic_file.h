// A file written under a temporary name in its own folder and renamed into place when complete, so that a
// program watching the folder never reads half a file, and a failed or abandoned write leaves nothing.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace merleg {

// A file that could not be written, with the system's reason ("No space left on device").
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

class AtomicFile {
public:
    // Opens the device that receives the bytes (a QFile opened for writing by default); tests hand in a
    // device that fails part-way, the way a full disk does.
    using Opener = std::function<std::unique_ptr<QFileDevice>(const QString& path)>;

    // Creates the temporary file beside finalPath at once; throws FileWriteError when it cannot.
    explicit AtomicFile(const QString& finalPath);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Throws FileWriteError (the temporary file is then removed).
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Flushes, pushes the data to the disk (unless durable is off) and renames the file into place, replacing
    // a file of that name.
    void commit();
    // Off: the rename still shows the file only when complete, but a power cut right after it may leave the
    // file empty. For small files that are cheap to write again, where two disk flushes would cost more than
    // everything else together.
    void setDurable(bool durable) { durable_ = durable; }
    // Drops what was written.
    void abandon() noexcept;

    const QString& finalPath() const { return finalPath_; }
    const QString& temporaryPath() const { return tempPath_; }

    // The temporary name of finalPath: "~" + its name + ".part", which no "*.csv" pattern matches.
    static QString TemporaryPathFor(const QString& finalPath);
    static void SetOpener(Opener opener);

private:
    [[noreturn]] void fail(const QString& reason);

    QString finalPath_;
    QString tempPath_;
    std::unique_ptr<QFileDevice> device_;
    bool done_ = false;
    bool durable_ = true;
};

} // namespace merleg
