/*
 * Declares the smoke preset effect; it adds only a constructor.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Smoke" preset.
class CSmokeEffect : public CPresetEffect {
public:
    explicit CSmokeEffect(CEffectHost* host);
};
