/*
 * Implements keyframed parameter curves: adding keys with merging, random-range evaluation and
 * storage. Evaluate brackets t with FindBracket and interpolates the value and both random bounds
 * by the same factor. It then applies the range either as a percentage of the value or as an
 * absolute span.
 */
#include "engine/ParamCurve.h"

#include <cmath>

#include "engine/KeyList.h"
#include "engine/ModifiedFlag.h"
#include "engine/SimulationRandom.h"

void CParamCurve::AddKey(std::unique_ptr<CParamKey> key) {
    for (auto at = keys_.begin(); at != keys_.end(); ++at) {
        // With keys at 0.2 and 0.5, a new key at 0.25 replaces 0.2; only the first match is
        // removed.
        if (std::fabs((*at)->Time() - key->Time()) < kMergeDistance) {
            keys_.erase(at);
            // Erasing invalidates the iterator, so the loop stops here.
            break;
        }
    }
    InsertByTime(keys_, std::move(key));
    MarkModified(host_);
}

// Unlike AddKey, this does not flag the project.
void CParamCurve::Clear() {
    keys_.clear();
}

const CParamKey* CParamCurve::KeyAt(int index) const {
    return index >= 0 && index < KeyCount() ? keys_[index].get() : nullptr;
}

CParamKey* CParamCurve::KeyAt(int index) {
    return index >= 0 && index < KeyCount() ? keys_[index].get() : nullptr;
}

void CParamCurve::SetRandomMode(int mode) {
    StoreIfChanged(randomMode_, mode, host_);
}

void CParamCurve::SetRandomEnabled(bool enabled) {
    StoreIfChanged(randomEnabled_, enabled, host_);
}

float CParamCurve::Evaluate(float t, int seed) const {
    const SKeyBracket bracket = FindBracket(keys_, t);
    if (seed == kFreshSeed) {
        // The draw happens even when randomness is disabled.
        seed = DrawRandom();
    }
    // Seed 12345 gives e = 0.2345.
    const float e = static_cast<float>(seed % 10000) / 10000.0f;

    float value = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    if (bracket.next >= 0) {
        const CParamKey& next = *keys_[bracket.next];
        value = next.Value();
        low = next.RandomMin();
        high = next.RandomMax();
        if (bracket.previous >= 0) {
            const CParamKey& previous = *keys_[bracket.previous];
            const float h = bracket.h;
            value = (1.0f - h) * previous.Value() + h * next.Value();
            low = (1.0f - h) * previous.RandomMin() + h * next.RandomMin();
            high = (1.0f - h) * previous.RandomMax() + h * next.RandomMax();
        }
    }
    if (!randomEnabled_) {
        return value;
    }
    // Value 10, range 80..120 and e 0.5 give (0.8 + 0.5 × 0.4) × 10 = 10.
    if (randomMode_ == kPercentRandom) {
        low /= 100.0f;
        high /= 100.0f;
        return (low + e * (high - low)) * value;
    }
    // Absolute mode ignores the interpolated value.
    return low + e * (high - low);
}

bool CParamCurve::IsSingleKeyEqualTo(const CParamKey& key) const {
    return keys_.size() == 1 && keys_.front()->SameContent(key);
}

float CParamCurve::MaxRandomValue() const {
    float result = 0.0f;
    bool first = true;
    for (const auto& key : keys_) {
        const float candidate =
            randomMode_ == kPercentRandom ? key->RandomMax() / 100.0f * key->Value() : key->RandomMax();
        // The first key sets the result even when it is negative, so the maximum can be below 0.
        if (first || candidate > result) {
            result = candidate;
        }
        first = false;
    }
    return result;
}

void CParamCurve::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // curve version, not tested
    // The enabled flag, the mode and the keys follow in this order for both storing and loading.
    archive.Transfer(randomEnabled_);
    archive.Transfer(randomMode_);
    SerializeKeyList(archive, keys_, host_);
}
