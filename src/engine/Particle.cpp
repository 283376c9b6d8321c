/*
 * Advances a simulation object one step at a time. Update first takes the life fraction from the
 * age reached so far and evaluates every current value from the node's curves. It then moves
 * position and angle over the time since the last call, and last advances the age. Reset must come
 * before the first Update: it places lastTime_ one frame before birth, so that first step covers
 * exactly one frame. The frame length comes from the host's frame rate.
 */
#include "engine/Particle.h"

#include <cmath>

#include "engine/EffectHost.h"
#include "engine/EffectNode.h"
#include "engine/SimulationMath.h"

CParticle::CParticle(CEffectHost* host, CEffectNode* node, CEmitter* owner, int seedValue)
    : host_(host), node_(node), owner_(owner), seedValue_(seedValue) {
}

void CParticle::Draw(CParticleCanvas& /*canvas*/, const CParticleTextures& /*textures*/, float /*originX*/,
                     float /*originY*/, float /*scaleX*/, float /*scaleY*/, int& /*boundTexture*/) const {
}

void CParticle::Recycle(CParticlePool& /*pool*/) {
}

float CParticle::FramesPerSecond() const {
    // Without a host the rate is 20, so FrameStep is 0.05 s.
    return host_ ? host_->FrameRate() : 20.0f;
}

float CParticle::FrameStep() const {
    return 1.0f / FramesPerSecond();
}

void CParticle::Reset() {
    // Example: birth at 2.0 s and 20 fps gives lastTime_ 1.95, so Update(2.0) moves the object by
    // 0.05 s.
    lastTime_ = birthTime_ - FrameStep();
}

void CParticle::ReseedFromState(float t) const {
    SeedWithOffset(WrappingSum(HundredthsOf(loop_ ? t : age_), seedValue_));
}

float CParticle::LifeFraction() const {
    return WrapLifeFraction(age_ / life_);
}

void CParticle::Update(float t) {
    // Taken before age_ grows, so the curves are sampled at the start of the interval being
    // stepped.
    const float lifeFraction = LifeFraction();
    const float dt = t - lastTime_;
    ComputeCurrentValues(lifeFraction);
    // A repeated time skips the motion; the age still adds zero. A t earlier than lastTime_ gives
    // a negative dt, which moves the object back and lowers age_.
    if (t != lastTime_) {
        Move(dt);
    }
    age_ += t - lastTime_;
    lastTime_ = t;
}

namespace {

// Over-life multiplier (drawing one number) times the base value of the object's seed.
float CurrentValue(const CEffectNode& node, NodeCurve overLife, NodeCurve base, int seed,
                   float lifeFraction) {
    // The fresh seed draws a new number on every call, while the base, sampled at 0 with the
    // object's fixed seed, stays the same for the whole life.
    const float multiplier = node.Curve(overLife).Evaluate(lifeFraction, CParamCurve::kFreshSeed);
    return multiplier * node.Curve(base).Evaluate(0.0f, seed);
}

} // namespace

// The order decides which random number each over-life curve receives.
void CParticle::ComputeCurrentValues(float lifeFraction) {
    const CEffectNode& node = *node_;
    using enum NodeCurve;
    speed_ = CurrentValue(node, SpeedOverLife, SpeedBase, speedSeed_, lifeFraction);
    spin_ = CurrentValue(node, SpinOverLife, SpinBase, spinSeed_, lifeFraction);
    accelX_ = CurrentValue(node, AccelXOverLife, AccelXBase, accelXSeed_, lifeFraction);
    accelY_ = CurrentValue(node, AccelYOverLife, AccelYBase, accelYSeed_, lifeFraction);
    width_ = CurrentValue(node, WidthOverLife, WidthBase, widthSeed_, lifeFraction);
    if (node.UniformSize()) {
        height_ = width_;
    } else {
        height_ = CurrentValue(node, HeightOverLife, HeightBase, heightSeed_, lifeFraction);
    }
    spare_ = CurrentValue(node, SpareOverLife, SpareBase, spareSeed_, lifeFraction);
    direction_ = CurrentValue(node, DirectionOverLife, DirectionBase, directionSeed_, lifeFraction);
}

// The position terms are evaluated in double precision, as the sine and cosine are, and rounded
// to float when stored; velocity and angle stay in single precision.
void CParticle::Move(float dt) {
    const double sine = std::sin(static_cast<double>(direction_));
    const double cosine = std::cos(static_cast<double>(direction_));
    // Velocity takes this step's acceleration before it moves the position. Example: with dt 0.05
    // and accelX_ 10, velocityX_ grows by 0.5 first.
    if (ignoreAcceleration_ == 0) {
        velocityX_ += dt * accelX_;
        velocityY_ += dt * accelY_;
        // A direction of 0 gives a sine of 0 and a cosine of 1, so speed alone moves only y.
        x_ = static_cast<float>(x_ + (sine * speed_ + velocityX_) * dt);
        y_ = static_cast<float>(y_ + (cosine * speed_ + velocityY_) * dt);
    } else {
        x_ = static_cast<float>(x_ + sine * speed_ * dt);
        y_ = static_cast<float>(y_ + cosine * speed_ * dt);
    }
    angle_ += dt * spin_;
}
