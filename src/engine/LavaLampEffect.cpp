/*
 * Defines the Lava Lamp preset: one Circle.bmp type that shades from green to grey, fades in by
 * age 0.2 and fades out after 0.8. The shared DriftingRows(1) are joined to type 1's own rows.
 */
#include "engine/LavaLampEffect.h"
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;

// Speed 30 gives SpeedBase -1.5 and AccelYBase -9; size 40 gives width 6 and height 40 / 30 × 5 ≈
// 6.67.
const SPresetDefinition kLavaLamp = {
    .presetId = 9,
    .density = 30,
    .speed = 30,
    .size = 40,
    .param1Label = nullptr,
    .skipDivisor = 50,
    .showSpeed = true,
    .types = {{"Circle.bmp",
               0,
               {{0, 120, 255, 120}, {1, 180, 180, 180}},
               {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true, .startFrame = 1, .animMode = 0}}},
    .rows =
        JoinRows(DriftingRows(1),
                 {
                     {1, DirectionBase, Absolute, {{0, 0, -5, 5}}},
                     {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * -5.0f / 100.0f; }, 80, 130}}},
                     {1, AccelYBase, Off, {{0, [](In p) { return p.speed * -6.0f / 20.0f; }}}},
                     {1, AccelYOverLife, Off, {{0, 0}, {0.2f, 0.2f}, {0.4f, 1}}},
                     {1, WidthBase, Percent, {{0, [](In p) { return p.size / 10.0f * 1.5f; }, 80, 120}}},
                     {1, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
                     {1, HeightBase, Percent, {{0, [](In p) { return p.size / 30.0f * 5.0f; }, 25, 200}}},
                 })};

} // namespace

CLavaLampEffect::CLavaLampEffect(CEffectHost* host) : CPresetEffect(host, kLavaLamp) {
}
