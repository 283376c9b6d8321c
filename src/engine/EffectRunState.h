#pragma once

#include <cstdint>

#include "engine/BirthCache.h"
#include "engine/ParticleEffect.h"

// What one simulation run keeps of one effect: the emitter mask it last built and the births it
// computed, with the births revision of the effect they were computed for. Each run has its own,
// so a publish run and the preview never share or clear each other's.
struct SEffectRunState {
    CBirthCache births;
    SEmitterMask mask;
    std::uint64_t birthsRevision = 0;
};
