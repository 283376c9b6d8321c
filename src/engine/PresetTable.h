#pragma once

#include <vector>

#include "engine/PresetEffect.h"

// The thirteen presets in id order (1 = "Fire" .. 13 = "Hot Metal"): everything that tells one
// from another, their ids, names and gallery positions included.
const std::vector<SPresetDefinition>& PresetTable();
