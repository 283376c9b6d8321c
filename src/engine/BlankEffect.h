#pragma once

#include "engine/ParticleEffect.h"

// An effect without a preset (id 0): no particle types, no rebuild, nothing emitted.
class CBlankEffect : public CParticleEffect {
public:
    explicit CBlankEffect(CEffectHost* host) : CParticleEffect(host) {}
};
