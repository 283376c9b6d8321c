/*
 * Declares the Matrix preset, a CPresetEffect built from a host.
 */
#pragma once

#include "engine/PresetEffect.h"

// The "Matrix" preset.
class CMatrixEffect : public CPresetEffect {
public:
    explicit CMatrixEffect(CEffectHost* host);
};
