/*
 * Defines the Light preset: one BlurSpark.bmp type that goes from yellow through white, back to
 * yellow, and to black by 0.9. It is fully opaque until 0.6, fades out by 1, and has a direction
 * range of 0 to 360.
 */
#include "engine/LightEffect.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;

// Size 15 gives width 15 and height 7.5; a life input of 30 gives a life of 3.
const SPresetDefinition kLight = {
    .presetId = 5,
    .density = 45,
    .speed = 20,
    .size = 15,
    .param1Label = nullptr,
    .skipDivisor = 20,
    .showSpeed = false,
    .types = {{"BlurSpark.bmp",
               0,
               {{0, 255, 255, 152}, {0.25f, 255, 255, 255}, {0.6f, 255, 252, 152}, {0.9f, 0, 0, 0}},
               {{0, 1}, {0.6f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true}}},
    .rows = {
        {1, BirthRateCurve, Off, {{0, 33}}, kFull},
        {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
        {1, DirectionOverLife, Off, {{0, 1}}},
        {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
        {1, WidthBase, Percent, {{0, [](In p) { return p.size; }, 85, 120}}},
        {1, WidthOverLife, Off, {{0, 0}, {0.5f, 1}, {1, 0}}},
        {1, HeightBase, Percent, {{0, [](In p) { return p.size / 10.0f * 5.0f; }, 25, 200}}},
        {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    }};

} // namespace

CLightEffect::CLightEffect(CEffectHost* host) : CPresetEffect(host, kLight) {
}
