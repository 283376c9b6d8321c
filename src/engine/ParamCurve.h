#pragma once

#include <memory>
#include <vector>

#include "engine/ParamKey.h"

class CArchive;
class CEffectHost;

// A keyframed scalar with linear interpolation and, per key, a random range. Keys are kept in
// ascending time order; keys added through AddKey are never closer than kMergeDistance.
class CParamCurve {
public:
    static constexpr float kMergeDistance = 0.1f;
    // Random mode in which the range is a percentage of the interpolated value; any other mode
    // makes the range replace the value.
    static constexpr int kPercentRandom = 1;
    // The seed that asks Evaluate to draw a fresh random number.
    static constexpr int kFreshSeed = -1;

    explicit CParamCurve(CEffectHost* host = nullptr) : host_(host) {}

    // Takes the key: first removes the first key closer than MergeDistance (only that one), then
    // inserts the new key behind every key of equal or smaller time. Flags the project.
    void AddKey(std::unique_ptr<CParamKey> key);
    void Clear();

    int KeyCount() const { return static_cast<int>(keys_.size()); }
    const CParamKey* KeyAt(int index) const;
    CParamKey* KeyAt(int index);

    void SetRandomMode(int mode);
    int GetRandomMode() const { return randomMode_; }
    void SetRandomEnabled(bool enabled);
    bool IsRandomEnabled() const { return randomEnabled_; }

    // The curve at t; a fixed seed gives the same variation on every call, kFreshSeed draws one.
    // Flat outside the keys; 0 with no keys.
    float Evaluate(float t, int seed) const;
    bool IsSingleKeyEqualTo(const CParamKey& key) const;
    // The largest upper end of the random range over the keys (0 with no keys); the random-enabled
    // flag is not consulted.
    float MaxRandomValue() const;

    void Serialize(CArchive& archive);

private:
    std::vector<std::unique_ptr<CParamKey>> keys_;
    CEffectHost* host_;
    int randomMode_ = kPercentRandom;
    bool randomEnabled_ = false;
};
