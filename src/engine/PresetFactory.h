#pragma once

#include <memory>
#include <string>
#include <vector>

class CEffectHost;
class CParticleEffect;

// Number of preset ids, 0 (no preset) included.
constexpr int kPresetIdCount = 14;

// The effect of a preset id (0..13), constructed with its defaults and particle types; null
// for any other id.
std::unique_ptr<CParticleEffect> CreatePresetEffect(int presetId, CEffectHost* host);

// The preset names in the order the gallery shows them.
const std::vector<std::string>& PresetGalleryNames();

// The id of a preset name (compared without regard to case), or -1.
int PresetIdOfName(const std::string& name);

// The name of a preset id, empty for id 0 and unknown ids.
std::string PresetNameOf(int presetId);
