/*
 * Declares the effect class of the "Aurora" preset, built on CPresetEffect.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Aurora" preset.
class CAuroraEffect : public CPresetEffect {
public:
    explicit CAuroraEffect(CEffectHost* host);
};
