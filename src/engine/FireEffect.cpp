/*
 * Defines the Fire preset as one constant table that the constructor hands to CPresetEffect. Its
 * two particle types, Flame.bmp and Puff.bmp, share the same colour and opacity keys. Rows
 * numbered 1 or 2 set one type's curve, kEach rows set both, and the lambdas derive values from
 * the preset inputs.
 */
#include "engine/FireEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;
constexpr int kEach = SPresetCurveRow::kAllTypes;

// Keys at ages 0, 0.7 and 0.9: the colour holds until 0.7 and reaches black at 0.9, where
// kFlameOpacity also reaches 0.
const std::vector<SPresetColorKey> kFlameColors = {
    {0, 255, 190, 104}, {0.7f, 255, 190, 104}, {0.9f, 0, 0, 0}};
const std::vector<SPresetOpacityKey> kFlameOpacity = {{0, 1}, {0.7f, 1}, {0.9f, 0}};

// A speed input of 10 gives type 1 an AccelYBase of -3 and type 2 one of -5; a size of 37 gives
// both types a width of 14.8 and a height of 18.5.
const SPresetDefinition kFire = {
    .presetId = 1,
    .density = 40,
    .speed = 10,
    .size = 37,
    .param1Label = nullptr,
    .skipDivisor = 25,
    .showSpeed = true,
    .types = {{"Flame.bmp", 0, kFlameColors, kFlameOpacity, {.rotationMode = 1, .uniformSize = true}},
              {"Puff.bmp", 0, kFlameColors, kFlameOpacity, {.rotationMode = 1, .uniformSize = true}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 14}}, kFull},
        {2, BirthRateCurve, Off, {{0, 55}}, kFull},
        {kEach, DirectionBase, Absolute, {{0, 0, 0, 0}}},
        {kEach, DirectionOverLife, Off, {{0, 1}}},
        {kEach, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
        {1, AccelYBase, Off, {{0, [](In p) { return p.speed * -3.0f / 10.0f; }}}},
        {2, AccelYBase, Off, {{0, [](In p) { return p.speed * -5.0f / 10.0f; }}}},
        {kEach, AccelYOverLife, Off, {{0, 1}}},
        {kEach, SpinBase, Absolute, {{0, 0, -30, 30}}},
        {kEach, SpinOverLife, Off, {{0, 0}, {0.4f, 1}, {1, 3}}},
        {kEach, WidthBase, Percent, {{0, [](In p) { return p.size / 10.0f * 4.0f; }, 80, 120}}},
        {kEach, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
        {kEach, HeightBase, Percent, {{0, [](In p) { return p.size / 10.0f * 5.0f; }, 25, 200}}},
        {kEach, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    }};

} // namespace

CFireEffect::CFireEffect(CEffectHost* host) : CPresetEffect(host, kFire) {
}
