/*
 * Defines the Hot Metal preset: one Circle.bmp type whose colour goes from yellow to red and back,
 * and whose opacity rises to 1 by age 0.65 and falls to 0 at the end. Its rows combine
 * DriftingRows(1) with type 1's own rows.
 */
#include "engine/HotMetalEffect.h"
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;

// With speed 30, SpeedBase is 30 × -2 / 100 = -0.6 and AccelYBase is -3.6; size 19 gives a width
// and height of 19 / 10 × 8.5 = 16.15.
const SPresetDefinition kHotMetal = {
    .presetId = 13,
    .density = 42,
    .speed = 30,
    .size = 19,
    .param1Label = nullptr,
    .skipDivisor = 50,
    .showSpeed = true,
    .types = {{"Circle.bmp",
               0,
               {{0, 245, 245, 50}, {0.5f, 245, 50, 50}, {1, 245, 245, 50}},
               {{0, 0}, {0.65f, 1}, {0.8f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true, .startFrame = 1, .animMode = 0}}},
    .rows =
        JoinRows(DriftingRows(1),
                 {
                     {1, DirectionBase, Absolute, {{0, 0, -15, 15}}},
                     {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * -2.0f / 100.0f; }, 80, 130}}},
                     {1, AccelYBase, Off, {{0, [](In p) { return p.speed * -6.0f / 50.0f; }}}},
                     {1, AccelYOverLife, Off, {{0, 0.2f}, {0.2f, 0.2f}, {0.4f, 1}}},
                     {1, WidthBase, Percent, {{0, [](In p) { return p.size / 10.0f * 8.5f; }, 80, 120}}},
                     {1, WidthOverLife, Off, {{0, 0}, {0.3f, 1}, {0.6f, 1}, {1, 0}}},
                     {1, HeightBase, Percent, {{0, [](In p) { return p.size / 10.0f * 8.5f; }, 80, 120}}},
                 })};

} // namespace

CHotMetalEffect::CHotMetalEffect(CEffectHost* host) : CPresetEffect(host, kHotMetal) {
}
