/*
 * Runs one effect's emitter each update. It decides whether it may emit, then either replays the
 * births recorded for the current frame in the run's state or computes them on the effect's mask,
 * recording them as it goes. Every spawned particle's seed comes from the time, the emitter's seed
 * and a counter that restarts each emission, so the same frame always yields the same particles.
 */
#include "engine/Emitter.h"

#include <algorithm>
#include <utility>

#include "engine/BirthCache.h"
#include "engine/EffectHost.h"
#include "engine/EffectRunState.h"
#include "engine/MaskScan.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/Simulation.h"
#include "engine/SimulationMath.h"
#include "engine/SpriteParticle.h"

namespace {

// What Reset leaves in lastTime for a birth time of 0 at 20 frames per second. The first update
// compares with this constant, whatever the frame rate.
constexpr float kResetTimeAt20Fps = -0.05f;
// ComputeBirths emits only for an effect whose AreaKind equals this.
constexpr int kMaskArea = 1;

} // namespace

CEmitter::CEmitter(CEffectHost* host, CParticleEffect* effect, int seedValue, CSimulation& simulation)
    : CParticle(host, effect, nullptr, seedValue), effect_(effect), simulation_(&simulation) {
}

void CEmitter::SetTiming(float birthTime, float life, bool loop) {
    birthTime_ = birthTime;
    life_ = life;
    loop_ = loop;
}

bool CEmitter::MayEmit(float t) const {
    // Before its birth time, an emitter with no owner emits only when the host loops; without a
    // host it needs t at or past the birth time.
    return (host_ && host_->IsLooping()) || t >= birthTime_ || owner_ != nullptr;
}

void CEmitter::Update(float t) {
    ReseedFromState(t);
    if (!effect_->Enabled()) {
        return;
    }
    // The first update after a reset then sees one frame step as its dt.
    if (t > lastTime_ && lastTime_ == kResetTimeAt20Fps) {
        lastTime_ = t - FrameStep();
    }
    // A repeated time emits nothing.
    if (lastTime_ != t && MayEmit(t)) {
        // A step backwards counts as one frame.
        if (t < lastTime_) {
            lastTime_ = t - FrameStep();
        }
        Emit(t, t - lastTime_, LifeFraction());
    }
    CParticle::Update(t);
}

void CEmitter::Emit(float t, float dt, float lifeFraction) {
    SEffectRunState& state = simulation_->StateOf(*effect_);
    CBirthCache& cache = state.births;
    if (!cache.HasFrames()) {
        cache.Allocate(host_ ? host_->DurationFrames() : 0);
    }
    const int frame = CBirthCache::FrameIndexOf(t, FramesPerSecond());
    // Restarting the counter on each emission is what lets a replay reproduce the first pass's
    // seeds.
    spawnCounter_ = 0;
    if (cache.IsCached(frame)) {
        ReplayBirths(*cache.Frame(frame), t);
    } else {
        ComputeBirths(cache.Frame(frame), state.mask, t, dt, lifeFraction);
    }
}

void CEmitter::ReplayBirths(const SFrameBirths& births, float t) {
    for (const SBirthRecord& record : births.records) {
        SpawnAt(*record.type, record.count, t, record.x, record.y);
    }
}

void CEmitter::ComputeBirths(SFrameBirths* births, const SEmitterMask& mask, float t, float dt,
                             float lifeFraction) {
    int lowest = TruncateTowardZero(effect_->MinSkip(lifeFraction));
    int highest = TruncateTowardZero(effect_->MaxSkip(lifeFraction));
    if (lowest > highest) {
        std::swap(lowest, highest);
    }
    // Returns before the frame is marked cached, so nothing is recorded and a later pass computes
    // the frame again.
    if (effect_->AreaKind() != kMaskArea || mask.pixels.empty()) {
        return;
    }
    CMaskScan scan(mask);
    const bool available = scan.HasEmittingPixel();
    if (births) {
        births->cached = true;
        births->records.clear();
    }
    const long long spread = static_cast<long long>(highest) - lowest;
    while (available && !scan.Ended()) {
        // With lowest 3 and highest 7, the spread is 4 and n is 3 plus the draw modulo 4; equal
        // bounds always give highest.
        const long long n = spread == 0 ? highest : lowest + DrawRandom() % spread;
        float x = 0.0f;
        float y = 0.0f;
        if (!scan.TakeEmissionPoint(n, x, y)) {
            break;
        }
        for (int i = 0; i < effect_->ChildCount(); ++i) {
            CParticleType* type = effect_->ParticleTypeAt(i);
            if (!type) {
                continue;
            }
            // At time 0 with no elapsed time, a frame step stands in for dt, so the first frame
            // can still give births.
            if (dt == 0.0f && t == 0.0f) {
                dt = FrameStep();
            }
            const int count = BirthCount(*type, lifeFraction, dt);
            if (count <= 0) {
                continue;
            }
            if (births) {
                births->records.push_back({x, y, count, type});
            }
            SpawnAt(*type, count, t, x, y);
        }
    }
}

// A whole expected count is truncated; below 1 it is the chance of one birth.
int CEmitter::BirthCount(const CParticleType& type, float lifeFraction, float dt) const {
    const float expected =
        type.Curve(NodeCurve::BirthRateCurve).Evaluate(lifeFraction, CParamCurve::kFreshSeed) * dt;
    const int whole = TruncateTowardZero(expected);
    if (whole >= 1) {
        return std::min(whole, kMostBirthsPerPoint);
    }
    // For an expected 0.25 the threshold is 2500, so about a quarter of the draws give one birth.
    return DrawRandom() % 10000 < TruncateTowardZero(expected * 10000.0f) ? 1 : 0;
}

void CEmitter::SpawnAt(CParticleType& type, int count, float t, float x, float y) {
    const int base = WrappingSum(HundredthsOf(t), seedValue_);
    for (int i = 0; i < count; ++i, ++spawnCounter_) {
        CSpriteParticle* child = Spawn(type, t, x, y, WrappingSum(base, spawnCounter_));
        if (!child) {
            // Counts the dropped births as spawned, so later points in this emission keep the
            // seeds they would otherwise have had.
            spawnCounter_ += count - i;
            return;
        }
        simulation_->Append(child);
    }
}

CSpriteParticle* CEmitter::Spawn(CParticleType& type, float t, float x, float y, int seed) {
    CSpriteParticle* child = simulation_->AcquireParticle();
    if (!child) {
        return nullptr;
    }
    SeedWithOffset(seed);
    *child = CSpriteParticle(host_, &type, this, DrawRandom());
    // Begin takes the emitter's own life fraction, not the one passed to the emission.
    child->Begin(t, x, y, LifeFraction());
    return child;
}
