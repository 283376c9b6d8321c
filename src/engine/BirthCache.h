#pragma once

#include <vector>

#include "engine/SimulationMath.h"

class CParticleType;

// One emission point of a frame: count particles of type born at (x, y).
struct SBirthRecord {
    float x = 0.0f;
    float y = 0.0f;
    int count = 0;
    CParticleType* type = nullptr;
};

// The births of one frame; cached once the frame's births have been computed (also when there
// were none).
struct SFrameBirths {
    bool cached = false;
    std::vector<SBirthRecord> records;
};

// The births an effect has computed, per project frame, so that a frame reached again replays
// exactly the same births. The frame array is allocated on first use with the project's frame
// count; frames at or past its end have no entry.
class CBirthCache {
public:
    bool HasFrames() const { return !frames_.empty(); }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    // Allocates frameCount empty entries, replacing whatever was cached.
    void Allocate(int frameCount);
    // Frees the array; the next use allocates it again.
    void Clear();
    // The entry of a frame, or null when the index has none.
    SFrameBirths* Frame(int index);
    bool IsCached(int index) const;

    // The frame index of time t at fps frames per second: (int)(fps × t + 0.5), the product in
    // single precision.
    static int FrameIndexOf(float t, float fps) {
        return TruncateTowardZero(static_cast<double>(fps * t) + 0.5);
    }

private:
    std::vector<SFrameBirths> frames_;
};
