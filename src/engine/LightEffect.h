/*
 * Declares the Light preset, a CPresetEffect built from a host.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Light" preset.
class CLightEffect : public CPresetEffect {
public:
    explicit CLightEffect(CEffectHost* host);
};
