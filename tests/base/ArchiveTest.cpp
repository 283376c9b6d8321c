/*
 * Round-trips values through CArchive, which writes when default-constructed and reads when built
 * over bytes. The tests pin little-endian numbers, the three-form string length prefix, UTF-8
 * conversion of 16-bit strings, the offset a CArchiveError reports, and a nesting limit enforced
 * only while reading.
 */
#include "base/Archive.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Prefix(const Bytes& stored, std::size_t count) {
    return Bytes(stored.begin(), stored.begin() + count);
}

TEST(ArchiveTest, NumbersAreLittleEndian) {
    CArchive archive;
    archive.WriteInt32(-2);
    archive.WriteUInt32(0x00FF0102u);
    archive.WriteFloat(1.0f);
    // -2 is two's complement FE FF FF FF, the unsigned value is stored low byte first as 02 01 FF
    // 00, and 1.0f is its IEEE bit pattern 0x3F800000, also low byte first.
    EXPECT_EQ(archive.Bytes(),
              (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x3F}));
    CArchive reader(archive.Bytes());
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadUInt32(), 0x00FF0102u);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
}

TEST(ArchiveTest, StringLengthPrefixTakesThreeForms) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    // The prefix is one byte for lengths up to 254; 0xFF then a 16-bit length up to 65533; and FF
    // FF FF then a 32-bit length beyond that, so 300 becomes FF 2C 01 and 70000 becomes FF FF FF
    // 70 11 01 00.
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        CArchive archive;
        archive.WriteString(text);
        ASSERT_EQ(archive.Size(), c.prefix.size() + c.length);
        EXPECT_EQ(Prefix(archive.Bytes(), c.prefix.size()), c.prefix) << c.length;
        CArchive reader(archive.Bytes());
        EXPECT_EQ(reader.ReadString(), text);
        // The reader must stop exactly at the end of the data.
        EXPECT_EQ(reader.Offset(), reader.Size());
    }
}

TEST(ArchiveTest, WideStringsBecomeUtf8) {
    // "hé" and U+1F600 as a surrogate pair, then a lone surrogate.
    const Bytes wide = {0xFF, 0xFE, 0xFF, 0x05, 'h', 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC};
    CArchive reader(wide);
    // The lone surrogate comes out as EF BF BD, the UTF-8 replacement character.
    EXPECT_EQ(reader.ReadString(), "h\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");

    Bytes longWide = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}; // 300 code units in the 16-bit form
    for (int i = 0; i < 300; ++i) {
        longWide.insert(longWide.end(), {'a', 0x00});
    }
    CArchive longReader(longWide);
    EXPECT_EQ(longReader.ReadString(), std::string(300, 'a'));
}

TEST(ArchiveTest, ReadingPastTheEndRaisesAnErrorWithItsOffset) {
    struct Case {
        const char* what;
        Bytes data;
        void (*read)(CArchive&);
        std::size_t offset;
    } cases[] = {
        {"short int", {0x01, 0x02, 0x03}, [](CArchive& a) { a.ReadInt32(); }, 0},
        {"int after a string", {0x01, 'a', 0x03}, [](CArchive& a) { a.ReadString(), a.ReadFloat(); }, 2},
        {"string longer than the data",
         {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a'},
         [](CArchive& a) { a.ReadString(); },
         0},
        {"wide string longer than the data",
         {0xFF, 0xFE, 0xFF, 0x10, 'a', 0x00},
         [](CArchive& a) { a.ReadString(); },
         0},
        {"cut length", {0xFF, 0x2C}, [](CArchive& a) { a.ReadString(); }, 1},
        {"second wide marker",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00},
         [](CArchive& a) { a.ReadString(); },
         3},
    };
    // Offset is where the failing item begins: 2 for the float after the string 01 'a', 1 for the
    // cut length after the FF marker, 3 for the repeated wide marker.
    for (const Case& c : cases) {
        CArchive reader(c.data);
        try {
            c.read(reader);
            ADD_FAILURE() << c.what;
        } catch (const CArchiveError& error) {
            EXPECT_EQ(error.Offset(), c.offset) << c.what;
        }
    }
}

TEST(ArchiveTest, NestingIsLimitedOnlyWhenLoading) {
    CArchive reader(Bytes{});
    std::vector<std::unique_ptr<CArchive::CNestingGuard>> levels;
    for (int i = 0; i < CArchive::kMaxNesting; ++i) {
        levels.push_back(std::make_unique<CArchive::CNestingGuard>(reader));
    }
    // One guard beyond kMaxNesting live guards on a reader throws; dropping one frees a level
    // again.
    EXPECT_THROW(CArchive::CNestingGuard tooDeep(reader), CArchiveError);
    levels.pop_back();
    EXPECT_NO_THROW(CArchive::CNestingGuard again(reader));

    CArchive writer;
    std::vector<std::unique_ptr<CArchive::CNestingGuard>> deep;
    // A writing archive accepts twice the limit without throwing.
    for (int i = 0; i < 2 * CArchive::kMaxNesting; ++i) {
        EXPECT_NO_THROW(deep.push_back(std::make_unique<CArchive::CNestingGuard>(writer)));
    }
}

} // namespace
