#pragma once

#include "engine/PresetEffect.h"

// The "Lava Lamp" preset.
class CLavaLampEffect : public CPresetEffect {
public:
    explicit CLavaLampEffect(CEffectHost* host);
};
