/*
 * Builds the sparkle preset's table once and hands it to CPresetEffect: one type using
 * BlurSpark.bmp whose four color and three opacity keys run five times per life, and rows for
 * birth rate, direction, life, speed, width and height.
 */
#include "engine/SparkleEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;

// For speed 20 and size 40 the speed row gives 20 × 5 / 10 = 10, the width 40 / 4 = 10 and the
// height 40 / 10 × 5 = 20.
const SPresetDefinition kSparkle = {
    .presetId = 6,
    .density = 40,
    .speed = 20,
    .size = 40,
    .param1Label = nullptr,
    .skipDivisor = 55,
    .showSpeed = true,
    .types = {{"BlurSpark.bmp",
               0,
               {{0, 100, 100, 255}, {0.25f, 255, 255, 255}, {0.6f, 255, 100, 100}, {0.9f, 0, 0, 0}},
               {{0, 1}, {0.6f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true, .repeat = 5}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 35}}, kFull},
        {1, DirectionBase, Absolute, {{0, 0, 270, 270}}},
        {1, DirectionOverLife, Off, {{0, 1}}},
        {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
        {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * 5.0f / 10.0f; }, 80, 230}}},
        {1, SpeedOverLife, Off, {{0, 0.5f}, {1, 0.5f}}},
        {1, WidthBase, Percent, {{0, [](In p) { return p.size / 4.0f; }, 70, 130}}},
        {1, WidthOverLife, Off, {{0, 0.5f}, {0.8f, 1}, {1, 0}}},
        {1, HeightBase, Percent, {{0, [](In p) { return p.size / 10.0f * 5.0f; }, 25, 200}}},
        {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    }};

} // namespace

CSparkleEffect::CSparkleEffect(CEffectHost* host) : CPresetEffect(host, kSparkle) {
}
