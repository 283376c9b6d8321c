#pragma once

#include <vector>

#include "engine/PresetEffect.h"

// Groups of preset rows that several presets share, so that each preset lists only what sets it
// apart.

// A light ray standing on its emission point: no motion, its width from the size (the second type
// of "Matrix", "Aurora" and "Corona").
std::vector<SPresetCurveRow> StandingRayRows(int type);

// Particles drifting off at 33 a second that speed up, spin and shrink over a life of about three
// seconds ("Smoke", "Fairy Dust", "Lava Lamp", "Hot Metal").
std::vector<SPresetCurveRow> DriftingRows(int type);

// The rows of both groups, first the first.
std::vector<SPresetCurveRow> JoinRows(std::vector<SPresetCurveRow> first,
                                      const std::vector<SPresetCurveRow>& second);
