#pragma once

#include "engine/PresetEffect.h"

// The "Drip" preset.
class CDripEffect : public CPresetEffect {
public:
    explicit CDripEffect(CEffectHost* host);
};
