#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "swf/SwfBitReader.h"
#include "swf/SwfBitWriter.h"

namespace {

TEST(SwfBits, WriterPacksMostSignificantBitFirstAndAligns) {
    std::vector<std::uint8_t> bytes;
    CSwfBitWriter bits(bytes);
    bits.Put(1, 17);
    bits.Put(0x1F, 5);
    bits.Put(0xFFFFFFFF, 32);
    bits.PutBit(true);
    EXPECT_EQ(bits.BitCount(), 55u);
    bits.Align();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
}

// What the writer puts down the reader gets back, across byte boundaries and at the widths the
// records use (the 5-bit counts, 16- and 17-bit twips, 32-bit fields).
TEST(SwfBits, ReaderGetsBackWhatTheWriterWrote) {
    struct Case {
        std::int32_t value;
        int bits;
    };
    const Case cases[] = {{13, 5},      {-1, 2},          {0, 0},   {-32768, 16},    {65535, 17},
                          {-65536, 17}, {-1, 1},          {-3, 3},  {INT32_MIN, 32}, {INT32_MAX, 32},
                          {1000, 11},   {-(1 << 30), 31}, {0x35, 7}};
    std::vector<std::uint8_t> bytes;
    CSwfBitWriter writer(bytes);
    for (const Case& c : cases) {
        writer.Put(static_cast<std::uint32_t>(c.value), c.bits);
    }
    writer.Align();

    CSwfBitReader reader(bytes);
    for (const Case& c : cases) {
        EXPECT_EQ(reader.SBits(c.bits), c.bits == 0 ? 0 : c.value) << c.value << " in " << c.bits << " bits";
    }
    EXPECT_LT(reader.BitsLeft(), 8u);
    EXPECT_FALSE(reader.Failed());
}

// A field past the end reads as zero and marks the reader failed, so a record is checked once,
// after it has been read.
TEST(SwfBits, ReadingPastTheEndGivesZeroAndFails) {
    const std::vector<std::uint8_t> bytes{0xAB, 0xCD};
    CSwfBitReader reader(bytes);
    EXPECT_EQ(reader.UBits(4), 0xAu);
    EXPECT_EQ(reader.BitsLeft(), 12u);
    EXPECT_EQ(reader.U8(), 0xCDu); // whole fields start at the next byte
    EXPECT_EQ(reader.BitsLeft(), 0u);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.U16(), 0u);
    EXPECT_TRUE(reader.Failed());
    reader.Skip(1);
    EXPECT_EQ(reader.Remaining(), 0u);
}

} // namespace
