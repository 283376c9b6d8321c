/*
 * Builds the smoke preset's table once and hands it to CPresetEffect: one particle type using
 * Puff.gif with two color and four opacity keys, and curve rows that join the drifting rows with
 * direction, speed, vertical acceleration, width and height rows.
 */
#include "engine/SmokeEffect.h"
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;

// Rows scale with the inputs: for speed 20 the speed row gives 20 × -5 / 50 = -2 and the vertical
// acceleration 20 × -6 / 10 = -12; for size 20 the width gives 20 and the height 10.
const SPresetDefinition kSmoke = {
    .presetId = 2,
    .density = 45,
    .speed = 20,
    .size = 20,
    .param1Label = nullptr,
    .skipDivisor = 25,
    .showSpeed = true,
    .types = {{"Puff.gif",
               0,
               {{0, 255, 255, 255}, {1, 180, 180, 180}},
               {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true, .additive = false, .startFrame = 1, .animMode = 0}}},
    .rows =
        JoinRows(DriftingRows(1),
                 {
                     {1, DirectionBase, Absolute, {{0, 0, -5, 5}}},
                     {1, SpeedBase, Percent, {{0, [](In p) { return p.speed * -5.0f / 50.0f; }, 80, 130}}},
                     {1, AccelYBase, Off, {{0, [](In p) { return p.speed * -6.0f / 10.0f; }}}},
                     {1, AccelYOverLife, Off, {{0, 1}}},
                     {1, WidthBase, Percent, {{0, [](In p) { return p.size / 10.0f * 10.0f; }, 80, 120}}},
                     {1, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
                     {1, HeightBase, Percent, {{0, [](In p) { return p.size / 10.0f * 5.0f; }, 25, 200}}},
                 })};

} // namespace

CSmokeEffect::CSmokeEffect(CEffectHost* host) : CPresetEffect(host, kSmoke) {
}
