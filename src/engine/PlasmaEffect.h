/*
 * Declares the Plasma preset effect, built entirely from its preset table.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Plasma" preset.
class CPlasmaEffect : public CPresetEffect {
public:
    explicit CPlasmaEffect(CEffectHost* host);
};
