/*
 * Unit tests of the key lists CLifeCurve and CColorGradient, which hold keys of a value and of a
 * color, each key's time clamped to 0..1. Adding or moving a key removes keys too close to it,
 * evaluation interpolates between keys and holds the end values outside them, and indices out of
 * range give null or 0.
 */
#include "engine/ColorGradient.h"
#include "engine/LifeCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(AgeCurvesTest, LifeKeyAddRemovesEveryKeyCloserThanThreeHundredths) {
    CLifeCurve curve;
    for (float time : {0.0f, 0.48f, 0.52f, 1.0f}) {
        curve.AddKey(std::make_unique<CLifeKey>(nullptr, time, time));
    }
    // 0.48 and 0.52 each lie 0.02 from 0.5, under 0.03, and are replaced, leaving 0, 0.5 and 1
    // with the new key at index 1.
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 0.5f, 7.0f));
    ASSERT_EQ(curve.KeyCount(), 3);
    EXPECT_FLOAT_EQ(curve.KeyAt(1)->Time(), 0.5f);
    EXPECT_FLOAT_EQ(curve.ValueAt(1), 7.0f);
    // Index 3 is past the three keys and gives null; a negative index gives the value 0.
    EXPECT_EQ(curve.KeyAt(3), nullptr);
    EXPECT_EQ(curve.ValueAt(-1), 0.0f);
}

TEST(AgeCurvesTest, KeyTimesStayWithinTheAge) {
    CLifeKey key;
    key.SetTime(1.7f);
    EXPECT_EQ(key.Time(), 1.0f);
    key.SetTime(-0.2f);
    EXPECT_EQ(key.Time(), 0.0f);
    CColorKey color;
    color.SetTime(3.0f);
    EXPECT_EQ(color.Time(), 1.0f);
}

TEST(AgeCurvesTest, LifeCurveEvaluatesLinearlyAndFlatOutside) {
    CLifeCurve curve;
    // An empty curve evaluates to 0.
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 0.2f, 1.0f));
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 0.6f, 0.0f));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
    // Before the first key the value holds at 1; at 0.5 it is 1 + (0.5 - 0.2) / 0.4 × (0 - 1) =
    // 0.25; after the last key it holds at 0.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 0.0f);
}

TEST(AgeCurvesTest, GradientBlendsChannelsWithTruncation) {
    CColorGradient gradient;
    // An empty gradient gives white.
    EXPECT_EQ(gradient.Evaluate(0.3f), MakeColorRef(255, 255, 255));
    gradient.AddKey(std::make_unique<CColorKey>(nullptr, 0.0f, 255, 0, 0));
    gradient.AddKey(std::make_unique<CColorKey>(nullptr, 1.0f, 0, 0, 255));
    // Halfway between 255 and 0 is 127.5, truncated to 127 in each channel.
    EXPECT_EQ(gradient.Evaluate(0.5f), MakeColorRef(127, 0, 127));
    EXPECT_EQ(gradient.ColorAt(1), MakeColorRef(0, 0, 255));
    // Index 2 is past the two keys and gives 0.
    EXPECT_EQ(gradient.ColorAt(2), 0u);
}

TEST(AgeCurvesTest, MoveKeyReordersAndMergesAndCopyKeepsCloseKeys) {
    CColorGradient gradient;
    for (float time : {0.0f, 0.5f, 0.9f}) {
        gradient.AddKey(std::make_unique<CColorKey>(nullptr, time, 10, 20, 30));
    }
    CColorKey* moved = gradient.MoveKey(0, 0.88f); // lands beside 0.9, which it replaces
    ASSERT_NE(moved, nullptr);
    // Keys at 0.5 and 0.88 remain, so the moved key sits at index 1.
    EXPECT_EQ(gradient.KeyCount(), 2);
    EXPECT_EQ(gradient.IndexOf(moved), 1);
    // An index past the keys moves nothing.
    EXPECT_EQ(gradient.MoveKey(5, 0.1f), nullptr);

    CLifeCurve source;
    source.AddKey(std::make_unique<CLifeKey>(nullptr, 0.0f, 1.0f));
    source.AddKey(std::make_unique<CLifeKey>(nullptr, 1.0f, 0.0f));
    CLifeCurve copy;
    copy.CopyFrom(source);
    // The copy holds two keys of its own; removing its first leaves one.
    EXPECT_EQ(copy.KeyCount(), 2);
    copy.RemoveKey(copy.KeyAt(0));
    copy.RemoveKey(source.KeyAt(1)); // not in this curve: nothing happens
    EXPECT_EQ(copy.KeyCount(), 1);
}

} // namespace
