/*
 * Defines the Plasma preset table: one circle-textured particle type whose gradient ends in black
 * and whose opacity holds until 0.6 of its life and then fades, with directions drawn over the
 * full circle.
 */
#include "engine/PlasmaEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
// Marks rows that only a full rebuild applies; here, the birth rate.
constexpr bool kFull = true;

// Heights use size / 5 * 5, five times the width's size / 5: with size 25, the width is 5 and the
// height is 25.
const SPresetDefinition kPlasma = {
    .presetId = 3,
    .density = 80,
    .speed = 20,
    .size = 25,
    .param1Label = nullptr,
    .skipDivisor = 25,
    .showSpeed = true,
    .types = {{"circle.bmp",
               0,
               {{0, 255, 126, 152}, {0.25f, 255, 141, 35}, {0.6f, 255, 252, 165}, {0.9f, 0, 0, 0}},
               {{0, 1}, {0.6f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 33}}, kFull},
        {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
        {1, DirectionOverLife, Off, {{0, 1}}},
        {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
        {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * 10.0f / 10.0f; }, 80, 130}}},
        {1, SpeedOverLife, Off, {{0, 0.1f}, {1, 0.2f}}},
        {1, SpinBase, Off, {{0, 30}}},
        {1, SpinOverLife, Off, {{0, 1}}},
        {1, WidthBase, Percent, {{0, [](In p) { return p.size / 5.0f; }, 25, 200}}},
        {1, WidthOverLife, Off, {{0, 1}, {1, 0}}},
        {1, HeightBase, Percent, {{0, [](In p) { return p.size / 5.0f * 5.0f; }, 25, 200}}},
        {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    }};

} // namespace

CPlasmaEffect::CPlasmaEffect(CEffectHost* host) : CPresetEffect(host, kPlasma) {
}
