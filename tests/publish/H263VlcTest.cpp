/*
 * Checks the H.263 variable-length code tables and writers, rendering codes as bit strings and
 * reading written bytes back with the SWF bit reader. The table tests check that each code set is
 * prefix-free and that coefficient lookup finds every entry. The writer tests check event layout,
 * the escape form for events outside the table, zigzag order within a block and motion vector
 * difference wrapping. Each write is followed by Align so the reader gets whole bytes.
 */
#include "publish/H263Vlc.h"

#include "swf/SwfBitReader.h"
#include "swf/SwfBitWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Renders the low length bits most significant first, e.g. code 2 with length 2 gives "10".
std::string Bits(SVlcCode code) {
    std::string text;
    for (int i = code.length - 1; i >= 0; --i) {
        text += (code.code >> i) & 1 ? '1' : '0';
    }
    return text;
}

// No code of the set may begin another, or a decoder could not tell them apart.
void ExpectPrefixFree(const std::vector<SVlcCode>& codes, const char* table) {
    // Every ordered pair is compared, so a duplicate code and a code that begins a longer one both
    // fail. Zero lengths are rejected first because an empty string would begin every code.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        ASSERT_GT(codes[i].length, 0) << table << " entry " << i;
        for (std::size_t j = 0; j < codes.size(); ++j) {
            if (i != j) {
                const std::string a = Bits(codes[i]), b = Bits(codes[j]);
                // compare returns 0 exactly when the first a.size() characters of b equal a.
                ASSERT_NE(b.compare(0, a.size(), a), 0) << table << ": " << a << " begins " << b;
            }
        }
    }
}

TEST(H263Vlc, TablesArePrefixFree) {
    std::vector<SVlcCode> tcoef;
    for (int i = 0; i < H263Vlc::TcoefEntryCount(); ++i) {
        tcoef.push_back(H263Vlc::TcoefEntry(i).code);
    }
    // The escape code is added after the count, so it is also checked against the 102 table
    // entries.
    EXPECT_EQ(tcoef.size(), 102u);
    tcoef.push_back(H263Vlc::kTcoefEscape);
    ExpectPrefixFree(tcoef, "TCOEF");
    std::vector<SVlcCode> intraMcbpc, interMcbpc, cbpy, mvd;
    for (int cbpc = 0; cbpc < 4; ++cbpc) {
        intraMcbpc.push_back(H263Vlc::IntraMcbpc(cbpc));
        // Codes for first argument 0 and 3 share one set, so all eight must be distinct.
        interMcbpc.push_back(H263Vlc::InterMcbpc(0, cbpc));
        interMcbpc.push_back(H263Vlc::InterMcbpc(3, cbpc));
    }
    for (int pattern = 0; pattern < 16; ++pattern) {
        cbpy.push_back(H263Vlc::Cbpy(pattern));
    }
    // 33 MVD codes, indices 0 through 32.
    for (int index = 0; index <= 32; ++index) {
        mvd.push_back(H263Vlc::Mvd(index));
    }
    ExpectPrefixFree(intraMcbpc, "intra MCBPC");
    ExpectPrefixFree(interMcbpc, "inter MCBPC");
    ExpectPrefixFree(cbpy, "CBPY");
    ExpectPrefixFree(mvd, "MVD");
}

TEST(H263Vlc, TableEntriesAreFoundByRunAndLevel) {
    for (int i = 0; i < H263Vlc::TcoefEntryCount(); ++i) {
        const H263Vlc::STcoefEntry entry = H263Vlc::TcoefEntry(i);
        // Looking up an entry by its own last, run and magnitude must return its own code, so no
        // other entry shadows it.
        const SVlcCode found = H263Vlc::Tcoef(entry.last, entry.run, entry.magnitude);
        EXPECT_EQ(found.code, entry.code.code);
        EXPECT_EQ(found.length, entry.code.length);
    }
    EXPECT_EQ(Bits(H263Vlc::Tcoef(false, 0, 1)), "10");
    EXPECT_EQ(Bits(H263Vlc::Tcoef(true, 0, 1)), "0111");
    EXPECT_EQ(H263Vlc::Tcoef(false, 0, 13).length, 0); // beyond the table: escape
    EXPECT_EQ(H263Vlc::Tcoef(false, 27, 1).length, 0);
    EXPECT_EQ(H263Vlc::Tcoef(true, 41, 1).length, 0);
    EXPECT_EQ(H263Vlc::Tcoef(false, 1, 7).length, 0);
}

// Writes one event into a fresh buffer and pads to a byte boundary so the reader can consume it.
std::vector<std::uint8_t> Written(bool last, int run, int level) {
    std::vector<std::uint8_t> bytes;
    CSwfBitWriter bits(bytes);
    H263Vlc::WriteEvent(bits, last, run, level);
    bits.Align();
    return bytes;
}

struct CEscapeCase {
    bool last;
    int run;
    int level;
    std::uint32_t format; // 0: 7-bit level, 1: 11-bit level
    std::int32_t written;
};

// Read-back layout: 7-bit escape code, format bit, last bit, 6-bit run, then the level signed in 7
// bits when |level| <= 63 and in 11 bits otherwise. -64 fits 7 signed bits yet takes the 11-bit
// form, and ±2000 are stored as ±1023.
TEST(H263Vlc, EventsOutsideTheTableUseTheSparkEscape) {
    const CEscapeCase cases[] = {
        {false, 0, 70, 1, 70},   {false, 0, 13, 0, 13},     {false, 0, -13, 0, -13},
        {false, 0, 63, 0, 63},   {false, 0, -63, 0, -63},   {false, 0, 64, 1, 64},
        {false, 0, -64, 1, -64}, {true, 5, 127, 1, 127},    {false, 27, 1, 0, 1},
        {true, 63, -1, 0, -1},   {false, 2, 2000, 1, 1023}, {false, 2, -2000, 1, -1023},
    };
    for (const CEscapeCase& c : cases) {
        const std::vector<std::uint8_t> written = Written(c.last, c.run, c.level);
        CSwfBitReader bits(written);
        SCOPED_TRACE("level " + std::to_string(c.level) + " run " + std::to_string(c.run));
        // The same escape code is expected whether the event misses the table by its level or by
        // its run.
        EXPECT_EQ(bits.UBits(7), 0x3u); // ESCAPE
        EXPECT_EQ(bits.UBits(1), c.format);
        EXPECT_EQ(bits.UBits(1), c.last ? 1u : 0u);
        EXPECT_EQ(bits.UBits(6), std::uint32_t(c.run));
        EXPECT_EQ(bits.SBits(c.format ? 11 : 7), c.written);
    }
}

// A table event is the code for its magnitude followed by one sign bit, 1 for negative.
TEST(H263Vlc, TableEventsCarryASignBit) {
    const std::vector<std::uint8_t> positiveBytes = Written(false, 0, 12);
    CSwfBitReader positive(positiveBytes);
    EXPECT_EQ(positive.UBits(11), 0x20u); // 0000 0100 000
    EXPECT_EQ(positive.UBits(1), 0u);
    const std::vector<std::uint8_t> negativeBytes = Written(true, 40, -1);
    CSwfBitReader negative(negativeBytes);
    EXPECT_EQ(negative.UBits(12), 0x5Fu);
    EXPECT_EQ(negative.UBits(1), 1u);
}

TEST(H263Vlc, BlockEventsFollowTheZigzagScanAndMarkTheLast) {
    alignas(16) std::int16_t levels[64] = {};
    levels[0] = 100; // the DC of an intra block, not an event
    levels[1] = 1;   // scan position 1
    levels[16] = -2; // scan position 3
    levels[63] = 1;  // scan position 63
    std::vector<std::uint8_t> bytes;
    CSwfBitWriter bits(bytes);
    // Starting at scan position 1 leaves out the DC. Runs count the zero levels skipped in scan
    // order, giving run 0 at position 1, run 1 at position 3 and run 59 at position 63. That last
    // event is flagged last and, having no table code, is escaped.
    H263Vlc::WriteBlockEvents(bits, levels, 1);
    bits.Align();
    CSwfBitReader read(bytes);
    EXPECT_EQ(read.UBits(2), 0x2u); // last 0, run 0, level 1
    EXPECT_EQ(read.UBits(1), 0u);
    EXPECT_EQ(read.UBits(6), 0x14u); // last 0, run 1, level 2
    EXPECT_EQ(read.UBits(1), 1u);    // negative
    EXPECT_EQ(read.UBits(7), 0x3u);  // last 1, run 59: escape
    EXPECT_EQ(read.UBits(1), 0u);
    EXPECT_EQ(read.UBits(1), 1u);
    EXPECT_EQ(read.UBits(6), 59u);
    EXPECT_EQ(read.SBits(7), 1);

    // An all-zero block writes no bits at all, not even a last event.
    std::vector<std::uint8_t> none;
    CSwfBitWriter empty(none);
    const std::int16_t zeros[64] = {};
    H263Vlc::WriteBlockEvents(empty, zeros, 0);
    EXPECT_EQ(empty.BitCount(), 0u);
}

struct CVectorCase {
    int vector;
    int predictor;
    std::uint32_t index; // MVD table entry
    int sign;            // -1: none
};

// Differences wrap by 64 into -32..31, so 31 - (-31) = 62 becomes -2. The MVD index is the
// magnitude, followed by a sign bit (1 for negative) unless the difference is 0. Both +32 and -32
// land on index 32 with sign 1.
TEST(H263Vlc, MotionVectorDifferencesWrapIntoTheCodeRange) {
    const CVectorCase cases[] = {
        {0, 0, 0, -1},   {3, 2, 1, 0},     {2, 3, 1, 1},     {31, -31, 2, 1}, // 62 wraps to -2
        {-31, 31, 2, 0}, {16, -16, 32, 1}, {-16, 16, 32, 1}, {5, -27, 32, 1}, {-1, 0, 1, 1},
    };
    for (const CVectorCase& c : cases) {
        std::vector<std::uint8_t> bytes;
        CSwfBitWriter bits(bytes);
        H263Vlc::WriteMotionVectorDifference(bits, c.vector, c.predictor);
        const SVlcCode expected = H263Vlc::Mvd(static_cast<int>(c.index));
        // The bit count taken before Align shows that only the code and the optional sign bit are
        // written.
        EXPECT_EQ(bits.BitCount(), expected.length + (c.sign >= 0 ? 1u : 0u))
            << c.vector << " from " << c.predictor;
        bits.Align();
        CSwfBitReader read(bytes);
        EXPECT_EQ(read.UBits(expected.length), expected.code);
        if (c.sign >= 0) {
            EXPECT_EQ(read.UBits(1), std::uint32_t(c.sign));
        }
    }
}

} // namespace
