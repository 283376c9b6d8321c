/*
 * Checks the preset factory and preset effects: which id builds which types and textures, the
 * starting values a preset constructor sets, its curve tables, what partial and full rebuilds
 * change, per-preset flags, and the mapping between names and ids. Effects come from
 * CreatePresetEffect on a host fixture, either by id or by name through PresetIdOfName. Texture
 * paths are expected under the Shape folder of AppFolder().
 */
#include "TestEffectHost.h"
#include "base/Paths.h"
#include "engine/ParticleType.h"
#include "engine/PresetEffect.h"
#include "engine/PresetFactory.h"

#include <gtest/gtest.h>

namespace {

class PresetTest : public ::testing::Test {
protected:
    // An unknown name gives id -1, for which CreatePresetEffect returns null, as checked below.
    std::unique_ptr<CParticleEffect> Create(const std::string& name) {
        return CreatePresetEffect(PresetIdOfName(name), &project);
    }
    static const CParamKey& FirstKey(const CParamCurve& curve) {
        EXPECT_GE(curve.KeyCount(), 1);
        return *curve.KeyAt(0);
    }

    CTestEffectHost project;
};

TEST_F(PresetTest, EveryIdBuildsItsClassWithItsTextures) {
    struct Case {
        int id;
        std::vector<std::string> textures;
    } cases[] = {
        {0, {}},
        {1, {"Flame.bmp", "Puff.bmp"}},
        {2, {"Puff.gif"}},
        {3, {"circle.bmp"}},
        {4, {"Thunder-Blur.gif", "Mist.bmp"}},
        {5, {"BlurSpark.bmp"}},
        {6, {"BlurSpark.bmp"}},
        {7, {"Drip.bmp"}},
        {8, {"Circle.bmp"}},
        {9, {"Circle.bmp"}},
        {10, {"Matrix.gif", "Vertical-Ray2.bmp"}},
        {11, {"BlurSpark.bmp", "Vertical-Ray2.bmp"}},
        {12, {"BlurSpark.bmp", "Vertical-Ray3.bmp"}},
        {13, {"Circle.bmp"}},
    };
    for (const Case& c : cases) {
        // Ids 0..13 each build an effect reporting that id, with one type per listed texture, in
        // order.
        std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(c.id, &project);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->PresetId(), c.id);
        ASSERT_EQ(effect->ChildCount(), static_cast<int>(c.textures.size())) << "preset " << c.id;
        for (std::size_t i = 0; i < c.textures.size(); ++i) {
            EXPECT_EQ(effect->ParticleTypeAt(static_cast<int>(i))->TexturePath(),
                      JoinPath(AppFolder(), "Shape/" + c.textures[i]));
        }
        // Only id 0, which has no types, has area kind 0.
        EXPECT_EQ(effect->AreaKind(), c.id == 0 ? 0 : 1);
    }
    // Ids outside 0..13 build nothing.
    EXPECT_EQ(CreatePresetEffect(14, &project), nullptr);
    EXPECT_EQ(CreatePresetEffect(-1, &project), nullptr);
}

TEST_F(PresetTest, ConstructorSetsTheStartingValues) {
    // Names match without regard to case, so "fire" finds Fire.
    std::unique_ptr<CParticleEffect> fire = Create("fire");
    EXPECT_EQ(fire->Density(), 40.0f);
    EXPECT_EQ(fire->Speed(), 10.0f);
    EXPECT_EQ(fire->Size(), 37.0f);
    EXPECT_EQ(fire->Life(), 30.0f);
    EXPECT_EQ(fire->SpareParam(), 5.0f);
    EXPECT_EQ(fire->StartTime(), 0.0f);
    EXPECT_EQ(fire->Duration(), 5.0f);
    EXPECT_FALSE(fire->Param1Visible());
    EXPECT_FALSE(fire->UseBackground());

    // Electric shows Param1 labelled Haze Size, starting at 30.
    std::unique_ptr<CParticleEffect> electric = Create("Electric");
    EXPECT_TRUE(electric->Param1Visible());
    EXPECT_EQ(electric->Param1Label(), "Haze Size");
    EXPECT_EQ(electric->Param1(), 30.0f);
}

TEST_F(PresetTest, FireCurvesFollowTheTable) {
    std::unique_ptr<CParticleEffect> fire = Create("Fire");
    CParticleType& flame = *fire->ParticleTypeAt(0);
    CParticleType& puff = *fire->ParticleTypeAt(1);
    // The flame life is 3 with a percent random range of 80..130 %.
    const CParamKey& life = FirstKey(flame.LifeCurve());
    EXPECT_FLOAT_EQ(life.Value(), 3.0f);
    EXPECT_EQ(life.RandomMin(), 80.0f);
    EXPECT_EQ(life.RandomMax(), 130.0f);
    EXPECT_TRUE(flame.LifeCurve().IsRandomEnabled());
    EXPECT_EQ(flame.LifeCurve().GetRandomMode(), CParamCurve::kPercentRandom);
    EXPECT_EQ(FirstKey(flame.Curve(NodeCurve::WidthBase)).Value(), 14.8f);
    // Each type has its own table values: vertical acceleration -3 for flames and -5 for puffs,
    // birth rates 14 and 55, the flame's without random.
    EXPECT_EQ(FirstKey(flame.Curve(NodeCurve::AccelYBase)).Value(), -3.0f);
    EXPECT_EQ(FirstKey(puff.Curve(NodeCurve::AccelYBase)).Value(), -5.0f);
    EXPECT_EQ(FirstKey(flame.BirthRateCurve()).Value(), 14.0f);
    EXPECT_EQ(FirstKey(puff.BirthRateCurve()).Value(), 55.0f);
    EXPECT_FALSE(flame.BirthRateCurve().IsRandomEnabled());
    const CParamCurve& spin = flame.Curve(NodeCurve::SpinOverLife);
    // Spin over life has three keys, the last at 3.
    ASSERT_EQ(spin.KeyCount(), 3);
    EXPECT_FLOAT_EQ(spin.KeyAt(2)->Value(), 3.0f);
    EXPECT_EQ(flame.ColorGradient().KeyCount(), 3);
    EXPECT_EQ(flame.ColorGradient().ColorAt(0), MakeColorRef(255, 190, 104));
    EXPECT_EQ(flame.OpacityCurve().KeyCount(), 3);
    EXPECT_EQ(flame.RotationMode(), 1);
    EXPECT_TRUE(flame.UniformSize());
    // The skip bounds: 3 in 2..4, and (100 - 40)^2 / 25 = 144 at the most.
    EXPECT_EQ(FirstKey(fire->MinSkipCurve()).RandomMax(), 4.0f);
    EXPECT_EQ(FirstKey(fire->MaxSkipCurve()).Value(), 144.0f);
    EXPECT_EQ(fire->MaxSkipCurve().GetRandomMode(), 0);
}

TEST_F(PresetTest, AuroraTypesParameterAndSkipBound) {
    std::unique_ptr<CParticleEffect> aurora = Create("Aurora");
    ASSERT_EQ(aurora->ChildCount(), 2);
    // Aurora's second type has pivot Y -114 and a height base of 90; its first type keeps pivot Y
    // 0.
    EXPECT_EQ(aurora->ParticleTypeAt(1)->PivotY(), -114);
    EXPECT_EQ(aurora->ParticleTypeAt(0)->PivotY(), 0);
    EXPECT_TRUE(aurora->Param1Visible());
    EXPECT_EQ(aurora->Param1Label(), "Ray Length");
    EXPECT_EQ(aurora->Param1(), 30.0f);
    EXPECT_EQ(static_cast<int>(aurora->MaxSkip(0.0f)), 124); // (int)(79^2 / 50)
    EXPECT_EQ(FirstKey(aurora->ParticleTypeAt(1)->Curve(NodeCurve::HeightBase)).Value(), 90.0f);
    // At full density the skip bound drops to 0.
    aurora->SetDensity(100.0f);
    EXPECT_EQ(static_cast<int>(aurora->MaxSkip(0.0f)), 0);
    EXPECT_FLOAT_EQ(aurora->MaxLife(), 3.0f); // type 2: 2 s at 150 %
}

TEST_F(PresetTest, PartialRebuildKeepsUserEditsAndReplacesKeysInPlace) {
    std::unique_ptr<CParticleEffect> aurora = Create("Aurora");
    // This reference is read after both rebuilds, so they must update the existing type rather
    // than replace it.
    CParticleType& sparks = *aurora->ParticleTypeAt(0);
    // User edits to a gradient colour, an opacity and a birth rate, which a partial rebuild must
    // keep.
    sparks.ColorGradient().KeyAt(0)->SetColor(1, 2, 3);
    sparks.OpacityCurve().KeyAt(0)->SetValue(0.5f);
    sparks.BirthRateCurve().KeyAt(0)->SetValue(99.0f);
    const int widthKeys = sparks.Curve(NodeCurve::WidthOverLife).KeyCount();

    // Size 60 rewrites the width base key in place to 6, still one key, and leaves the over-life
    // key count unchanged.
    aurora->SetSize(60.0f);
    EXPECT_EQ(FirstKey(sparks.Curve(NodeCurve::WidthBase)).Value(), 6.0f);
    EXPECT_EQ(sparks.Curve(NodeCurve::WidthBase).KeyCount(), 1);
    EXPECT_EQ(sparks.Curve(NodeCurve::WidthOverLife).KeyCount(), widthKeys);
    EXPECT_EQ(sparks.ColorGradient().ColorAt(0), MakeColorRef(1, 2, 3));
    EXPECT_EQ(sparks.OpacityCurve().ValueAt(0), 0.5f);
    EXPECT_EQ(FirstKey(sparks.BirthRateCurve()).Value(), 99.0f);

    aurora->RebuildPreset(true); // a full rebuild restores them
    EXPECT_EQ(sparks.ColorGradient().ColorAt(0), MakeColorRef(255, 255, 152));
    EXPECT_EQ(FirstKey(sparks.BirthRateCurve()).Value(), 33.0f);
}

TEST_F(PresetTest, FlagsOfTheSpecialPresets) {
    // Light hides the speed control, Sparkle shows it and has a repeat of 5, and Drip's type is
    // not uniform in size.
    EXPECT_FALSE(Create("Light")->ShowSpeed());
    EXPECT_TRUE(Create("Sparkle")->ShowSpeed());
    EXPECT_EQ(Create("Sparkle")->ParticleTypeAt(0)->Repeat(), 5);
    EXPECT_FALSE(Create("Drip")->ParticleTypeAt(0)->UniformSize());

    // Every type of presets 1 and above is additive except in preset 2, whose single type uses
    // Puff.gif.
    for (int id = 1; id < kPresetIdCount; ++id) {
        std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(id, &project);
        for (int i = 0; i < effect->ChildCount(); ++i) {
            EXPECT_EQ(effect->ParticleTypeAt(i)->Additive(), id != 2) << PresetNameOf(id) << " type " << i;
        }
    }

    std::unique_ptr<CParticleEffect> matrix = Create("Matrix");
    const CParticleType& glyphs = *matrix->ParticleTypeAt(0);
    // Matrix glyphs animate in mode 1 from start frame 1, with a frame interval of 200 at time 0.5
    // and acceleration ignored; its ray type shares Aurora's pivot Y of -114.
    EXPECT_EQ(glyphs.AnimMode(), 1);
    EXPECT_EQ(glyphs.StartFrame(), 1);
    EXPECT_EQ(glyphs.FrameInterval(0.5f), 200.0f);
    EXPECT_EQ(glyphs.IgnoreAcceleration(), 1);
    EXPECT_EQ(matrix->ParticleTypeAt(1)->PivotY(), -114);
    EXPECT_EQ(Create("Electric")->ParticleTypeAt(0)->FrameInterval(0.0f), 4.0f);
}

TEST_F(PresetTest, FirstTypeAngleCurveFollowsItsDirectionSpread) {
    struct Case {
        const char* name;
        int keys;
        float randomMax;
    } cases[] = {
        {"Aurora", 1, 360.0f}, {"Fire", 1, 0.0f}, {"Smoke", 1, 0.0f}, {"Matrix", 0, 0.0f}, {"Drip", 0, 0.0f}};
    // Aurora's first type spreads its direction by up to 360, Fire and Smoke by 0 with one key,
    // and Matrix and Drip have no angle keys; any keyed angle curve is absolute.
    for (const Case& c : cases) {
        std::unique_ptr<CParticleEffect> effect = Create(c.name);
        const CParamCurve& angle = effect->ParticleTypeAt(0)->Curve(NodeCurve::AngleCurve1);
        ASSERT_EQ(angle.KeyCount(), c.keys) << c.name;
        if (c.keys > 0) {
            EXPECT_EQ(angle.KeyAt(0)->RandomMax(), c.randomMax) << c.name;
            EXPECT_EQ(angle.GetRandomMode(), 0);
        }
    }
}

TEST_F(PresetTest, NamesAndIds) {
    const std::vector<std::string> gallery = {"Hot Metal", "Corona", "Aurora",     "Matrix",   "Lava Lamp",
                                              "Fire",      "Smoke",  "Sparkle",    "Fairy Dust", "Electric",
                                              "Drip",      "Plasma", "Light"};
    // The gallery holds these 13 names in this order, led by Hot Metal, which is id 13.
    EXPECT_EQ(PresetGalleryNames(), gallery);
    EXPECT_EQ(PresetIdOfName("lava lamp"), 9);
    // Lookup ignores case but needs the whole name, so "Lava" finds nothing.
    EXPECT_EQ(PresetIdOfName("Lava"), -1);
    EXPECT_EQ(PresetNameOf(13), "Hot Metal");
}

} // namespace
