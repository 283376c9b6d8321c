/*
 * Begin sets a sprite's start state: position, life from the type's life curve, an optional random
 * angle and nine seeds drawn in a fixed order. Each Update reseeds, steps the texture frame, takes
 * color and opacity from the type at the repeat-wrapped life fraction, then leaves motion to
 * CParticle::Update. Draw turns that state into one SSpriteQuad and skips the texture bind when
 * the previous sprite left the same texture bound. Recycle hands the particle back to the pool.
 * The constants are the mode values read from the type's settings.
 */
#include "engine/SpriteParticle.h"

#include <cmath>

#include "engine/ParticleCanvas.h"
#include "engine/ParticlePool.h"
#include "engine/ParticleTextures.h"
#include "engine/ParticleType.h"
#include "engine/SimulationMath.h"

namespace {

constexpr int kSequentialFrames = 1;
constexpr int kRandomFrames = 2;
constexpr int kRandomStartFrame = 1;
constexpr int kRandomStartAngle = 1;
constexpr float kQuadDepth = -10.0f;

} // namespace

CSpriteParticle::CSpriteParticle(CEffectHost* host, CParticleType* type, CEmitter* owner, int seedValue)
    : CParticle(host, type, owner, seedValue), type_(type) {
}

void CSpriteParticle::Begin(float t, float x, float y, float lifeFraction) {
    x_ = x;
    y_ = y;
    birthTime_ = t;
    life_ = type_->LifeCurve().Evaluate(lifeFraction, CParamCurve::kFreshSeed);
    if (type_->RotationMode() == kRandomStartAngle) {
        // Only this rotation mode draws an angle, in tenths of a degree: a draw of 12345 gives
        // 12345 % 3600 = 1545, so 154.5 degrees.
        angle_ = static_cast<float>(DrawRandom() % 3600) / 10.0f;
    }
    ignoreAcceleration_ = type_->IgnoreAcceleration();
    // Each seed is the next number after the angle draw, so reordering these lines or adding a
    // draw changes every later seed and so every frame.
    speedSeed_ = DrawRandom();
    directionSeed_ = DrawRandom();
    spinSeed_ = DrawRandom();
    extraSeed_ = DrawRandom();
    accelXSeed_ = DrawRandom();
    accelYSeed_ = DrawRandom();
    widthSeed_ = DrawRandom();
    heightSeed_ = DrawRandom();
    spareSeed_ = DrawRandom();
    Reset();
}

void CSpriteParticle::Recycle(CParticlePool& pool) {
    pool.Release(this);
}

// Color and opacity follow the age of the previous update; the motion of this one comes last.
void CSpriteParticle::Update(float t) {
    ReseedFromState(t);
    if (!type_->Enabled()) {
        // A disabled type leaves the particle untouched: no frame, color, opacity or motion step.
        return;
    }
    if (t < lastTime_) {
        // When t falls behind lastTime_, lastTime_ is moved to one FrameStep() before t, so the
        // gap between them is positive again.
        lastTime_ = t - FrameStep();
    }
    const float lifeFraction = LifeFraction();
    StepTextureFrame(lifeFraction);
    // With repeat 5 the color keys run five times: fraction 0.5 gives 2.5, wrapped to 0.5;
    // fraction 0.2 gives exactly 1.0, which is kept; 0.4 gives 2.0, wrapped to 0.
    float cycle = static_cast<float>(type_->Repeat()) * lifeFraction;
    if (cycle > 1.0f) {
        cycle -= std::floor(cycle);
    }
    TakeColor(cycle);
    alpha_ = type_->OpacityAt(cycle);
    CParticle::Update(t);
}

void CSpriteParticle::StepTextureFrame(float lifeFraction) {
    const int frames = type_->TextureFrameCount();
    // Age 0 marks the first update: it sets the start frame (start mode 0 gives frame 0, mode 1 a
    // random one, others keep frame_) and never switches frames in the same call.
    if (age_ == 0.0f) {
        if (type_->StartFrame() == 0) {
            frame_ = 0;
        } else if (type_->StartFrame() == kRandomStartFrame) {
            frame_ = frames > 1 ? DrawRandom() % frames : 0;
        }
        return;
    }
    const int mode = type_->AnimMode();
    if (mode != kSequentialFrames && mode != kRandomFrames) {
        // Other animation modes keep the frame fixed for the whole life.
        return;
    }
    const float interval = type_->FrameInterval(lifeFraction);
    bool change = false;
    if (type_->IntervalInSeconds() == 0) {
        // Counted in frames: at 30 frames per second and age 0.5, ageFrames is 15; after a switch
        // at 10 with interval 4.9 (truncated to 4), 15 - 10 = 5 >= 4 switches.
        const int ageFrames = TruncateTowardZero(FramesPerSecond() * age_);
        change = WrappingSum(ageFrames, -lastSwitchFrames_) >= TruncateTowardZero(interval);
        if (change) {
            lastSwitchFrames_ = ageFrames;
        }
    } else if (type_->IntervalInSeconds() == 1) {
        // Counted in seconds, ages are compared directly; any other IntervalInSeconds value never
        // switches.
        change = age_ - lastSwitchTime_ >= interval;
        if (change) {
            lastSwitchTime_ = age_;
        }
    }
    if (!change) {
        return;
    }
    if (frames < 2) {
        // With fewer than two frames there is nothing to step to; a random pick may land on the
        // current frame again.
        frame_ = 0;
    } else if (mode == kSequentialFrames) {
        frame_ = (frame_ + 1) % frames;
    } else {
        frame_ = DrawRandom() % frames;
    }
}

void CSpriteParticle::TakeColor(float cycle) {
    const ColorRef color = type_->ColorAt(cycle);
    // Channel bytes map onto 0..1: 180 becomes 180 / 255, about 0.706.
    red_ = static_cast<float>(RedOf(color)) / 255.0f;
    green_ = static_cast<float>(GreenOf(color)) / 255.0f;
    blue_ = static_cast<float>(BlueOf(color)) / 255.0f;
}

void CSpriteParticle::Draw(CParticleCanvas& canvas, const CParticleTextures& textures, float originX,
                           float originY, float scaleX, float scaleY, int& boundTexture) const {
    const int texture = textures.TextureForFrame(*type_, frame_);
    if (texture < 0) {
        // A negative index leaves boundTexture as it was, so the next sprite still compares
        // against the texture actually bound.
        return;
    }
    if (texture != boundTexture) {
        canvas.BindTexture(static_cast<unsigned>(texture));
    }
    // boundTexture carries across the Draw calls of one pass, so a run of sprites with the same
    // texture binds it once.
    boundTexture = texture;
    const float halfWidth = width_ / 2.0f;
    const float halfHeight = height_ / 2.0f;
    const CRgbImage& image = type_->TextureImage();
    SSpriteQuad quad;
    quad.additive = type_->Additive();
    // The position is subtracted from the origin: origin 100, x 10 and scale 2 put the quad at 80.
    quad.translateX = originX - x_ * scaleX;
    quad.translateY = originY - y_ * scaleY;
    quad.translateZ = kQuadDepth;
    quad.angleDegrees = angle_;
    // The pivot is set only for an image with size, which keeps the division from using zero;
    // pivot 16 on a 32-pixel image, width 20, scale 1 gives -16 × 10 / 32 = -5.
    if (image.Width() > 0 && image.Height() > 0) {
        quad.pivotX =
            -static_cast<float>(type_->PivotX()) * scaleX * halfWidth / static_cast<float>(image.Width());
        quad.pivotY =
            -static_cast<float>(type_->PivotY()) * scaleY * halfHeight / static_cast<float>(image.Height());
    }
    // Both axes of the quad use the horizontal scale, so particles keep their proportions.
    quad.halfWidth = halfWidth * scaleX;
    quad.halfHeight = halfHeight * scaleX;
    quad.red = red_;
    quad.green = green_;
    quad.blue = blue_;
    quad.alpha = alpha_;
    canvas.DrawSprite(quad);
}
