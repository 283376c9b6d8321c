/*
 * Declares the Electric preset effect; its data lives in ElectricEffect.cpp.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Electric" preset.
class CElectricEffect : public CPresetEffect {
public:
    explicit CElectricEffect(CEffectHost* host);
};
