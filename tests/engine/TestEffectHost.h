#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/EffectHost.h"
#include "engine/Simulation.h"
#include "engine/ParticleTextures.h"

class CParticle;
class CParticleCanvas;
class CParticleEffect;
class CRgbImage;

// Stands in for the project in the engine's tests: the effects with the timing of a new project
// (120 frames at 20 fps, Looping), a modified flag and the simulation over them, driven by the
// same calls the project offers; and particle textures, as a renderer keeps them.
class CTestEffectHost : public CEffectHost {
public:
    CTestEffectHost();
    ~CTestEffectHost() override;

    float FrameRate() const override { return frameRate_; }
    int DurationFrames() const override { return durationFrames_; }
    EffectMode GetEffectMode() const override { return effectMode_; }
    int RandomSeed() const override { return randomSeed_; }
    int EffectCount() const override { return static_cast<int>(effects_.size()); }
    CEffectNode* EffectAt(int index) const override;
    void NoteChange(ProjectChange change) override;

    void SetFrameRate(float frameRate) { frameRate_ = frameRate; }
    void SetDuration(int frames) { durationFrames_ = frames; }
    void SetEffectMode(EffectMode mode) { effectMode_ = mode; }
    void SetRandomSeed(int seed) { randomSeed_ = seed; }
    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }

    // A preset's effect (0: one without preset) appended to the effects; null for an unknown id.
    CParticleEffect* CreateEffect(int presetId);
    void RemoveEffect(CEffectNode* effect);

    void PrepareSimulation();
    void SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);
    int CurrentFrame() const { return simulation_.CurrentFrame(); }
    int LiveObjectCount() const { return simulation_.LiveCount(); }
    const std::vector<CParticle*>& LiveObjects() const { return simulation_.LiveObjects(); }
    void DrawParticles(CParticleCanvas& canvas, float originX, float originY, float scaleX, float scaleY);
    CSimulation& Simulation() { return simulation_; }

    int RegisterTextures();
    int TextureCount() const { return textures_.Registry().Count(); }
    void UploadTextures(const std::vector<unsigned int>& names, CParticleCanvas& canvas);

private:
    std::vector<std::unique_ptr<CEffectNode>> effects_;
    CSimulation simulation_{*this};
    CParticleTextures textures_;
    float frameRate_ = 20.0f;
    int durationFrames_ = 120;
    EffectMode effectMode_ = EffectMode::Looping;
    int randomSeed_;
    bool modified_ = false;
};
