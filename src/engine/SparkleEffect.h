/*
 * Declares the sparkle preset effect; it adds only a constructor.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Sparkle" preset.
class CSparkleEffect : public CPresetEffect {
public:
    explicit CSparkleEffect(CEffectHost* host);
};
