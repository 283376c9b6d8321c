/*
 * Defines the Matrix preset with two types: an animated green Matrix.gif glyph, and a
 * Vertical-Ray2.bmp ray whose rows start from StandingRayRows(2). Type 1's size and speed rows
 * have randomness Off and constant over-life curves. The ray's height follows the Ray Length
 * input.
 */
#include "engine/MatrixEffect.h"
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
// Fifth field of type 1's birth-rate row.
constexpr bool kFull = true;

// Speed 30 gives type 1 a SpeedBase of -15 and an AccelYBase of -9; size 50 gives width 7.5 and
// height 50 / 30 × 5 ≈ 8.33. A Ray Length input of 30 gives the ray a height of 90, varied in
// Percent mode between 85 and 220.
const SPresetDefinition kMatrix = {
    .presetId = 10,
    .density = 21,
    .speed = 30,
    .size = 50,
    .param1Label = "Ray Length",
    .skipDivisor = 50,
    .showSpeed = true,
    .types = {{"Matrix.gif",
               0,
               {{0, 50, 200, 50}, {1, 50, 200, 50}},
               {{0, 0}, {0.1f, 1}, {0.7f, 1}, {1, 0}},
               {.uniformSize = true,
                .ignoreAcceleration = 1,
                .startFrame = 1,
                .animMode = 1,
                .frameInterval = 200}},
              {"Vertical-Ray2.bmp",
               -114,
               {{0, 50, 255, 50}},
               {{0, 0}, {0.1f, 0.1f}, {0.9f, 0.1f}, {1, 0}},
               {.uniformSize = false, .ignoreAcceleration = 1}}},
    .rows =
        JoinRows(StandingRayRows(2),
                 {
                     {1, BirthRateCurve, Off, {{0, 15}}, kFull},
                     {1, DirectionBase, Off, {{0, 0}}},
                     {1, DirectionOverLife, Off, {{0, 0}}},
                     {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
                     {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * -5.0f / 10.0f; }, 80, 130}}},
                     {1, SpeedOverLife, Off, {{0, 1}, {1, 1}}},
                     {1, AccelYBase, Off, {{0, [](In p) { return p.speed * -6.0f / 20.0f; }}}},
                     {1, AccelYOverLife, Off, {{0, 1}, {0.2f, 1}, {0.4f, 1}}},
                     {1, WidthBase, Off, {{0, [](In p) { return p.size / 10.0f * 1.5f; }}}},
                     {1, WidthOverLife, Off, {{0, 1}, {1, 1}}},
                     {1, HeightBase, Off, {{0, [](In p) { return p.size / 30.0f * 5.0f; }}}},
                     {1, HeightOverLife, Off, {{0, 1}, {1, 1}}},
                     {2, LifeCurve, Percent, {{0, [](In p) { return p.life * 2.0f / 30.0f; }, 50, 150}}},
                     {2, HeightBase, Percent, {{0, [](In p) { return p.param1 / 30.0f * 90.0f; }, 85, 220}}},
                 })};

} // namespace

CMatrixEffect::CMatrixEffect(CEffectHost* host) : CPresetEffect(host, kMatrix) {
}
