#pragma once

class CEffectNode;
class CEffectHost;
class CEmitter;
class CParticleCanvas;
class CParticleTextures;
class CParticlePool;
class CSpriteParticle;

// The base of every live object of the simulation: an emitter or a particle. It holds the motion
// state and moves itself by the node's curves: each current value is an over-life multiplier
// (sampled at the life fraction with a fresh random number) times a base value (sampled at 0 with
// the object's own seed).
//
// Positions are offsets from the effect's centre in stage pixels before the effect's scale, x
// growing to the left and y downwards on the stage; a direction of 0 moves straight down.
class CParticle {
public:
    CParticle() = default;
    CParticle(CEffectHost* host, CEffectNode* node, CEmitter* owner, int seedValue);
    virtual ~CParticle() = default;
    CParticle(const CParticle&) = default;
    CParticle& operator=(const CParticle&) = default;

    // Draws the object with the drawing renderer's textures; the base draws nothing. boundTexture
    // is the texture the previous draw left bound (-2 before the first).
    virtual void Draw(CParticleCanvas& canvas, const CParticleTextures& textures, float originX, float originY,
                      float scaleX, float scaleY, int& boundTexture) const;
    // Advances the object to time t (seconds); the base applies the motion only.
    virtual void Update(float t);
    // Hands the object back to where it came from once it has left the live list.
    virtual void Recycle(CParticlePool& pool);
    // The object as a textured particle, or null for an emitter.
    virtual const CSpriteParticle* AsSprite() const { return nullptr; }

    // The object stands one frame before its birth.
    void Reset();
    bool IsAlive() const { return loop_ || !(age_ > life_); }

    CEffectNode* Node() const { return node_; }
    CEmitter* Owner() const { return owner_; }
    int SeedValue() const { return seedValue_; }
    bool Loops() const { return loop_; }
    float BirthTime() const { return birthTime_; }
    float Life() const { return life_; }
    float LastTime() const { return lastTime_; }
    float Age() const { return age_; }
    float X() const { return x_; }
    float Y() const { return y_; }
    float Angle() const { return angle_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    float Speed() const { return speed_; }
    float Direction() const { return direction_; }

protected:
    // Seeds the generator from the object's age (from the absolute time t when it loops).
    void ReseedFromState(float t) const;
    // Age over life, keeping only the fractional part beyond 1.
    float LifeFraction() const;
    // One frame in seconds at the project's frame rate.
    float FrameStep() const;
    float FramesPerSecond() const;

    CEffectHost* host_ = nullptr;
    CEffectNode* node_ = nullptr;
    CEmitter* owner_ = nullptr;
    int seedValue_ = 0;
    bool loop_ = false;
    float birthTime_ = 0.0f;
    float life_ = 0.0f;
    float lastTime_ = 0.0f;
    float age_ = 0.0f;
    int ignoreAcceleration_ = 0;
    float velocityX_ = 0.0f;
    float velocityY_ = 0.0f;
    float angle_ = 0.0f;
    float speed_ = 0.0f;
    float direction_ = 0.0f;
    float spin_ = 0.0f;
    float accelX_ = 0.0f;
    float accelY_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float spare_ = 0.0f;
    float x_ = 0.0f;
    float y_ = 0.0f;
    int speedSeed_ = 0;
    int directionSeed_ = 0;
    int spinSeed_ = 0;
    int accelXSeed_ = 0;
    int accelYSeed_ = 0;
    int widthSeed_ = 0;
    int heightSeed_ = 0;
    int spareSeed_ = 0;
    int extraSeed_ = 0;

private:
    void ComputeCurrentValues(float lifeFraction);
    void Move(float dt);
};
