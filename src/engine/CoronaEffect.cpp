/*
 * Defines the Corona preset as data: two particle types with their textures, numbers, key lists
 * and options, plus the curve rows that CPresetEffect applies, and the constructor only hands this
 * definition on. The rows built by StandingRayRows(2) are joined with the rows listed here.
 */
#include "engine/CoronaEffect.h"
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;

// Lambdas compute a key's value from the preset inputs. For example, a life input of 70 gives type
// 1 a life value of 70 * 1.5 / 70 = 1.5. Type 2's height base takes param1, labelled Ray Length,
// unchanged.
const SPresetDefinition kCorona = {
    .presetId = 12,
    .density = 45,
    .speed = 30,
    .size = 50,
    .param1Label = "Ray Length",
    .skipDivisor = 50,
    .showSpeed = true,
    .types = {{"BlurSpark.bmp",
               0,
               {{0, 255, 255, 152}, {0.25f, 255, 152, 152}, {0.6f, 255, 152, 152}, {0.9f, 0, 0, 0}},
               {{0, 1}, {0.6f, 1}, {1, 0}},
               {.rotationMode = 1, .uniformSize = true}},
              {"Vertical-Ray3.bmp",
               -114,
               {{0, 240, 240, 240}, {0.7f, 240, 100, 100}},
               {{0, 0}, {0.3f, 0.3f}, {0.55f, 0.6f}, {0.8f, 0.3f}, {1, 0}},
               {.rotationMode = 1, .uniformSize = false, .ignoreAcceleration = 1}}},
    .rows = JoinRows(StandingRayRows(2),
                     {
                         {1, BirthRateCurve, Off, {{0, 33}}, kFull},
                         {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
                         {1, DirectionOverLife, Off, {{0, 1}}},
                         {1, LifeCurve, Percent, {{0, [](In p) { return p.life * 1.5f / 70.0f; }, 80, 130}}},
                         {1, WidthBase, Percent, {{0, [](In p) { return p.size / 3.0f; }, 85, 120}}},
                         {1, WidthOverLife, Off, {{0, 0}, {0.5f, 1}, {1, 0}}},
                         {1, HeightBase, Percent, {{0, [](In p) { return p.size / 3.0f; }, 85, 120}}},
                         {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
                         {2, LifeCurve, Percent, {{0, [](In p) { return p.life * 2.0f / 80.0f; }, 50, 150}}},
                         {2, HeightBase, Percent, {{0, [](In p) { return p.param1; }, 85, 130}}},
                     })};

} // namespace

CCoronaEffect::CCoronaEffect(CEffectHost* host) : CPresetEffect(host, kCorona) {
}
