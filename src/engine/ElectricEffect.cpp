/*
 * Defines the Electric preset as data: two particle types and their curve rows, handed unchanged
 * to CPresetEffect by the constructor.
 */
#include "engine/ElectricEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
// Marks rows with a bool flag; only the birth-rate rows use it.
constexpr bool kFull = true;

// With the defaults speed 20 and size 15, type 1's speed base is 20 / 20 * 10 = 10 and its width
// base 15 * 120 / 150 = 12. Type 2's width base scales with param1, labelled Haze Size: at 30 the
// factor is 1, giving 15 * 60 / 150 = 6, and at 60 it doubles to 12. A life input of 30 gives type
// 1 a life value of 3 and type 2 a life value of 2.
const SPresetDefinition kElectric = {
    .presetId = 4,
    .density = 80,
    .speed = 20,
    .size = 15,
    .param1Label = "Haze Size",
    .skipDivisor = 25,
    .showSpeed = true,
    .types = {{"Thunder-Blur.gif",
               0,
               {{0, 100, 128, 182}},
               {{0, 0}, {0.05f, 1}, {0.4f, 1}, {0.9f, 0}},
               {.rotationMode = 1, .uniformSize = true, .frameInterval = 4}},
              {"Mist.bmp",
               0,
               {{0, 100, 100, 100}},
               {{0, 1}, {0.9f, 0}},
               {.rotationMode = 1, .uniformSize = true}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 10}}, kFull},
        {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
        {1, DirectionOverLife, Off, {{0, 1}}},
        {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 120}}},
        {1, SpeedBase, Off, {{0, [](In p) { return p.speed / 20.0f * 10.0f; }}}},
        {1, SpeedOverLife, Off, {{0, 1}}},
        {1, SpinBase, Off, {{0, 0}}},
        {1, SpinOverLife, Off, {{0, 1}}},
        {1, WidthBase, Percent, {{0, [](In p) { return p.size * 120.0f / 150.0f; }, 80, 120}}},
        {1, WidthOverLife, Off, {{0, 1}, {0.1f, 1}, {1, 0}}},
        {1, HeightBase, Percent, {{0, 60, 80, 120}}},
        {1, HeightOverLife, Off, {{0, 1}}},
        {2, BirthRateCurve, Off, {{0, 0.05f}}, kFull},
        {2, DirectionBase, Absolute, {{0, 3, 0, 360}}},
        {2, DirectionOverLife, Off, {{0, 1}}},
        {2, LifeCurve, Percent, {{0, [](In p) { return p.life * 2.0f / 30.0f; }, 50, 150}}},
        {2, SpeedBase, Percent, {{0, 5, 50, 150}}},
        {2, SpeedOverLife, Off, {{0, 0}}},
        {2, SpinBase, Off, {{0, 180}}},
        {2, SpinOverLife, Off, {{0, 1}}},
        {2,
         WidthBase,
         Percent,
         {{0, [](In p) { return p.size * 60.0f / 150.0f * (p.param1 / 30.0f); }, 85, 130}}},
        {2, WidthOverLife, Off, {{0, 0.1f}, {0.3f, 1}, {0.6f, 0.8f}, {0.9f, 0.1f}}},
        {2, HeightBase, Percent, {{0, 25, 85, 130}}},
        {2, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    }};

} // namespace

CElectricEffect::CElectricEffect(CEffectHost* host) : CPresetEffect(host, kElectric) {
}
