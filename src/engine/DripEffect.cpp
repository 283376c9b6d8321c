/*
 * Defines the Drip preset as data: one particle type and its curve rows, handed unchanged to
 * CPresetEffect by the constructor.
 */
#include "engine/DripEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;

// No param1Label is given, and no row reads param1. With the default speed 20 the Y acceleration
// base is 20 * 5 / 10 = 10, and with size 25 both the width and height bases are 25 / 4 = 6.25.
const SPresetDefinition kDrip = {
    .presetId = 7,
    .density = 66,
    .speed = 20,
    .size = 25,
    .param1Label = nullptr,
    .skipDivisor = 55,
    .showSpeed = true,
    .types = {{"Drip.bmp",
               0,
               {{0, 190, 190, 255}, {0.25f, 190, 190, 255}, {0.6f, 190, 190, 255}, {0.9f, 0, 0, 0}},
               {{0, 1}, {0.6f, 1}, {1, 0}},
               {.uniformSize = false}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 35}}, kFull},
        {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 40, 130}}},
        {1, AccelYBase, Percent, {{0, [](In p) { return p.speed * 5.0f / 10.0f; }, 40, 250}}},
        {1, AccelYOverLife, Off, {{0, 0}, {0.4f, 1}}},
        {1, WidthBase, Percent, {{0, [](In p) { return p.size / 4.0f; }, 80, 120}}},
        {1, WidthOverLife, Off, {{0, 0.1f}, {0.3f, 1}, {0.5f, 1}, {1, 1}}},
        {1, HeightBase, Percent, {{0, [](In p) { return p.size / 4.0f; }, 80, 120}}},
        {1, HeightOverLife, Off, {{0, 0.1f}, {0.3f, 0.5f}, {0.5f, 1}, {1, 1}}},
    }};

} // namespace

CDripEffect::CDripEffect(CEffectHost* host) : CPresetEffect(host, kDrip) {
}
