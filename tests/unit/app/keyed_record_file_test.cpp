// The keyed record file, byte for byte.
#include "base/keyed_record_file.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace merleg;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// One record as the file holds it: enciphered header and data.
QByteArray record(const QByteArray& section, const QByteArray& key, const QByteArray& data) {
    char header[TDataFile::kHeaderSize] = {};
    qToLittleEndian<quint32>(TDataFile::kMagic, header);
    std::memcpy(header + 4, section.constData(), size_t(section.size()));
    std::memcpy(header + 40, key.constData(), size_t(key.size()));
    qToLittleEndian<quint32>(quint32(data.size()), header + 76);
    TDataFile::cipher(header, sizeof header);
    QByteArray body = data;
    TDataFile::cipher(body.data(), body.size());
    return QByteArray(header, sizeof header) + body;
}

// A record whose header claims another data length than it holds.
QByteArray withLength(QByteArray bytes, quint32 length) {
    TDataFile::cipher(bytes.data(), TDataFile::kHeaderSize);
    qToLittleEndian<quint32>(length, bytes.data() + 76);
    TDataFile::cipher(bytes.data(), TDataFile::kHeaderSize);
    return bytes;
}

QByteArray text(const char* value) {
    return QByteArray(value, qsizetype(std::strlen(value)) + 1);
}

QByteArray integer(qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    return QByteArray(raw, 4);
}

// The records of a small vk.dat: the texts of two languages, the login switch and the supplier.
QByteArray sampleFile() {
    return record("hu", "error", text("Hiba")) + record("en", "error", text("Error")) +
           record("dev", "li", integer(1)) + record("dev", "nev", text("Szallito Kft.|Budapest"));
}

QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Tests run as root, whom permissions do not stop: the checks of a read-only installation run in a child
// process as "nobody" instead.
void becomeUnprivileged() {
    if (geteuid() != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
        std::_Exit(3);
}

TEST(KeyedRecordFile, OneTextRecordIsLaidOutAsHeaderAndEncipheredData) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    {
        TDataFile f(path);
        f.writeText("dev", "nev", "AB");
    }
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 83);
    const char key[] = "kRvbTqelMWpznEoqaUYxPfGbNt7Ja";
    // Header: byte 0 as is, the others XORed with the key from its first character.
    QByteArray header = bytes.left(80);
    for (int k = 1; k < 80; ++k)
        header[k] = static_cast<char>(header[k] ^ key[(k - 1) % 29]);
    EXPECT_EQ(static_cast<unsigned char>(header[0]), 274 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(header[1]), 274 >> 8);
    EXPECT_EQ(header.mid(4, 4), QByteArray("dev\0", 4));
    EXPECT_EQ(header.mid(7, 33), QByteArray(33, '\0'));
    EXPECT_EQ(header.mid(40, 4), QByteArray("nev\0", 4));
    EXPECT_EQ(static_cast<unsigned char>(header[76]), 3);
    // Data: "A" unchanged, "B" XORed with the key's first character, then the zero XORed with the second.
    EXPECT_EQ(bytes[80], 'A');
    EXPECT_EQ(bytes[81], static_cast<char>('B' ^ 'k'));
    EXPECT_EQ(bytes[82], static_cast<char>(0 ^ 'R'));
}

TEST(KeyedRecordFile, RewritingKeepsOneRecordAtTheEnd) {
    test::TempDir dir;
    TDataFile f(dir.file("x.dat"));
    f.writeText("hu", "error", "Hiba");
    f.writeText("en", "error", "Error");
    f.writeText("hu", "error", "Hiba!");
    EXPECT_EQ(f.listKeys("hu"), QStringList({"error"}));
    EXPECT_EQ(f.readText("HU", "ERROR"), "Hiba!");
    f.close();
    // The rewritten record is the last one of the file.
    QByteArray bytes = readAll(dir.file("x.dat"));
    EXPECT_EQ(bytes.size(), 80 + 6 + 80 + 6);
    QByteArray header = bytes.mid(86, 80);
    TDataFile::cipher(header.data(), header.size());
    EXPECT_EQ(header.mid(4, 3), QByteArray("hu\0", 3));
}

TEST(KeyedRecordFile, IntegersAndDefaults) {
    test::TempDir dir;
    TDataFile f(dir.file("x.dat"));
    f.writeInt("dev", "li", 1);
    f.write("dev", "short", QByteArray("\x01\x02", 2));
    EXPECT_EQ(f.readInt("dev", "li", 7), 1);
    EXPECT_EQ(f.readInt("dev", "short", 7), 7);
    EXPECT_EQ(f.readInt("dev", "missing", 7), 7);
    EXPECT_EQ(f.readText("dev", "missing", "x"), "x");
    EXPECT_FALSE(f.readBytes("dev", "missing").has_value());
    EXPECT_TRUE(f.find("dev", "$test"));
    EXPECT_FALSE(f.find("nosection", "$test"));
}

TEST(KeyedRecordFile, DeleteMovesTheRestDown) {
    test::TempDir dir;
    TDataFile f(dir.file("x.dat"));
    f.writeText("a", "1", "one");
    f.writeText("a", "2", "two");
    f.writeText("a", "3", "three");
    f.remove("a", "2");
    EXPECT_EQ(f.listKeys("a"), QStringList({"1", "3"}));
    EXPECT_EQ(f.readText("a", "3"), "three");
    EXPECT_EQ(QFile(dir.file("x.dat")).size(), 80 + 4 + 80 + 6);
}

TEST(KeyedRecordFile, HungarianNamesAndTextsSurvive) {
    test::TempDir dir;
    TDataFile f(dir.file("x.dat"));
    f.writeText("fő", "kulcs", "Őrző ű");
    EXPECT_EQ(f.readText("FŐ", "KULCS"), "Őrző ű");
}

TEST(KeyedRecordFile, BadMagicIsAnErrorAndChangesNothing) {
    test::TempDir dir;
    const QString path = dir.file("bad.dat");
    {
        QFile raw(path);
        raw.open(QIODevice::WriteOnly);
        raw.write(QByteArray(100, 'x'));
    }
    TDataFile f(path);
    try {
        f.readText("a", "b");
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_STREQ(e.what(), "Invalid file format.");
    }
    EXPECT_THROW(f.writeText("a", "b", "c"), DataFileError);
    f.close();
    EXPECT_EQ(readAll(path), QByteArray(100, 'x'));
}

TEST(KeyedRecordFile, NamesLongerThan35CharactersAreRefused) {
    test::TempDir dir;
    TDataFile f(dir.file("x.dat"));
    EXPECT_THROW(f.writeText(QString(36, 'a'), "k", "v"), DataFileError);
    EXPECT_THROW(f.writeText("s", QString(36, 'k'), "v"), DataFileError);
    f.writeText(QString(35, 'a'), QString(35, 'k'), "v");
    EXPECT_EQ(f.readText(QString(35, 'a'), QString(35, 'k')), "v");
}

TEST(KeyedRecordFile, ATruncatedRecordIsAnError) {
    test::TempDir dir;
    const QString path = dir.file("x.dat");
    {
        TDataFile f(path);
        f.writeText("a", "b", "hello world");
    }
    QFile raw(path);
    raw.open(QIODevice::ReadWrite);
    raw.resize(85);
    raw.close();
    TDataFile f(path);
    EXPECT_THROW(f.readText("a", "b"), DataFileError);
}

// Exits with 0 when reading the record ends in the file's own error.
[[noreturn]] void readInSmallAddressSpace(const QString& path) {
    const rlimit limit{256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &limit);
    try {
        TDataFile(path).readText("hu", "error");
    } catch (const DataFileError&) {
        std::_Exit(0);
    } catch (...) {
    }
    std::_Exit(1);
}

TEST(KeyedRecordFile, ADamagedLengthIsAnErrorWithoutReservingItsSize) {
    test::TempDir dir;
    const QString path = dir.file("x.dat");
    char header[TDataFile::kHeaderSize] = {};
    qToLittleEndian<quint32>(TDataFile::kMagic, header);
    std::strcpy(header + 4, "hu");
    std::strcpy(header + 40, "error");
    qToLittleEndian<quint32>(0xFFFFFFF0u, header + 76);
    TDataFile::cipher(header, sizeof header);
    {
        QFile raw(path);
        raw.open(QIODevice::WriteOnly);
        raw.write(header, sizeof header);
        raw.write("AB");
    }
    // With the address space held to 256 MB, reserving the claimed 4 GB would fail with bad_alloc.
    EXPECT_EXIT(readInSmallAddressSpace(path), ::testing::ExitedWithCode(0), "");
}

TEST(KeyedRecordFile, LookingIntoAMissingFileCreatesNothing) {
    test::TempDir dir;
    const QString path = dir.file("vk.lgo");
    TDataFile f(path);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.listKeys("pic").isEmpty());
    EXPECT_FALSE(f.find("pic", "$test"));
    EXPECT_EQ(f.readText("dev", "nev", "x"), "x");
    EXPECT_FALSE(f.readBytes("pic", "1").has_value());
    f.check();
    f.remove("pic", "1");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
    // The first write creates it.
    f.writeText("dev", "nev", "AB");
    EXPECT_EQ(QFile(path).size(), 83);
}

TEST(KeyedRecordFile, AFolderIsNotAKeyedRecordFile) {
    test::TempDir dir;
    EXPECT_THROW(TDataFile{dir.path()}, DataFileError);
}

[[noreturn]] void readAndWriteUnprivileged(const QString& path) {
    becomeUnprivileged();
    try {
        TDataFile f(path);
        if (f.readText("hu", "error") != "Hiba" || f.readInt("dev", "li", 0) != 1)
            std::_Exit(1);
        try {
            f.writeInt("dev", "li", 0);
            std::_Exit(2);
        } catch (const DataFileError&) {
        }
        std::_Exit(f.readInt("dev", "li", 0) == 1 ? 0 : 4);
    } catch (const DataFileError&) {
        std::_Exit(5);
    }
}

// Rows: permissions of the folder and of the file. Whichever of them forbids writing, the file is read as
// before and a write is refused without touching it.
struct ReadOnlyCase {
    const char* name;
    mode_t folder;
    mode_t file;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyInstallation : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyInstallation, ReadsAndRefusesToWrite) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    writeRaw(path, sampleFile());
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), GetParam().file), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), GetParam().folder), 0);
    EXPECT_EXIT(readAndWriteUnprivileged(path), ::testing::ExitedWithCode(0), "");
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(readAll(path), sampleFile());
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"vk.dat"}));
}

INSTANTIATE_TEST_SUITE_P(KeyedRecordFile, ReadOnlyInstallation,
                         ::testing::Values(ReadOnlyCase{"FolderAndFileReadOnly", 0555, 0444},
                                           ReadOnlyCase{"FolderReadOnly", 0555, 0666},
                                           ReadOnlyCase{"FileReadOnly", 0777, 0444}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows: the record rewritten, its new value, and where the disk runs full, counted from the old file's size.
struct FullDiskCase {
    const char* name;
    const char* section;
    const char* key;
    int valueLength;
    int limitFromOldSize;
};

[[noreturn]] void writeWithFileSizeLimit(const QString& path, const FullDiskCase& c, qint64 limit) {
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{rlim_t(limit), rlim_t(limit)};
    setrlimit(RLIMIT_FSIZE, &l);
    try {
        TDataFile(path).writeText(c.section, c.key, QString(c.valueLength, 'v'));
    } catch (const DataFileError&) {
        std::_Exit(0);
    }
    std::_Exit(1);
}

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, AWriteThatFailsHalfWayLeavesTheOldFile) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    writeRaw(path, sampleFile());
    const qint64 limit = sampleFile().size() + GetParam().limitFromOldSize;
    EXPECT_EXIT(writeWithFileSizeLimit(path, GetParam(), limit), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readAll(path), sampleFile());
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"vk.dat"}));
    TDataFile f(path);
    EXPECT_EQ(f.readInt("dev", "li", 0), 1);
    EXPECT_EQ(f.readText("dev", "nev"), "Szallito Kft.|Budapest");
}

INSTANTIATE_TEST_SUITE_P(KeyedRecordFile, FullDisk,
                         ::testing::Values(FullDiskCase{"FirstRecordGrows", "hu", "error", 200, 40},
                                           FullDiskCase{"LoginSwitchBecomesText", "dev", "li", 100, 10},
                                           FullDiskCase{"LastRecordGrows", "dev", "nev", 300, 100},
                                           FullDiskCase{"NewRecord", "ro", "error", 50, 20},
                                           FullDiskCase{"NothingFitsAtAll", "dev", "li", 1, -300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyedRecordFile, ARewriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    writeRaw(path, sampleFile());
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(chmod(name.constData(), 0640), 0);
    TDataFile f(path);
    f.writeInt("dev", "li", 0);
    struct stat st {};
    ASSERT_EQ(stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"vk.dat"}));
    EXPECT_EQ(f.readInt("dev", "li", 1), 0);
}

TEST(KeyedRecordFile, ARewriteCopiesTheOtherRecordsByteForByte) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    // Bytes after a name's terminating zero, which this program never writes, stay as they were.
    QByteArray odd = record("hu", "error", text("Hiba"));
    odd[4 + 3] = char(odd[4 + 3] ^ 0x55);
    const QByteArray rest = record("dev", "nev", text("AB"));
    writeRaw(path, odd + record("dev", "li", integer(0)) + rest);
    TDataFile(path).writeInt("dev", "li", 1);
    EXPECT_EQ(readAll(path), odd + rest + record("dev", "li", integer(1)));
}

TEST(KeyedRecordFile, WritingReplacesEveryCopyOfTheRecord) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    writeRaw(path, record("dev", "li", integer(0)) + record("DEV", "LI", integer(0)));
    TDataFile f(path);
    f.writeInt("dev", "li", 1);
    EXPECT_EQ(f.readInt("dev", "li", 0), 1);
    EXPECT_EQ(f.listKeys("dev"), QStringList({"li"}));
}

// An append that was cut off inside the header left fewer bytes than a header: they are no record and
// reading stops there, but the next record written must not land behind them, where it could not be read.
TEST(KeyedRecordFile, BytesTooFewForAHeaderAtTheEndAreDroppedByTheNextWrite) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    writeRaw(path, sampleFile() + record("dev", "li", integer(1)).left(50));
    TDataFile f(path);
    EXPECT_EQ(f.readInt("dev", "li", 0), 1);
    f.check();
    f.writeText("ro", "error", "Eroare");
    EXPECT_EQ(f.readText("ro", "error"), "Eroare");
    EXPECT_EQ(readAll(path), sampleFile() + record("ro", "error", text("Eroare")));
}

// Rows: a file whose end is damaged the ways an interrupted in-place rewrite left it. check() and every
// write refuse it with the file's own error and leave it as it was.
struct DamagedCase {
    const char* name;
    QByteArray tail;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsRefusedByCheckAndByWritesAndLeftAsItWas) {
    test::TempDir dir;
    const QString path = dir.file("vk.dat");
    const QByteArray bytes = sampleFile() + GetParam().tail;
    writeRaw(path, bytes);
    TDataFile f(path);
    // The lookups before the damage still answer.
    EXPECT_EQ(f.readText("hu", "error"), "Hiba");
    try {
        f.check();
        ADD_FAILURE() << "check() accepted the damaged file";
    } catch (const DataFileError& e) {
        EXPECT_STREQ(e.what(), "Invalid file format.");
    }
    EXPECT_THROW(f.writeInt("dev", "li", 0), DataFileError);
    EXPECT_THROW(f.remove("hu", "error"), DataFileError);
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"vk.dat"}));
}

INSTANTIATE_TEST_SUITE_P(KeyedRecordFile, DamagedFile,
                         ::testing::Values(
                             // The header of an appended record was written, its data only in part.
                             DamagedCase{"DataCutOff", record("dev", "li", integer(1)).left(82)},
                             // The tail was moved down over a removed record but the file was not shortened.
                             DamagedCase{"TailLeftBehind", sampleFile().right(100)},
                             // A header that claims far more data than the file holds.
                             DamagedCase{"LengthPastTheEnd", withLength(record("x", "y", "AB"), 0xFFFFFFF0u)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
