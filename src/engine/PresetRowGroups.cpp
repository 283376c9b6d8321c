/*
 * Builds groups of preset curve rows for a given particle type number, so preset tables can share
 * them and combine them with JoinRows.
 */
#include "engine/PresetRowGroups.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
using In = const SPresetInputs&;
constexpr bool kFull = true;

} // namespace

// Random is off, so the speed stays 0 despite its range; the width is size * 60 / 150, so size 25
// gives 10.
std::vector<SPresetCurveRow> StandingRayRows(int type) {
    return {
        {type, BirthRateCurve, Off, {{0, 0.05f}}, kFull},
        {type, DirectionBase, Off, {{0, 0}}},
        {type, DirectionOverLife, Off, {{0, 0}}},
        {type, SpeedBase, Off, {{0, 0, 50, 150}}},
        {type, SpeedOverLife, Off, {{0, 0}}},
        {type, WidthBase, Off, {{0, [](In p) { return p.size * 60.0f / 150.0f; }, 85, 130}}},
        {type, WidthOverLife, Off, {{0, 1}, {1, 1}}},
        {type, HeightOverLife, Off, {{0, 1}, {1, 1}}},
    };
}

// Speed over life rises from 0.5 to 3.5, sevenfold; spin draws absolutely from -50..50.
std::vector<SPresetCurveRow> DriftingRows(int type) {
    return {
        {type, BirthRateCurve, Off, {{0, 33}}, kFull},
        {type, DirectionOverLife, Off, {{0, 1}}},
        {type, LifeCurve, Percent, {{0, [](In p) { return p.life * 3.0f / 30.0f; }, 80, 130}}},
        {type, SpeedOverLife, Off, {{0, 0.5f}, {0.3f, 0.8f}, {0.6f, 1.5f}, {1, 3.5f}}},
        {type, SpinBase, Absolute, {{0, 0, -50, 50}}},
        {type, SpinOverLife, Off, {{0, 0}, {0.4f, 1}, {1, 3}}},
        {type, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    };
}

std::vector<SPresetCurveRow> JoinRows(std::vector<SPresetCurveRow> first,
                                      const std::vector<SPresetCurveRow>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
