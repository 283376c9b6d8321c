#pragma once

#include "engine/PresetEffect.h"

// The "Fairy Dust" preset.
class CFairyDustEffect : public CPresetEffect {
public:
    explicit CFairyDustEffect(CEffectHost* host);
};
