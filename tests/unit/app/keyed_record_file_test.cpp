// The keyed record file, byte for byte.
#include "base/keyed_record_file.h"
#include "support/temp_database.h"

#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace merleg;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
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

} // namespace
