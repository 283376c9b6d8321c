#pragma once

#include <string>

#include "base/ProjectChange.h"
#include "engine/EffectMode.h"

class CEffectNode;

// What the engine needs from the document that holds its effects: the timing the simulation runs
// with, the effects it simulates, the modified flag, the live objects of a node that goes and the
// texture registry of the particle types. The host implements it; engine objects made without
// a host (tests, scratch copies) have nothing to ask or to flag.
class CEffectHost {
public:
    virtual ~CEffectHost() = default;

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
    // Removes the live objects of an effect or particle type that is about to be deleted.
    virtual void DiscardSimulationOf(const CEffectNode& node) = 0;

    // Texture registry: the first index of the entry of that name (without regard to case) or -1;
    // registering appends an entry and returns its first index.
    virtual int FindTexture(const std::string& name) const = 0;
    virtual int RegisterTexture(const std::string& name, int frameCount) = 0;
};
