#pragma once

#include "engine/Particle.h"

class CParticleType;

// A textured particle: one colored, rotated quad whose texture steps through the animation frames
// of its particle type.
class CSpriteParticle : public CParticle {
public:
    CSpriteParticle() = default;
    CSpriteParticle(CEffectHost* host, CParticleType* type, CEmitter* owner, int seedValue);

    // Starts the particle at time t at (x, y), drawing its life, start angle and base-curve seeds
    // from the generator (already seeded by the emitter). lifeFraction is the emitter's.
    void Begin(float t, float x, float y, float lifeFraction);

    void Update(float t) override;
    // One quad with the texture of the current animation frame; a type without texture frames draws
    // nothing.
    void Draw(CParticleCanvas& canvas, const CParticleTextures& textures, float originX, float originY,
              float scaleX, float scaleY, int& boundTexture) const override;
    void Recycle(CParticlePool& pool) override;
    const CSpriteParticle* AsSprite() const override { return this; }

    CParticleType* Type() const { return type_; }
    float Red() const { return red_; }
    float Green() const { return green_; }
    float Blue() const { return blue_; }
    float Alpha() const { return alpha_; }
    int Frame() const { return frame_; }

private:
    void StepTextureFrame(float lifeFraction);
    void TakeColor(float lifeFraction);

    CParticleType* type_ = nullptr;
    float red_ = 0.0f;
    float green_ = 0.0f;
    float blue_ = 0.0f;
    float alpha_ = 0.0f;
    int frame_ = 0;
    int lastSwitchFrames_ = 0;
    float lastSwitchTime_ = 0.0f;
};
