/*
 * Checks how emitter masks are built from RGB pictures: the per-pixel colour test of
 * CEmitterMaskBuilder, which edges or areas its keying flags mark, the RGBA layout of the result,
 * the padded display copy, and how CParticleEffect fits an animated mask picture. Masks are read
 * as four bytes per pixel, and a pixel counts as emitting when its fourth byte is nonzero. Test
 * pictures come from PictureWithWhiteBlock, a white rectangle on black.
 */
#include "SimulationTestSupport.h"
#include "TestEffectHost.h"
#include "engine/EmitterMaskBuilder.h"
#include "engine/ParticleEffect.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Visits only the alpha byte of each RGBA pixel, starting at index 3 and stepping by 4; a 20 x 20
// mask has 1600 bytes, of which 400 are checked.
int EmittingCount(const SEmitterMask& mask) {
    int count = 0;
    for (std::size_t i = 3; i < mask.pixels.size(); i += 4) {
        count += mask.pixels[i] != 0;
    }
    return count;
}

// A channel passes when it differs from the key by at most twice the tolerance: with key 100 and
// tolerance 5, differences of 10 pass and 11 fail, and key 0 with tolerance 100 accepts 200 but
// not 255. Invert 1 flips the result, and invert 2 also rejects an exact match.
TEST(EmitterMaskTest, ColorTestUsesTwiceTheTolerancePerChannel) {
    struct Case {
        ColorRef key;
        int tolerance;
        int invert;
        std::uint8_t pixel[3];
        bool inArea;
    } cases[] = {
        {MakeColorRef(100, 100, 100), 5, 0, {110, 90, 110}, true},
        {MakeColorRef(100, 100, 100), 5, 0, {110, 100, 111}, false},
        {MakeColorRef(100, 100, 100), 5, 1, {110, 100, 111}, true},
        {MakeColorRef(100, 100, 100), 5, 2, {100, 100, 100}, false},
        {MakeColorRef(0, 0, 0), 100, 0, {255, 255, 255}, false},
        {MakeColorRef(0, 0, 0), 100, 0, {200, 200, 200}, true},
        {MakeColorRef(10, 20, 30), 0, 0, {10, 20, 30}, true}, // red is the low byte
        {MakeColorRef(10, 20, 30), 0, 0, {30, 20, 10}, false},
    };
    for (const Case& c : cases) {
        SMaskKeying keying;
        keying.keyColor = c.key;
        keying.tolerance = c.tolerance;
        keying.invertMask = c.invert;
        // A fresh builder per case, so no keying carries over between cases.
        EXPECT_EQ(CEmitterMaskBuilder(keying).InArea(c.pixel), c.inArea)
            << "key " << c.key << " tolerance " << c.tolerance << " invert " << c.invert;
    }
}

// A white 10 x 10 square on a black 20 x 20 picture at (left, top), row 0 first in memory.
TEST(EmitterMaskTest, RunFlagsChooseWhichEdgesEmit) {
    // rowStarts and columnEnds switch allEdges off so that only their single run flag decides;
    // filledInverted copies filled so fillArea stays on.
    SMaskKeying outline; // allEdges by default
    SMaskKeying rowStarts;
    rowStarts.allEdges = false;
    rowStarts.rowRunStarts = true;
    SMaskKeying columnEnds;
    columnEnds.allEdges = false;
    columnEnds.columnRunEnds = true;
    SMaskKeying filled;
    filled.fillArea = true;
    SMaskKeying filledInverted = filled;
    filledInverted.invertMask = 1;
    struct Case {
        const char* name;
        SMaskKeying keying;
        int left, top, emitting;
    } cases[] = {
        {"outline", outline, 5, 5, 36},
        {"outline at the right border", outline, 10, 5, 28},
        {"outline at the last row", outline, 5, 10, 28},
        {"row starts", rowStarts, 5, 5, 10},
        {"column ends", columnEnds, 5, 5, 10},
        {"column ends at the last row", columnEnds, 5, 10, 0},
        {"filled", filled, 5, 5, 100},
        {"filled and inverted", filledInverted, 5, 5, 300},
    };
    // The outline of a 10 x 10 square is 4 * 10 - 4 = 36 pixels; against the right or bottom
    // border the 8 non-corner pixels of that side are not edges, leaving 28. A column run reaching
    // the last row has no end, so none emit there, and inverting the filled square marks the other
    // 400 - 100 = 300 pixels.
    for (const Case& c : cases) {
        const CRgbImage picture = PictureWithWhiteBlock(20, 20, c.left, c.top, 10, 10);
        SEmitterMask mask;
        CEmitterMaskBuilder(c.keying).Build(&picture, mask);
        EXPECT_EQ(EmittingCount(mask), c.emitting) << c.name;
        // The mask keeps the picture width of 20 whatever the flags.
        EXPECT_EQ(mask.width, 20);
    }
}

TEST(EmitterMaskTest, EmittingPixelsAreOpaqueYellowAndTheRestIsZero) {
    // One white pixel at column 1, row 1 of a 4 x 3 picture, keyed with the default settings of an
    // effect without a host; the mask holds 4 * 3 * 4 = 48 bytes.
    const CRgbImage picture = PictureWithWhiteBlock(4, 3, 1, 1, 1, 1);
    CParticleEffect effect(nullptr);
    SEmitterMask mask;
    effect.BuildMask(&picture, mask);
    const std::vector<std::uint8_t>& pixels = mask.pixels;
    ASSERT_EQ(pixels.size(), 48u);
    // The marked pixel starts at byte (row 1 * width 4 + column 1) * 4 = 20, and bytes 20..23 must
    // read 255, 255, 0, 255: full red and green, no blue, opaque.
    const std::size_t marked = (1 * 4 + 1) * 4;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const bool inMarked = i >= marked && i < marked + 4;
        const std::uint8_t expected = inMarked ? (i - marked == 2 ? 0 : 255) : 0;
        EXPECT_EQ(pixels[i], expected) << "byte " << i;
    }
}

TEST(EmitterMaskTest, SourcesWithoutPixelsGiveAnEmptyMask) {
    CParticleEffect effect(nullptr);
    SEmitterMask mask;
    const CRgbImage picture = PictureWithWhiteBlock(6, 6, 0, 0, 6, 6);
    effect.BuildMask(&picture, mask);
    EXPECT_FALSE(mask.pixels.empty());
    const CRgbImage empty;
    // An empty picture clears the pixels left by the previous build.
    effect.BuildMask(&empty, mask);
    EXPECT_TRUE(mask.pixels.empty());
    // Rebuilding first lets the null source be seen clearing a full mask, which also resets the
    // width to 0.
    effect.BuildMask(&picture, mask);
    effect.BuildMask(nullptr, mask);
    EXPECT_TRUE(mask.pixels.empty());
    EXPECT_EQ(mask.width, 0);

    const CRgbImage onePixel = PictureWithWhiteBlock(1, 1, 0, 0, 1, 1);
    // Even a 1 x 1 white picture yields one emitting pixel.
    effect.BuildMask(&onePixel, mask);
    EXPECT_EQ(EmittingCount(mask), 1);
}

TEST(EmitterMaskTest, DisplayCopyIsWidenedToAPowerOfTwoAndAnEvenHeight) {
    const CRgbImage source = PictureWithWhiteBlock(5, 3, 0, 0, 5, 3);
    CRgbImage display;
    // A 5 x 3 source becomes an 8 x 4 RGBA copy: the width rises to the next power of two and the
    // odd height 3 to 4.
    CEmitterMaskBuilder::CopyForDisplay(&source, display);
    ASSERT_EQ(display.Width(), 8);
    ASSERT_EQ(display.Height(), 4);
    ASSERT_EQ(display.Channels(), 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            const std::uint8_t* pixel = display.Bits() + (row * 8 + column) * 4;
            // Source pixels arrive as opaque white; the padding columns 5..7 and row 3 stay all
            // zero.
            const bool content = row < 3 && column < 5;
            EXPECT_EQ(pixel[3], content ? 255 : 0) << column << "," << row;
            EXPECT_EQ(pixel[0], content ? 255 : 0) << column << "," << row;
        }
    }
    const CRgbImage onePixel = PictureWithWhiteBlock(1, 2, 0, 0, 1, 2);
    CEmitterMaskBuilder::CopyForDisplay(&onePixel, display);
    // A one-pixel-wide source is widened to 2.
    EXPECT_EQ(display.Width(), 2);
    CEmitterMaskBuilder::CopyForDisplay(nullptr, display);
    EXPECT_TRUE(display.IsEmpty());
}

TEST(EmitterMaskTest, AnimatedMaskPictureKeepsItsFrameCountWhenFitted) {
    CTempFolder folder;
    const std::string path = folder.File("wide.gif");
    ASSERT_TRUE(WriteFlatGif(path, 300, 10, 3, 7));
    CTestEffectHost project;
    CParticleEffect effect(&project);
    ASSERT_TRUE(effect.SetMaskImage(path));
    // Fitting brings the 300-pixel side to 256 and scales the other alike: 10 * 256 / 300 = 8.53
    // gives 8, while the frame count and delay pass through.
    EXPECT_EQ(effect.MaskWidth(), 256);
    EXPECT_EQ(effect.MaskHeight(), 8);
    EXPECT_EQ(effect.MaskFrameCount(), 3);
    EXPECT_EQ(effect.MaskFrameDelay(), 7.0f);
}

} // namespace
