/*
 * Declares the Corona preset effect; its data lives in CoronaEffect.cpp.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Corona" preset.
class CCoronaEffect : public CPresetEffect {
public:
    explicit CCoronaEffect(CEffectHost* host);
};
