/*
 * Checks CParamCurve: linear evaluation between keys, the seeded random range in absolute and
 * percent modes, how AddKey merges nearby keys, the largest random value, and that unchanged edits
 * leave the host unmodified. Each key carries a time, a value and a random low and high bound.
 * Curves are built with AddKey or read back through Serialize.
 */
#include "engine/ParamCurve.h"
#include "TestEffectHost.h"
#include "base/Archive.h"

#include <gtest/gtest.h>

namespace {

// Keys made here have no host, and low and high default to an empty range of 0.
std::unique_ptr<CParamKey> Key(float time, float value, float low = 0.0f, float high = 0.0f) {
    return std::make_unique<CParamKey>(nullptr, time, value, low, high);
}

// A single key at time 0, so evaluation ignores the time and only the seed and mode matter.
CParamCurve RandomCurve(int mode, float value, float low, float high) {
    CParamCurve curve;
    curve.SetRandomEnabled(true);
    curve.SetRandomMode(mode);
    curve.AddKey(Key(0.0f, value, low, high));
    return curve;
}

std::vector<float> KeyTimes(const CParamCurve& curve) {
    std::vector<float> times;
    for (int i = 0; i < curve.KeyCount(); ++i) {
        times.push_back(curve.KeyAt(i)->Time());
    }
    return times;
}

TEST(ParamCurveTest, PercentRangeScalesTheValueBySeed) {
    // In percent mode the seed picks a percentage linearly from low to high over 10000 steps: seed
    // 0 gives 50 % of 8 = 4, seed 9999 gives 149.99 %. Seeds repeat every 10000, so 3 and 10003
    // agree at any time.
    const CParamCurve curve = RandomCurve(CParamCurve::kPercentRandom, 8.0f, 50.0f, 150.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f, 0), 4.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f, 9999), 1.4999f * 8.0f);
    EXPECT_EQ(curve.Evaluate(0.7f, 3), curve.Evaluate(0.2f, 10003));
}

TEST(ParamCurveTest, AbsoluteRangeReplacesTheValue) {
    // Mode 0 ignores the key value 1000: seed 0 gives the low -15 and seed 5000 the midpoint 0.
    const CParamCurve curve = RandomCurve(0, 1000.0f, -15.0f, 15.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 0), -15.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 5000), 0.0f);
    for (int i = 0; i < 200; ++i) {
        // kFreshSeed draws a new value on each call, and each must still land within the range.
        const float drawn = curve.Evaluate(0.0f, CParamCurve::kFreshSeed);
        EXPECT_GE(drawn, -15.0f);
        EXPECT_LE(drawn, 15.0f);
    }
}

TEST(ParamCurveTest, InterpolatesBetweenKeysAndIsFlatOutside) {
    CParamCurve curve;
    // A curve without keys evaluates to 0.
    EXPECT_EQ(curve.Evaluate(0.5f, 0), 0.0f);
    curve.AddKey(Key(0.2f, 10.0f, 100.0f, 100.0f));
    curve.AddKey(Key(0.6f, 30.0f, 50.0f, 50.0f));
    struct Case {
        float t;
        float expected;
    } cases[] = {{0.0f, 10.0f}, {0.2f, 10.0f}, {0.4f, 20.0f}, {0.6f, 30.0f}, {1.0f, 30.0f}};
    // Between keys at 0.2 and 0.6 the value is linear, 20 at 0.4; before the first and after the
    // last key the end value holds.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t, 0), c.expected) << "t=" << c.t;
    }
    // With random on, the interpolated range applies too: 75 % of 20 halfway.
    curve.SetRandomEnabled(true);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0), 0.75f * 20.0f);
}

// Keys closer than the merge distance only come from files, which are read without merging.
CParamCurve StoredCurve(std::initializer_list<float> times) {
    // Writes the header in the order Serialize reads it: version, random flag, random mode and key
    // count, then each key with its value equal to its time.
    CArchive file;
    file.WriteInt32(1); // version
    file.WriteInt32(0); // randomEnabled
    file.WriteInt32(1); // randomMode
    file.WriteInt32(static_cast<std::int32_t>(times.size()));
    for (float time : times) {
        CParamKey(nullptr, time, time).Serialize(file);
    }
    CArchive reader(file.Bytes());
    CParamCurve curve;
    curve.Serialize(reader);
    return curve;
}

TEST(ParamCurveTest, AddKeyRemovesOnlyTheFirstKeyCloserThanATenth) {
    // A stored pair only 0.05 apart survives reading.
    EXPECT_EQ(StoredCurve({0.0f, 0.05f}).KeyCount(), 2);
    CParamCurve curve = StoredCurve({0.0f, 0.08f, 0.5f});
    // Both 0.0 and 0.08 lie within 0.1 of 0.05, yet only the first, 0.0, is removed; keys stay
    // sorted by time.
    curve.AddKey(Key(0.05f, 5.0f));
    EXPECT_EQ(KeyTimes(curve), (std::vector<float>{0.05f, 0.08f, 0.5f}));
    EXPECT_FLOAT_EQ(curve.KeyAt(0)->Value(), 5.0f);
    curve.AddKey(Key(0.5f, 6.0f)); // equal time: replaced
    // 0.7 is 0.2 from 0.5, so it is simply added.
    curve.AddKey(Key(0.7f, 7.0f));
    EXPECT_EQ(KeyTimes(curve), (std::vector<float>{0.05f, 0.08f, 0.5f, 0.7f}));
    EXPECT_FLOAT_EQ(curve.KeyAt(2)->Value(), 6.0f);
}

TEST(ParamCurveTest, MaxRandomValueTakesTheLargestCandidate) {
    CParamCurve absolute;
    absolute.SetRandomMode(0);
    for (auto [time, high] : {std::pair{0.0f, 5.0f}, {0.3f, 2.0f}, {0.6f, 3.0f}}) {
        absolute.AddKey(Key(time, 100.0f, 0.0f, high));
    }
    // In absolute mode the result is the largest high bound, 5, whatever the key values.
    EXPECT_FLOAT_EQ(absolute.MaxRandomValue(), 5.0f);

    CParamCurve percent; // randomMax % of the value; the enabled flag is not consulted
    percent.AddKey(Key(0.0f, -2.0f, 0.0f, 150.0f));
    // One key of -2 at 150 % gives -3; adding 2 at 130 % gives the larger 2.6. A curve without
    // keys gives 0.
    EXPECT_FLOAT_EQ(percent.MaxRandomValue(), -3.0f);
    percent.AddKey(Key(0.5f, 2.0f, 0.0f, 130.0f));
    EXPECT_FLOAT_EQ(percent.MaxRandomValue(), 2.6f);
    EXPECT_EQ(CParamCurve().MaxRandomValue(), 0.0f);
}

TEST(ParamCurveTest, SingleKeyComparisonAndModifiedFlag) {
    CTestEffectHost project;
    CParamCurve curve(&project);
    curve.AddKey(std::make_unique<CParamKey>(&project, 0.0f, 2.5f));
    // Equality needs the same time, value and random range.
    EXPECT_TRUE(curve.IsSingleKeyEqualTo(CParamKey(nullptr, 0.0f, 2.5f)));
    EXPECT_FALSE(curve.IsSingleKeyEqualTo(CParamKey(nullptr, 0.0f, 2.5f, 0.0f, 1.0f)));
    EXPECT_FALSE(curve.IsSingleKeyEqualTo(CParamKey(nullptr, 0.5f, 2.5f)));

    project.ClearModified();
    // Setting the current mode and value again must not mark the host modified; only a real change
    // does.
    curve.SetRandomMode(curve.GetRandomMode());
    curve.KeyAt(0)->SetValue(2.5f);
    EXPECT_FALSE(project.IsModified());
    curve.KeyAt(0)->SetValue(3.0f);
    EXPECT_TRUE(project.IsModified());
}

} // namespace
