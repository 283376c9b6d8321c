/*
 * Derives timing values from the host's virtual timing and effect list, and keeps the list of
 * simulation runs so that node removals and the host's own end reach each of them.
 */
#include "engine/EffectHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/EffectNode.h"
#include "engine/Simulation.h"

namespace {

// Truncation toward zero that saturates instead of overflowing; not-a-number gives 0.
int TruncateToInt(float value) {
    // The negated comparison is also true for not-a-number, which isnan then tells apart;
    // infinities saturate like other large values.
    if (!(std::fabs(value) < 2.0e9f)) {
        return std::isnan(value)
                   ? 0
                   : (value < 0.0f ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

// The modes that need the particles' full life at the end of the movie.
bool EndsWithFullLife(EffectMode mode) {
    return mode == EffectMode::Ending || mode == EffectMode::IntroEnding || mode == EffectMode::Looping;
}

} // namespace

float CEffectHost::MaxLifeSeconds() const {
    float longest = 0.0f;
    for (int i = 0; i < EffectCount(); ++i) {
        const float life = EffectAt(i)->MaxLife();
        // The first effect's life is taken as it is, even if it is not positive; with no effects
        // the result is 0.
        if (i == 0 || life > longest) {
            longest = life;
        }
    }
    return longest;
}

int CEffectHost::MaxLifeFrames() const {
    if (!EndsWithFullLife(GetEffectMode())) {
        return 0;
    }
    return TruncateToInt(MaxLifeSeconds() * FrameRate());
}

int CEffectHost::IntroEndingEndFrame() const {
    if (!EndsWithFullLife(GetEffectMode())) {
        return 0;
    }
    // For example, 100 frames and a longest life of 2 s at 25 fps give 100 - 50 - 1 = 49.
    return DurationFrames() - MaxLifeFrames() - 1;
}

CEffectHost::~CEffectHost() {
    ReleaseSimulations();
}

void CEffectHost::AttachSimulation(CSimulation& simulation) {
    simulations_.push_back(&simulation);
}

void CEffectHost::DetachSimulation(CSimulation& simulation) {
    // Removes every registration of that run, not only the first.
    simulations_.erase(std::remove(simulations_.begin(), simulations_.end(), &simulation),
                       simulations_.end());
}

void CEffectHost::DiscardSimulationOf(const CEffectNode& node) {
    for (CSimulation* simulation : simulations_) {
        simulation->DiscardObjectsOf(node);
    }
}

void CEffectHost::ForgetSimulatedEffects() {
    for (CSimulation* simulation : simulations_) {
        simulation->ForgetEffects();
    }
}

void CEffectHost::ReleaseSimulations() {
    for (CSimulation* simulation : simulations_) {
        simulation->ReleaseHost();
    }
    simulations_.clear();
}
