#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/EffectRunState.h"
#include "engine/ParticlePool.h"

class CEffectNode;
class CEffectHost;
class CEmitter;
class CParticle;
class CParticleTextures;
class CParticleCanvas;
class CParticleEffect;
class CRgbImage;

// One run of a project's effects: a flat list of live objects (the emitter of every effect and the
// particles they spawn), advanced frame by frame and drawn in list order, with what the run keeps of
// each effect (emitter mask, cached births). The preview and a publish run each have their own over
// the same project and never disturb each other; the generator needs no state of its own per run,
// because every object reseeds it when it updates. A run registers with its host for its lifetime,
// and a host that goes first releases it.
class CSimulation {
public:
    // The live list never grows beyond this many objects: a mask and birth rate that would need
    // more (a filled 5000 x 5000 stage, a damaged file) keep running at this population instead of
    // exhausting memory.
    static constexpr std::size_t kMostLiveObjects = 2'000'000;

    // Runs job(0) .. job(count - 1), each once and perhaps several at a time on other threads, and
    // returns when all are done.
    using ShareOut = std::function<void(int count, const std::function<void(int)>& job)>;

    explicit CSimulation(CEffectHost& host);
    ~CSimulation();
    CSimulation(const CSimulation&) = delete;
    CSimulation& operator=(const CSimulation&) = delete;

    // Lets the particles' updates of a step be shared out in chunks; without it (the default) they
    // run on the calling thread. The frames are the same either way: a particle reads nothing any
    // other particle writes and reseeds the generator (kept per thread) before it draws a number.
    void SetShareOut(ShareOut shareOut) { shareOut_ = std::move(shareOut); }

    // Empties the list, creates one emitter per effect, timed by the effect mode, and seeds the
    // generator with the host's seed. The current frame becomes -1.
    void Prepare();
    // Deletes every live object; the masks and cached births stay.
    void Clear();
    // Deletes the live objects, masks and cached births: the effects are about to go.
    void ForgetEffects();
    // The host is going: the run forgets its effects and does nothing from now on.
    void ReleaseHost();
    // Advances the simulation to frame (time frame / frame rate). Effects whose births for the
    // frame are not cached rebuild their mask from maskImage (null counts as a picture without
    // pixels: the mask is empty and the effect emits nothing) and, when scratchImage is given, a
    // display copy of maskImage goes into it; outMasksReady tells whether every effect had its
    // births cached. Then every live object is updated and the dead ones are removed.
    void SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);
    // Draws every live object in list order, oldest first.
    void Draw(CParticleCanvas& canvas, const CParticleTextures& textures, float originX, float originY, float scaleX,
              float scaleY) const;
    // Removes the live objects of a node that is about to be deleted (an effect with its emitter
    // and particles, or a particle type with its particles).
    void DiscardObjectsOf(const CEffectNode& node);

    int LiveCount() const { return static_cast<int>(live_.size()); }
    const std::vector<CParticle*>& LiveObjects() const { return live_; }
    // The frame of the last step, -1 after Prepare, -2 before the first Prepare.
    int CurrentFrame() const { return currentFrame_; }

    // What the run keeps of an effect, made empty on first use and emptied of births the effect's
    // settings no longer give.
    SEffectRunState& StateOf(const CParticleEffect& effect);
    // The effect's emitter mask as this run last built it; null when none was built or it is empty.
    const SEmitterMask* MaskOf(const CParticleEffect& effect) const;
    // The births this run cached for the effect; null when it has cached none.
    const CBirthCache* BirthsOf(const CParticleEffect& effect) const;

    // For the emitters: a particle slot, or null when the list is full.
    CSpriteParticle* AcquireParticle();
    // Appends a new object; the walk in progress reaches it in the same frame.
    void Append(CParticle* object) { live_.push_back(object); }

private:
    void Advance(float t);
    // Updates the particles at live_[from .. end).
    void UpdateParticles(std::size_t from, std::size_t end, float t);
    void AddEmitter(CParticleEffect& effect, int position);
    void RebuildStaleMasks(float t, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);

    // Null once the host has released the run.
    CEffectHost* host_;
    std::vector<CParticle*> live_;
    // Emitters stay here until the next Prepare, even after they have left the live list, so the
    // particles they spawned can keep pointing at them.
    std::vector<std::unique_ptr<CEmitter>> emitters_;
    CParticlePool pool_;
    std::unordered_map<const CParticleEffect*, SEffectRunState> effectStates_;
    int currentFrame_ = -2;
    ShareOut shareOut_;
};
