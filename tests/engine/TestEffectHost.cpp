/*
 * Implements the test host. It owns the effects, forwards simulation calls to its CSimulation
 * member, and registers and uploads textures through its CParticleTextures. Removing an effect
 * first discards the simulation state that belongs to it.
 */
#include "TestEffectHost.h"

#include <algorithm>

#include "engine/ParticleEffect.h"
#include "engine/PresetFactory.h"
#include "engine/SimulationRandom.h"

// A new project draws its seed from the generator; so does this host, so that the generator's
// state after it is made is the same.
CTestEffectHost::CTestEffectHost() : randomSeed_(DrawRandom()) {
}

CTestEffectHost::~CTestEffectHost() = default;

CEffectNode* CTestEffectHost::EffectAt(int index) const {
    // Out-of-range indices give null instead of failing.
    return index >= 0 && index < EffectCount() ? effects_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CTestEffectHost::NoteChange(ProjectChange /*change*/) {
    // Every kind of change sets the same flag; the kind is not kept.
    modified_ = true;
}

CParticleEffect* CTestEffectHost::CreateEffect(int presetId) {
    std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(presetId, this);
    CParticleEffect* created = effect.get();
    // An unknown preset id yields null: nothing is appended and null is returned.
    if (effect) {
        effects_.push_back(std::move(effect));
    }
    return created;
}

void CTestEffectHost::RemoveEffect(CEffectNode* effect) {
    const auto found = std::find_if(effects_.begin(), effects_.end(),
                                    [effect](const auto& owned) { return owned.get() == effect; });
    // A pointer the host does not own is ignored.
    if (found == effects_.end()) {
        return;
    }
    // Runs while the node is still alive; erasing the unique_ptr destroys the node.
    DiscardSimulationOf(*effect);
    effects_.erase(found);
    NoteChange(ProjectChange::EffectParameters);
}

void CTestEffectHost::PrepareSimulation() {
    simulation_.Prepare();
}

void CTestEffectHost::SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady,
                                    CRgbImage* scratchImage) {
    simulation_.SimulateFrame(frame, maskImage, outMasksReady, scratchImage);
}

void CTestEffectHost::DrawParticles(CParticleCanvas& canvas, float originX, float originY, float scaleX,
                                    float scaleY) {
    simulation_.Draw(canvas, textures_, originX, originY, scaleX, scaleY);
}

int CTestEffectHost::RegisterTextures() {
    return textures_.Register(*this);
}

void CTestEffectHost::UploadTextures(const std::vector<unsigned int>& names, CParticleCanvas& canvas) {
    textures_.Upload(names, canvas);
}
