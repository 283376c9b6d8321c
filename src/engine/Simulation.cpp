#include "engine/Simulation.h"

#include "base/Prefetch.h"
#include "engine/BirthCache.h"
#include "engine/EffectHost.h"
#include "engine/Emitter.h"
#include "engine/EmitterMaskBuilder.h"
#include "engine/ParticleEffect.h"
#include "engine/SimulationMath.h"

namespace {

constexpr int kMaskArea = 1;
// How many objects ahead of an update or drawing walk it asks for memory: particles reused from the
// pool lie scattered, so without this the walk waits on memory for every one.
constexpr std::size_t kPrefetchDistance = 8;
// Particles updated together on one thread: fewer cost less to update than to hand over.
constexpr std::size_t kParticlesPerChunk = 4096;

// Asks for the memory of the object a walk over objects[.. end) reaches kPrefetchDistance after i.
void PrefetchAhead(const std::vector<CParticle*>& objects, std::size_t i, std::size_t end) {
    if (i + kPrefetchDistance < end) {
        PrefetchObject(objects[i + kPrefetchDistance], sizeof(CSpriteParticle));
    }
}

} // namespace

CSimulation::CSimulation(CEffectHost& host) : host_(&host) {
    host.AttachSimulation(*this);
}

CSimulation::~CSimulation() {
    if (host_) {
        host_->DetachSimulation(*this);
    }
}

void CSimulation::Clear() {
    live_.clear();
    pool_.ReleaseAll();
    emitters_.clear();
}

void CSimulation::ForgetEffects() {
    Clear();
    effectStates_.clear();
}

void CSimulation::ReleaseHost() {
    ForgetEffects();
    host_ = nullptr;
}

void CSimulation::Prepare() {
    Clear();
    currentFrame_ = -1;
    if (!host_) {
        return;
    }
    for (int i = 0; i < host_->EffectCount(); ++i) {
        CEffectNode* node = host_->EffectAt(i);
        if (node && node->Kind() == CEffectNode::kEffectKind) {
            AddEmitter(static_cast<CParticleEffect&>(*node), i);
        }
    }
    SeedWithOffset(host_->RandomSeed());
}

SEffectRunState& CSimulation::StateOf(const CParticleEffect& effect) {
    auto [found, made] = effectStates_.try_emplace(&effect);
    SEffectRunState& state = found->second;
    if (made || state.birthsRevision != effect.BirthsRevision()) {
        state.births.Clear();
        state.birthsRevision = effect.BirthsRevision();
    }
    return state;
}

const SEmitterMask* CSimulation::MaskOf(const CParticleEffect& effect) const {
    const auto found = effectStates_.find(&effect);
    return found == effectStates_.end() || found->second.mask.pixels.empty() ? nullptr : &found->second.mask;
}

const CBirthCache* CSimulation::BirthsOf(const CParticleEffect& effect) const {
    const auto found = effectStates_.find(&effect);
    if (found == effectStates_.end() || found->second.birthsRevision != effect.BirthsRevision() ||
        !found->second.births.HasFrames()) {
        return nullptr;
    }
    return &found->second.births;
}

// The effect mode decides when the emitter may emit and for how long it lives.
void CSimulation::AddEmitter(CParticleEffect& effect, int position) {
    auto emitter = std::make_unique<CEmitter>(host_, &effect, position, *this);
    const float fps = host_->FrameRate();
    const float movie = static_cast<float>(host_->DurationFrames()) / fps;
    switch (host_->GetEffectMode()) {
    case EffectMode::Ending:
        emitter->SetTiming(0.0f, movie, false);
        break;
    case EffectMode::IntroEnding:
        emitter->SetTiming(0.0f, static_cast<float>(host_->IntroEndingEndFrame()) / fps, false);
        break;
    case EffectMode::Looping:
        emitter->SetTiming(0.0f, movie, true);
        break;
    default:
        emitter->SetTiming(effect.StartTime(), effect.Duration(), false);
        break;
    }
    emitter->Reset();
    live_.push_back(emitter.get());
    emitters_.push_back(std::move(emitter));
}

void CSimulation::SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady,
                                CRgbImage* scratchImage) {
    currentFrame_ = frame;
    outMasksReady = true;
    if (!host_) {
        return;
    }
    const float t = static_cast<float>(frame) / host_->FrameRate();
    RebuildStaleMasks(t, maskImage, outMasksReady, scratchImage);
    Advance(t);
}

// Masks are built only for frames whose births are still to be computed.
void CSimulation::RebuildStaleMasks(float t, const CRgbImage* maskImage, bool& outMasksReady,
                                    CRgbImage* scratchImage) {
    const int frameIndex = CBirthCache::FrameIndexOf(t, host_->FrameRate());
    for (int i = 0; i < host_->EffectCount(); ++i) {
        CEffectNode* node = host_->EffectAt(i);
        if (!node || node->Kind() != CEffectNode::kEffectKind) {
            continue;
        }
        auto& effect = static_cast<CParticleEffect&>(*node);
        SEffectRunState& state = StateOf(effect);
        if (effect.AreaKind() != kMaskArea || state.births.IsCached(frameIndex)) {
            continue;
        }
        outMasksReady = false;
        effect.BuildMask(maskImage, state.mask);
        if (scratchImage) {
            CEmitterMaskBuilder::CopyForDisplay(maskImage, *scratchImage);
        }
    }
}

// One pass: live objects are updated and moved down over the dead ones, which go back to where
// they came from. Objects appended during the pass are updated in it at the same time. The
// particles' updates wait until the next emitter or the end of the pass and are then done
// together: an emitter may read the particles in front of it, no particle reads anything else.
void CSimulation::Advance(float t) {
    std::size_t kept = 0;
    std::size_t waiting = 0; // live_[waiting .. kept) are kept particles still to be updated
    for (std::size_t i = 0; i < live_.size(); ++i) {
        PrefetchAhead(live_, i, live_.size());
        CParticle* object = live_[i];
        if (!object->IsAlive()) {
            object->Recycle(pool_);
            continue;
        }
        // Without sharing every object is updated at once, while its memory is at hand.
        if (!shareOut_ || !object->AsSprite()) {
            UpdateParticles(waiting, kept, t);
            object->Update(t);
            waiting = kept + 1;
        }
        live_[kept++] = object;
    }
    UpdateParticles(waiting, kept, t);
    live_.resize(kept);
}

void CSimulation::UpdateParticles(std::size_t from, std::size_t end, float t) {
    const auto updateRange = [this, t](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            PrefetchAhead(live_, i, last);
            live_[i]->Update(t);
        }
    };
    const std::size_t count = end - from;
    if (!shareOut_ || count < 2 * kParticlesPerChunk) {
        updateRange(from, end);
        return;
    }
    // The last particle is updated on this thread after the rest, so the generator is left here as
    // the walk on one thread leaves it.
    const std::size_t shared = count - 1;
    const auto chunks = static_cast<int>(shared / kParticlesPerChunk);
    shareOut_(chunks, [&](int chunk) {
        updateRange(from + shared * static_cast<std::size_t>(chunk) / static_cast<std::size_t>(chunks),
                    from + shared * static_cast<std::size_t>(chunk + 1) / static_cast<std::size_t>(chunks));
    });
    updateRange(end - 1, end);
}

void CSimulation::Draw(CParticleCanvas& canvas, const CParticleTextures& textures, float originX, float originY,
                       float scaleX, float scaleY) const {
    int boundTexture = -2;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        PrefetchAhead(live_, i, live_.size());
        const CParticle* object = live_[i];
        if (object->IsAlive()) {
            object->Draw(canvas, textures, originX, originY, scaleX, scaleY, boundTexture);
        }
    }
}

void CSimulation::DiscardObjectsOf(const CEffectNode& node) {
    if (node.Kind() == CEffectNode::kEffectKind) {
        effectStates_.erase(static_cast<const CParticleEffect*>(&node));
    }
    std::size_t kept = 0;
    for (CParticle* object : live_) {
        const bool ofNode = object->Node() == &node || (object->Owner() && object->Owner()->Node() == &node);
        if (ofNode) {
            object->Recycle(pool_);
        } else {
            live_[kept++] = object;
        }
    }
    live_.resize(kept);
}

CSpriteParticle* CSimulation::AcquireParticle() {
    return live_.size() < kMostLiveObjects ? pool_.Acquire() : nullptr;
}
