/*
 * Checks the CParticleEffect setters and what they drive: rounding and clamping of top-level
 * values, the host's modified flag, rebuild requests, dropping of cached births, time limits set
 * by the host's length, the lifetime bound, CBirthCache indexing, media kinds from extensions, and
 * loading and fitting of mask pictures. A subclass counts RebuildPreset calls instead of
 * rebuilding, so the setters' requests can be observed. Mask tests write BMP pictures into a
 * temporary folder and load them through SetMaskImage.
 */
#include "engine/ParticleEffect.h"
#include "TestEffectHost.h"
#include "engine/BirthCache.h"
#include "engine/MediaKind.h"
#include "engine/ParticleType.h"
#include "support/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Counts the rebuilds the setters ask for.
class CCountingEffect : public CParticleEffect {
public:
    using CParticleEffect::CParticleEffect;
    // Counts full and partial rebuild requests without touching any type.
    void RebuildPreset(bool full) override { ++(full ? fullRebuilds : partialRebuilds); }
    int fullRebuilds = 0;
    int partialRebuilds = 0;
};

class ParticleEffectTest : public ::testing::Test {
protected:
    CTestEffectHost project; // 120 frames at 20 fps: 6 s
    // Declared after project, so the host exists when the effect is built.
    CCountingEffect effect{&project};
};

// Density is kept in 0.1..100, speed in 0.1..500, size up to 500 and life up to 100, all at one
// decimal: 12.34 becomes 12.3, 12.35 becomes 12.4, 30.06 becomes 30.1. NaN, negative and tiny
// inputs end at the minimum 0.1.
TEST_F(ParticleEffectTest, TopLevelSettersRoundAndClamp) {
    using Setter = void (CParticleEffect::*)(float);
    using Getter = float (CParticleEffect::*)() const;
    struct Case {
        Setter set;
        Getter get;
        float input;
        float stored;
    } cases[] = {
        {&CParticleEffect::SetDensity, &CParticleEffect::Density, 150.0f, 100.0f},
        {&CParticleEffect::SetDensity, &CParticleEffect::Density, 0.0f, 0.1f},
        {&CParticleEffect::SetDensity, &CParticleEffect::Density, 12.34f, 12.3f},
        {&CParticleEffect::SetDensity, &CParticleEffect::Density, 12.35f, 12.4f},
        {&CParticleEffect::SetDensity, &CParticleEffect::Density, NAN, 0.1f},
        {&CParticleEffect::SetSpeed, &CParticleEffect::Speed, 600.0f, 500.0f},
        {&CParticleEffect::SetSpeed, &CParticleEffect::Speed, -3.0f, 0.1f},
        {&CParticleEffect::SetSize, &CParticleEffect::Size, 1.0e12f, 500.0f},
        {&CParticleEffect::SetLife, &CParticleEffect::Life, 250.0f, 100.0f},
        {&CParticleEffect::SetParam1, &CParticleEffect::Param1, 30.06f, 30.1f},
        {&CParticleEffect::SetParam2, &CParticleEffect::Param2, 0.04f, 0.1f},
    };
    for (const Case& c : cases) {
        (effect.*c.set)(c.input);
        EXPECT_FLOAT_EQ((effect.*c.get)(), c.stored) << "input " << c.input;
    }
}

TEST_F(ParticleEffectTest, AnUnchangedValueNeitherFlagsNorRebuilds) {
    project.ClearModified();
    effect.SetSpeed(5.0f); // the default
    // 5.04 rounds to the current 5.0, so it counts as unchanged.
    effect.SetSpeed(5.04f);
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(effect.partialRebuilds, 0);
    // A real change marks the host modified and asks for exactly one partial rebuild.
    effect.SetSpeed(7.0f);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(effect.partialRebuilds, 1);
}

TEST_F(ParticleEffectTest, DensityAndMaskSettersDiscardTheCachedBirths) {
    // BirthsRevision changes whenever cached births are dropped.
    std::uint64_t revision = effect.BirthsRevision();
    effect.SetAllEdges(true); // unchanged: births kept
    EXPECT_EQ(effect.BirthsRevision(), revision);
    // 250 is clamped to 100, which differs from the starting value, so births are dropped.
    effect.SetTolerance(250);
    EXPECT_EQ(effect.Tolerance(), 100);
    EXPECT_NE(effect.BirthsRevision(), revision);
    revision = effect.BirthsRevision();
    effect.SetDensity(50.0f);
    EXPECT_NE(effect.BirthsRevision(), revision);
}

TEST_F(ParticleEffectTest, StartTimeAndDurationStayWithinTheProject) {
    // The host runs 6 s, so the start time stops at 5.95, one 20 fps frame before the end, and
    // never goes below 0.
    effect.SetStartTime(10.0f);
    EXPECT_FLOAT_EQ(effect.StartTime(), 5.95f);
    effect.SetStartTime(-1.0f);
    EXPECT_EQ(effect.StartTime(), 0.0f);
    effect.SetStartTime(2.0f);
    // From a start of 2 the duration stops at 5.95 - 2 = 3.95; durations round to two decimals,
    // 1.234 to 1.23, and are stored as one key.
    effect.SetDuration(10.0f);
    EXPECT_FLOAT_EQ(effect.Duration(), 3.95f);
    effect.SetDuration(1.234f);
    EXPECT_FLOAT_EQ(effect.Duration(), 1.23f);
    EXPECT_EQ(effect.DurationCurve().KeyCount(), 1);

    project.ClearModified();
    effect.SetDuration(1.23f); // the same single key: the curve is not rewritten
    EXPECT_FALSE(project.IsModified());
}

TEST_F(ParticleEffectTest, MaxLifeIsTheLongestOfTheTypesWhenTheEffectHasNone) {
    // Two types live 1.5 s and 2 s with a 50..150 % random life, so the bound is the largest, 2 *
    // 150 % = 3.
    for (float value : {1.5f, 2.0f}) {
        CParticleType* type = effect.AddParticleType();
        type->LifeCurve().AddKey(std::make_unique<CParamKey>(&project, 0.0f, value, 50.0f, 150.0f));
    }
    EXPECT_FLOAT_EQ(effect.MaxLife(), 3.0f);
}

TEST_F(ParticleEffectTest, BirthCacheHasNoEntryPastItsEnd) {
    CBirthCache cache;
    // An unallocated cache has no frames; Allocate(3) makes frames 0..2.
    EXPECT_EQ(cache.Frame(0), nullptr);
    cache.Allocate(3);
    ASSERT_NE(cache.Frame(2), nullptr);
    cache.Frame(2)->cached = true;
    cache.Frame(2)->records.push_back({1.0f, 2.0f, 3, nullptr});
    EXPECT_TRUE(cache.IsCached(2));
    // Index 3 is past the end: no entry and not cached.
    EXPECT_EQ(cache.Frame(3), nullptr);
    EXPECT_FALSE(cache.IsCached(3));
    // The frame index is time times frame rate: 0.35 * 20 = 7.
    EXPECT_EQ(CBirthCache::FrameIndexOf(7.0f / 20.0f, 20.0f), 7);
    cache.Clear();
    EXPECT_FALSE(cache.HasFrames());
}

// Backgrounds and effect sources alike.
TEST(MaskImageTest, SourceKindFollowsTheExtensionInAnyCase) {
    // Extensions are compared without regard to case, and a dot in a folder name is not an
    // extension.
    EXPECT_EQ(MediaKindOf("clip.SWF"), MediaKind::Movie);
    EXPECT_EQ(MediaKindOf("a/b.Gif"), MediaKind::Animated);
    EXPECT_EQ(MediaKindOf("logo.bmp"), MediaKind::Still);
    EXPECT_EQ(MediaKindOf("folder.d/name"), MediaKind::None);
}

// A picture of the given size filled with background, holding `count` pixels of each key color
// after the corner.
std::string WritePicture(const CTempFolder& folder, int width, int height,
                         std::vector<std::pair<ColorRef, int>> colors) {
    CRgbImage picture;
    // The fill colour is set before Create and Clear, so every pixel starts as (9, 9, 9).
    picture.SetFillColor(MakeColorRef(9, 9, 9));
    EXPECT_TRUE(picture.Create(width, height, false));
    picture.Clear(true);
    // Starts at the second pixel so the corner keeps the background; the coloured runs follow one
    // another in memory.
    std::uint8_t* p = picture.Bits() + 3;
    for (auto [color, count] : colors) {
        for (int i = 0; i < count; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(RedOf(color));
            p[1] = static_cast<std::uint8_t>(GreenOf(color));
            p[2] = static_cast<std::uint8_t>(BlueOf(color));
        }
    }
    // Files are named by size, so pictures of equal size share one file.
    const std::string path = folder.File(std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    EXPECT_TRUE(picture.SaveBmp(path));
    return path;
}

TEST(MaskImageTest, PictureIsFittedAndKeyedByItsMostFrequentColor) {
    CTempFolder folder;
    CTestEffectHost project;
    CParticleEffect effect(&project);
    // 40 background pixels beyond the corner are ignored; 7 green reach 7 before 7 red do.
    const ColorRef green = MakeColorRef(0, 200, 0);
    const ColorRef red = MakeColorRef(200, 0, 0);
    ASSERT_TRUE(effect.SetMaskImage(WritePicture(folder, 20, 10, {{green, 7}, {red, 7}})));
    EXPECT_EQ(effect.KeyColor(), green);
    // A 20 x 10 picture stays unfitted.
    EXPECT_EQ(effect.MaskWidth(), 20);
    EXPECT_EQ(effect.MaskFrameCount(), 1);
    // One successful load, leaving a non-empty signature.
    EXPECT_EQ(effect.MaskLoadCount(), 1);
    EXPECT_FALSE(effect.MaskSignature().empty());

    struct Case {
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {{512, 300, 256, 150}, {100, 400, 64, 256}, {256, 256, 256, 256}};
    // Fitting brings the longest side to 256 and scales the other alike: 512 x 300 to 256 x 150,
    // 100 x 400 to 64 x 256, while 256 x 256 stays.
    for (const Case& c : cases) {
        ASSERT_TRUE(effect.SetMaskImage(WritePicture(folder, c.width, c.height, {})));
        EXPECT_EQ(effect.MaskWidth(), c.fittedWidth);
        EXPECT_EQ(effect.MaskHeight(), c.fittedHeight);
        EXPECT_EQ(effect.KeyColor(), 0xFF0000u); // every pixel has the corner color
    }
}

TEST(MaskImageTest, UnreadableSourceKeepsTheSettingsButNotThePath) {
    CTestEffectHost project;
    CParticleEffect effect(&project);
    const std::uint64_t revision = effect.BirthsRevision();
    // Both loads fail; the path still records the last attempt, while the width, load count and
    // cached births keep their starting values.
    EXPECT_FALSE(effect.SetMaskImage("/nonexistent/mask.png"));
    EXPECT_FALSE(effect.SetMaskImage("/nonexistent/movie.swf"));
    EXPECT_EQ(effect.MaskImagePath(), "/nonexistent/movie.swf");
    EXPECT_EQ(effect.MaskWidth(), 100);
    EXPECT_EQ(effect.MaskLoadCount(), 0);
    EXPECT_EQ(effect.BirthsRevision(), revision);
}

} // namespace
