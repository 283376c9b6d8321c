#pragma once

#include <string>
#include <vector>

#include "base/ProjectChange.h"
#include "engine/EffectMode.h"

class CEffectNode;
class CSimulation;

// What the engine needs from the document that holds its effects: the timing the simulation runs
// with, the effects it simulates and the modified flag; and where the simulation runs over those
// effects are known, so that an effect that goes leaves every one of them. Textures are not the
// host's: each renderer registers its own (CParticleTextures). The host implements it; engine objects made without a host (tests,
// scratch copies) have nothing to ask or to flag.
class CEffectHost {
public:
    CEffectHost() = default;
    // Releases the runs still registered; a derived host releases them before its effects go.
    virtual ~CEffectHost();
    CEffectHost(const CEffectHost&) = delete;
    CEffectHost& operator=(const CEffectHost&) = delete;

    // Timing.
    virtual float FrameRate() const = 0;
    virtual int DurationFrames() const = 0;
    virtual EffectMode GetEffectMode() const = 0;
    virtual int RandomSeed() const = 0;
    bool IsLooping() const { return GetEffectMode() == EffectMode::Looping; }
    // The longest particle life of all effects in seconds, and in frames for the modes that need
    // it (0 in the Intro mode); the frame where emission ends in those modes.
    float MaxLifeSeconds() const;
    int MaxLifeFrames() const;
    int IntroEndingEndFrame() const;

    // The effects in drawing order.
    virtual int EffectCount() const = 0;
    virtual CEffectNode* EffectAt(int index) const = 0;

    // Sets the modified flag and tells whoever listens what changed.
    virtual void NoteChange(ProjectChange change) = 0;

    // Simulation runs register for their lifetime.
    void AttachSimulation(CSimulation& simulation);
    void DetachSimulation(CSimulation& simulation);
    // Removes the live objects of an effect or particle type that is about to be deleted from
    // every run.
    void DiscardSimulationOf(const CEffectNode& node);
    // Every run forgets its live objects, masks and births: all effects are about to go.
    void ForgetSimulatedEffects();
    // Every run forgets the effects and stops: the host is going.
    void ReleaseSimulations();

private:
    std::vector<CSimulation*> simulations_;
};
