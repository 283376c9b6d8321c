#pragma once

#include "engine/Particle.h"

class CParticleEffect;
class CParticleType;
class CSimulation;
class CSpriteParticle;
struct SEmitterMask;
struct SFrameBirths;

// The run-time emitter of one effect. Each update it emits on the run's mask of the effect: the
// first time a frame is reached it walks the mask, picks emission points and decides the births of
// every particle type there, recording them in the run's birth cache; when the frame is reached
// again it replays the recorded births. Every spawn reseeds the generator, so a replayed birth is the
// same particle as the first time.
class CEmitter : public CParticle {
public:
    // The most particles one type may start at one emission point in one update; a birth rate
    // beyond any sensible value (from a damaged file) cannot stall the run.
    static constexpr int kMostBirthsPerPoint = 10000;

    CEmitter(CEffectHost* host, CParticleEffect* effect, int seedValue, CSimulation& simulation);

    void SetTiming(float birthTime, float life, bool loop);
    void Update(float t) override;
    // Creates a particle of the type born at time t at (x, y), seeding the generator with seed + 5
    // first. Null when the simulation is full: the birth is dropped and draws nothing.
    CSpriteParticle* Spawn(CParticleType& type, float t, float x, float y, int seed);

    CParticleEffect* Effect() const { return effect_; }

private:
    bool MayEmit(float t) const;
    void Emit(float t, float dt, float lifeFraction);
    void ReplayBirths(const SFrameBirths& births, float t);
    // births is null for a frame past the cache's end: nothing is recorded then.
    void ComputeBirths(SFrameBirths* births, const SEmitterMask& mask, float t, float dt, float lifeFraction);
    int BirthCount(const CParticleType& type, float lifeFraction, float dt) const;
    // Spawns count particles at one point, numbering their seeds on from the update's counter.
    void SpawnAt(CParticleType& type, int count, float t, float x, float y);

    CParticleEffect* effect_;
    CSimulation* simulation_;
    int spawnCounter_ = 0;
};
