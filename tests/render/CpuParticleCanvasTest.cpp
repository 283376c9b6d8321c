#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "render/CanvasComparison.h"
#include "render/CpuParticleCanvas.h"
#include "render/GlParticleCanvas.h"
#include "render/PixelArithmetic.h"
#include "render/RenderTestSupport.h"

namespace {

// The most a channel of the CPU canvas may differ from the GL driver's.
constexpr int kTolerance = 2;
// The driver's rasteriser loses exactness past this many pixels from the frame's corner, so frames
// are compared up to it.
constexpr int kDriverExactSide = 4096;

struct SColor {
    float red, green, blue, alpha;
};

SSpriteQuad Quad(float x, float y, float halfWidth, float halfHeight, float angle, SColor color,
                 bool additive) {
    SSpriteQuad quad;
    quad.translateX = x;
    quad.translateY = y;
    quad.translateZ = -10.0f;
    quad.angleDegrees = angle;
    quad.halfWidth = halfWidth;
    quad.halfHeight = halfHeight;
    quad.red = color.red;
    quad.green = color.green;
    quad.blue = color.blue;
    quad.alpha = color.alpha;
    quad.additive = additive;
    return quad;
}

SSpriteQuad Pivoted(SSpriteQuad quad, float pivotX, float pivotY) {
    quad.pivotX = pivotX;
    quad.pivotY = pivotY;
    return quad;
}

// A fan of overlapping quads turning and shifting by fractions of a pixel, to pile up blending.
std::vector<SSpriteQuad> Layers(int count, bool additive, SColor color) {
    std::vector<SSpriteQuad> quads;
    for (int i = 0; i < count; ++i) {
        quads.push_back(
            Quad(-6.3f + 0.37f * i, 4.1f - 0.29f * i, 14.0f + 0.5f * i, 11.0f, 17.0f * i, color, additive));
    }
    return quads;
}

constexpr SColor kWhite{1, 1, 1, 1};
constexpr SColor kWarm{0.9f, 0.55f, 0.2f, 0.8f};
constexpr SClearColor kTransparent{0, 0, 0, 0};
constexpr SClearColor kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr SClearColor kDeepBlue{0.05f, 0.1f, 0.6f, 1};

struct SAgreementCase {
    const char* name;
    int frameWidth, frameHeight;
    int textureWidth, textureHeight;
    SClearColor clear;
    std::vector<SSpriteQuad> quads;
    bool coverage = false; // alpha gathers coverage (a premultiplied transparent frame)
};

// Additive and normal layers interleaved, for the coverage rule of each.
std::vector<SSpriteQuad> MixedLayers() {
    std::vector<SSpriteQuad> quads;
    const std::vector<SSpriteQuad> additive = Layers(20, true, {0.9f, 0.4f, 0.1f, 0.5f});
    const std::vector<SSpriteQuad> normal = Layers(20, false, {0.3f, 0.8f, 0.5f, 0.35f});
    for (std::size_t i = 0; i < additive.size(); ++i) {
        quads.push_back(additive[i]);
        quads.push_back(normal[i]);
    }
    return quads;
}

const std::vector<SAgreementCase>& AgreementCases() {
    static const std::vector<SAgreementCase> cases = {
        {"AdditiveUpright", 64, 64, 64, 64, kTransparent, {Quad(0, 0, 20, 20, 0, kWhite, true)}},
        {"NormalUpright", 64, 64, 64, 64, kGrey, {Quad(0, 0, 20, 20, 0, kWarm, false)}},
        {"AdditiveRotated", 64, 64, 32, 32, kDeepBlue, {Quad(1, -2, 18, 12, 33, kWarm, true)}},
        {"NormalRotated", 64, 64, 32, 32, kGrey, {Quad(-1, 2, 18, 12, -147, kWarm, false)}},
        {"SubPixelPositions",
         64,
         48,
         16,
         16,
         kTransparent,
         {Quad(3.37f, -5.81f, 10.3f, 7.9f, 0, kWhite, true),
          Quad(-9.61f, 8.02f, 6.15f, 6.15f, 12.5f, kWarm, false)}},
        {"EdgesOnPixelCentres",
         64,
         64,
         8,
         8,
         kGrey,
         {Quad(0.5f, 0.5f, 10, 10, 0, kWarm, false), Quad(-19.5f, -19.5f, 5, 3, 90, kWhite, true)}},
        {"UpScaled", 128, 128, 4, 4, kTransparent, {Quad(0, 0, 60, 50, 10, kWhite, false)}},
        {"DownScaled", 64, 64, 256, 256, kGrey, {Quad(0.3f, -0.2f, 8, 8, 0, kWhite, true)}},
        {"EdgeWrap", 96, 96, 8, 8, kTransparent, {Quad(0, 0, 44, 44, 0, kWhite, false)}},
        {"NonPowerOfTwoTexture", 80, 64, 37, 21, kDeepBlue, {Quad(2.2f, 1.1f, 30, 20, 21, kWarm, false)}},
        {"OneTexel", 32, 32, 1, 1, kTransparent, {Quad(0, 0, 9, 9, 45, kWarm, true)}},
        {"ColourExtremes",
         64,
         64,
         16,
         16,
         kGrey,
         {Quad(-15, 0, 12, 12, 0, {1, 0, 1, 1}, true), Quad(15, 0, 12, 12, 0, {0, 0, 0, 0}, false),
          Quad(0, 15, 12, 12, 0, {2.0f, -1.0f, 0.5f, 3.0f}, false),
          Quad(0, -15, 12, 12, 0, {0, 1, 0, 1}, false)}},
        {"AlphaExtremes",
         64,
         64,
         16,
         16,
         kDeepBlue,
         {Quad(-10, 0, 12, 12, 0, {1, 1, 1, 0}, true), Quad(10, 0, 12, 12, 0, {1, 1, 1, 1}, false),
          Quad(0, 0, 6, 6, 0, {1, 1, 1, 1.0f / 255}, false)}},
        {"PartlyOffFrame",
         64,
         48,
         32,
         32,
         kTransparent,
         {Quad(30, 20, 15, 15, 30, kWhite, true), Quad(-33, -21, 15, 15, 0, kWarm, false)}},
        {"WhollyOffFrame", 64, 48, 32, 32, kGrey, {Quad(300, 20, 15, 15, 30, kWhite, true)}},
        {"Mirrored", 64, 64, 16, 16, kTransparent, {Quad(0, 0, -20, 14, 10, kWarm, false)}},
        {"Pivoted",
         64,
         64,
         16,
         16,
         kTransparent,
         {Pivoted(Quad(0, 0, 10, 14, 60, kWarm, true), -4.7f, 9.1f)}},
        {"OddFrame", 63, 47, 16, 16, kGrey, {Quad(0.25f, -0.25f, 17, 13, 5, kWarm, false)}},
        {"ManyAdditiveLayers", 64, 64, 32, 32, kTransparent, Layers(40, true, {0.9f, 0.4f, 0.1f, 0.3f})},
        {"ManyNormalLayers", 64, 64, 32, 32, kDeepBlue, Layers(40, false, {0.3f, 0.8f, 0.5f, 0.25f})},
        {"CoverageMixedLayers", 64, 64, 32, 32, kTransparent, MixedLayers(), true},
        {"CoverageOverOpaque", 64, 64, 16, 16, kGrey, MixedLayers(), true},
        {"CoverageAlphaExtremes",
         64,
         64,
         16,
         16,
         kTransparent,
         {Quad(-10, 0, 12, 12, 0, {1, 1, 1, 0}, true), Quad(10, 0, 12, 12, 0, {1, 1, 1, 1}, false),
          Quad(0, 0, 6, 6, 0, {1, 1, 1, 1.0f / 255}, false),
          Quad(0, 10, 9, 9, 0, {2.0f, 0.5f, -1.0f, 1}, true)},
         true},
    };
    return cases;
}

class CpuCanvasAgreementTest : public HeadlessGlTest, public testing::WithParamInterface<SAgreementCase> {
protected:
    // Draws the case on both canvases and compares the pixels up to limit x limit.
    void ExpectAgreement(int limit) {
        const SAgreementCase& c = GetParam();
        const STestTexture texture = PatternTexture(c.textureWidth, c.textureHeight);
        UseView(c.frameWidth, c.frameHeight);
        CGlParticleCanvas gl;
        gl.SetCoverageAlpha(c.coverage);
        const CRgbImage expected = DrawQuads(gl, c.frameWidth, c.frameHeight, c.clear, texture, c.quads);
        CCpuParticleCanvas cpu;
        cpu.SetCoverageAlpha(c.coverage);
        const CRgbImage drawn = DrawQuads(cpu, c.frameWidth, c.frameHeight, c.clear, texture, c.quads);
        const SFrameDifference difference = CompareFrames(drawn, expected, limit);
        EXPECT_LE(difference.largest, kTolerance) << difference.Describe(drawn, expected);
    }
};

TEST_P(CpuCanvasAgreementTest, MatchesTheGlCanvasWithinTwoLevels) {
    ExpectAgreement(kDriverExactSide);
}

std::string CaseName(const testing::TestParamInfo<SAgreementCase>& quadCase) {
    return quadCase.param.name;
}

INSTANTIATE_TEST_SUITE_P(Quads, CpuCanvasAgreementTest, testing::ValuesIn(AgreementCases()), CaseName);

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 1e30f;

// Input a sprite or frame should never hold: nothing may crash or read outside a texture or the
// frame, and where the driver draws anything the CPU canvas draws the same.
const std::vector<SAgreementCase>& BadInputCases() {
    static const std::vector<SAgreementCase> cases = {
        {"ZeroSize",
         32,
         32,
         16,
         16,
         kGrey,
         {Quad(0, 0, 0, 0, 0, kWhite, true), Quad(3, 3, 0, 9, 20, kWarm, false)}},
        {"NegativeSize", 32, 32, 16, 16, kGrey, {Quad(0, 0, -9, -7, 30, kWarm, false)}},
        {"NaNCoordinates",
         32,
         32,
         16,
         16,
         kGrey,
         {Quad(kNaN, 0, 9, 9, 0, kWhite, true), Quad(0, 0, 9, kNaN, 0, kWhite, true),
          Quad(0, 0, 9, 9, kNaN, kWhite, true), Pivoted(Quad(0, 0, 9, 9, 0, kWhite, true), kNaN, 0)}},
        {"HugeCoordinates",
         32,
         32,
         16,
         16,
         kGrey,
         {Quad(kHuge, 0, 9, 9, 0, kWhite, true), Quad(0, -kHuge, 9, 9, 0, kWhite, true),
          Quad(0, 0, 9, 9, kHuge, kWarm, false)}},
        {"NaNColour", 32, 32, 16, 16, kGrey, {Quad(0, 0, 9, 9, 0, {kNaN, 0.5f, kNaN, 0.5f}, false)}},
        {"HugeColour", 32, 32, 16, 16, kGrey, {Quad(0, 0, 9, 9, 0, {kHuge, -kHuge, 0.5f, kHuge}, true)}},
        {"LargestTextureWide",
         32,
         32,
         CCpuParticleCanvas::kLargestTextureSide,
         1,
         kGrey,
         {Quad(0, 0, 12, 12, 10, kWarm, false)}},
        {"LargestTextureTall",
         32,
         32,
         1,
         CCpuParticleCanvas::kLargestTextureSide,
         kGrey,
         {Quad(0, 0, 12, 12, 10, kWarm, true)}},
        {"OnePixelFrame",
         1,
         1,
         16,
         16,
         kGrey,
         {Quad(0, 0, 3, 3, 10, kWarm, false), Quad(0.2f, -0.3f, 0.4f, 0.4f, 0, kWhite, true)}},
        {"LargeFrame",
         5000,
         5000,
         64,
         64,
         kTransparent,
         {Quad(0, 0, 900, 700, 30, kWarm, true), Quad(2400.5f, -2499.5f, 300, 20, 0, kWhite, false),
          Quad(-2000.25f, 2000.75f, 300, 300, 80, kWarm, false),
          Quad(-1500.5f, -1700.25f, 600, 500, 33, kWarm, false)}},
    };
    return cases;
}

class CpuCanvasBadInputTest : public CpuCanvasAgreementTest {};

TEST_P(CpuCanvasBadInputTest, DrawsWhatTheDriverDrawsAndNothingElse) {
    ExpectAgreement(kDriverExactSide);
}

INSTANTIATE_TEST_SUITE_P(Quads, CpuCanvasBadInputTest, testing::ValuesIn(BadInputCases()), CaseName);

// A quad reaching a million pixels beyond the frame is not drawn at all (the driver clips it and
// draws its inside): no particle comes near that size, and fixed-point edges stay exact below it.
TEST(CpuCanvasTest, LeavesTheFrameAsItWasForQuadsOfHugeSize) {
    const STestTexture texture = PatternTexture(16, 16);
    CCpuParticleCanvas canvas;
    const CRgbImage cleared = DrawQuads(canvas, 32, 32, kGrey, texture, {});
    const CRgbImage drawn =
        DrawQuads(canvas, 32, 32, kGrey, texture,
                  {Quad(0, 0, kHuge, 9, 0, kWhite, true), Quad(0, 0, 9, -kHuge, 45, kWarm, false),
                   Quad(0, 0, 2e6f, 2e6f, 0, kWhite, true)});
    EXPECT_EQ(CompareFrames(drawn, cleared).differing, 0);
}

TEST(CpuCanvasTest, RefusesTexturesItCannotHoldAndDrawsNothingWithThem) {
    const std::vector<std::uint8_t> texels(
        static_cast<std::size_t>(CCpuParticleCanvas::kLargestTextureSide + 1) * 4, 255);
    const struct {
        int width, height;
        const std::uint8_t* rgba;
    } refused[] = {{CCpuParticleCanvas::kLargestTextureSide + 1, 1, texels.data()},
                   {0, 1, texels.data()},
                   {1, -4, texels.data()},
                   {4, 4, nullptr}};
    for (const auto& texture : refused) {
        CCpuParticleCanvas canvas;
        canvas.BeginFrame(8, 8);
        canvas.Clear(kGrey);
        canvas.UploadTexture(1, texture.width, texture.height, texture.rgba);
        canvas.BindTexture(1);
        canvas.DrawSprite(Quad(0, 0, 4, 4, 0, kWhite, true));
        CRgbImage frame;
        frame.Create(8, 8, true);
        ASSERT_TRUE(canvas.ReadPixels(frame));
        EXPECT_EQ(frame.Bits()[4 * 36], 128) << texture.width << " x " << texture.height;
    }
}

// Additive layers, then normal ones over them.
std::vector<SSpriteQuad> AdditiveThenNormal() {
    std::vector<SSpriteQuad> quads = Layers(60, true, {0.9f, 0.4f, 0.1f, 0.3f});
    for (const SSpriteQuad& quad : Layers(30, false, {0.3f, 0.8f, 0.5f, 0.6f})) {
        quads.push_back(quad);
    }
    return quads;
}

// The same quads stretched sideways, to pile many fragments onto few rows.
std::vector<SSpriteQuad> Widened(std::vector<SSpriteQuad> quads, float factor) {
    for (SSpriteQuad& quad : quads) {
        quad.halfWidth *= factor;
        quad.angleDegrees *= 0.01f;
    }
    return quads;
}

// The same quads shrunk to a few pixels, as a draft at a quarter of the size draws them: most of
// their rows are one to four pixels long.
std::vector<SSpriteQuad> Shrunk(std::vector<SSpriteQuad> quads, float factor) {
    for (SSpriteQuad& quad : quads) {
        quad.halfWidth *= factor;
        quad.halfHeight *= factor;
    }
    return quads;
}

struct SBandCase {
    const char* name;
    int frameWidth, frameHeight;
    int threads;
    std::vector<SSpriteQuad> quads;
};

// Each fan holds over a hundred thousand fragments, enough for every band asked for; its quads
// cross every band border.
const std::vector<SBandCase>& BandCases() {
    static const std::vector<SBandCase> cases = {
        {"OneBand", 61, 64, 1, AdditiveThenNormal()},
        {"TwoBands", 61, 64, 2, AdditiveThenNormal()},
        {"ThreeBandsOverAnOddHeight", 64, 61, 3, AdditiveThenNormal()},
        {"SevenBandsOverAPrimeHeight", 64, 61, 7, AdditiveThenNormal()},
        {"SevenBandsInterleavedBlending", 53, 67, 7, MixedLayers()},
        // Rows heavier than a band's share: borders must stay within the frame and in order.
        {"SevenBandsOverSixRows", 600, 6, 7, Widened(AdditiveThenNormal(), 20.0f)},
        // Too few fragments for a second band; here for the short rows.
        {"TinySprites", 61, 64, 2, Shrunk(AdditiveThenNormal(), 0.15f)},
    };
    return cases;
}

class CpuCanvasBandTest : public testing::TestWithParam<SBandCase> {};

// Every instruction set gives the same bytes for any number of bands as one thread drawing with the
// reference path, with alpha blended like a color and gathering coverage, filtering linearly and
// taking the nearest texel.
TEST_P(CpuCanvasBandTest, BandsAndPathsGiveTheBytesOfOneThread) {
    const SBandCase& c = GetParam();
    const STestTexture texture = PatternTexture(37, 21);
    for (const TexelFetch fetch : {TexelFetch::Linear, TexelFetch::Nearest}) {
        for (const bool coverage : {false, true}) {
            const SClearColor clear = coverage ? kTransparent : kDeepBlue;
            CCpuParticleCanvas reference(1, SpanInstructions::Scalar);
            reference.SetCoverageAlpha(coverage);
            reference.SetTexelFetch(fetch);
            const CRgbImage expected =
                DrawQuads(reference, c.frameWidth, c.frameHeight, clear, texture, c.quads);
            for (const SpanInstructions instructions :
                 {SpanInstructions::Scalar, SpanInstructions::Sse41, SpanInstructions::Avx2}) {
                if (!SpanInstructionsAvailable(instructions)) {
                    continue;
                }
                CCpuParticleCanvas canvas(c.threads, instructions);
                canvas.SetCoverageAlpha(coverage);
                canvas.SetTexelFetch(fetch);
                // Twice, so the second frame runs on workers kept from the first; the second is
                // started on the workers before it is read, as a preview drawing while it simulates
                // does.
                for (int frame = 0; frame < 2; ++frame) {
                    const CRgbImage drawn = DrawQuads(canvas, c.frameWidth, c.frameHeight, clear, texture,
                                                      c.quads, [&canvas, frame] {
                                                          if (frame == 1) {
                                                              canvas.StartDrawing();
                                                          }
                                                      });
                    EXPECT_EQ(CompareFrames(drawn, expected).differing, 0)
                        << "instructions " << static_cast<int>(instructions) << ", coverage " << coverage
                        << ", nearest " << (fetch == TexelFetch::Nearest) << ", frame " << frame;
                }
            }
        }
    }
}

// A 2 x 2 texture drawn opaque over 8 x 8 pixels: the nearest texel shows each texel whole over
// its quarter of the sprite, where linear filtering mixes them.
TEST(CpuCanvasTest, NearestTexelsShowEachTexelWhole) {
    const STestTexture texture = PatternTexture(2, 2);
    for (const SpanInstructions instructions : {SpanInstructions::Scalar, SpanInstructions::Avx2}) {
        if (!SpanInstructionsAvailable(instructions)) {
            continue;
        }
        CCpuParticleCanvas canvas(1, instructions);
        canvas.SetTexelFetch(TexelFetch::Nearest);
        const CRgbImage drawn =
            DrawQuads(canvas, 8, 8, kTransparent, texture, {Quad(0, 0, 4, 4, 0, kWhite, false)});
        int mixed = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Texture row 0 is the quad's upper edge, the frame's row 7.
                const std::uint8_t* texel = texture.rgba.data() + ((1 - y / 4) * 2 + x / 4) * 4;
                const std::uint8_t* pixel = drawn.Bits() + (y * 8 + x) * 4;
                mixed += pixel[0] != MultiplyUnit(texel[0], texel[3]) ||
                         pixel[2] != MultiplyUnit(texel[2], texel[3]);
            }
        }
        EXPECT_EQ(mixed, 0) << "instructions " << static_cast<int>(instructions);
    }
}

std::string BandCaseName(const testing::TestParamInfo<SBandCase>& bandCase) {
    return bandCase.param.name;
}

INSTANTIATE_TEST_SUITE_P(Fans, CpuCanvasBandTest, testing::ValuesIn(BandCases()), BandCaseName);

// A canvas made on one thread draws the same frames on another, as a preview run off the
// user-interface thread uses it, and back again.
TEST(CpuCanvasTest, DrawsTheSameBytesOnAnyThread) {
    const STestTexture texture = PatternTexture(37, 21);
    const std::vector<SSpriteQuad> quads = AdditiveThenNormal();
    CCpuParticleCanvas canvas(3);
    const CRgbImage expected = DrawQuads(canvas, 64, 61, kDeepBlue, texture, quads);
    CRgbImage elsewhere;
    std::thread([&] { elsewhere = DrawQuads(canvas, 64, 61, kDeepBlue, texture, quads); }).join();
    EXPECT_EQ(CompareFrames(elsewhere, expected).differing, 0);
    EXPECT_EQ(CompareFrames(DrawQuads(canvas, 64, 61, kDeepBlue, texture, quads), expected).differing, 0);
}

} // namespace
