#pragma once

#include "engine/PresetEffect.h"

// The "Fire" preset.
class CFireEffect : public CPresetEffect {
public:
    explicit CFireEffect(CEffectHost* host);
};
