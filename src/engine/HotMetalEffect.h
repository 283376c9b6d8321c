#pragma once

#include "engine/PresetEffect.h"

// The "Hot Metal" preset.
class CHotMetalEffect : public CPresetEffect {
public:
    explicit CHotMetalEffect(CEffectHost* host);
};
