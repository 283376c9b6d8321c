#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ParticlePool.h"

class CEffectNode;
class CEffectHost;
class CEmitter;
class CParticle;
class CParticleCanvas;
class CParticleEffect;
class CRgbImage;

// The run-time side of a project: one flat list of live objects (the emitter of every effect and
// the particles they spawn), advanced frame by frame and drawn in list order. Owned by the project.
class CSimulation {
public:
    // The live list never grows beyond this many objects: a mask and birth rate that would need
    // more (a filled 5000 x 5000 stage, a damaged file) keep running at this population instead of
    // exhausting memory.
    static constexpr std::size_t kMostLiveObjects = 2'000'000;

    explicit CSimulation(CEffectHost& host);
    ~CSimulation();
    CSimulation(const CSimulation&) = delete;
    CSimulation& operator=(const CSimulation&) = delete;

    // Empties the list and creates one emitter per effect, timed by the effect mode.
    void Prepare();
    // Deletes every live object.
    void Clear();
    // Rebuilds the masks of the effects whose births for the frame are not cached, then advances
    // every live object to the frame's time, removing the dead ones. See CEffectProject.
    void SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);
    // Draws every live object in list order, oldest first.
    void Draw(CParticleCanvas& canvas, float originX, float originY, float scaleX, float scaleY) const;
    // Removes the live objects of a node that is about to be deleted (an effect with its emitter
    // and particles, or a particle type with its particles).
    void DiscardObjectsOf(const CEffectNode& node);

    int LiveCount() const { return static_cast<int>(live_.size()); }
    const std::vector<CParticle*>& LiveObjects() const { return live_; }

    // For the emitters: a particle slot, or null when the list is full.
    CSpriteParticle* AcquireParticle();
    // Appends a new object; the walk in progress reaches it in the same frame.
    void Append(CParticle* object) { live_.push_back(object); }

private:
    void Advance(float t);
    void AddEmitter(CParticleEffect& effect, int position);
    void RebuildStaleMasks(float t, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);

    CEffectHost& host_;
    std::vector<CParticle*> live_;
    // Emitters stay here until the next Prepare, even after they have left the live list, so the
    // particles they spawned can keep pointing at them.
    std::vector<std::unique_ptr<CEmitter>> emitters_;
    CParticlePool pool_;
};
