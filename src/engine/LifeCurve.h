#pragma once

#include "engine/AgeKeyList.h"
#include "engine/LifeKey.h"

// A plain scalar over a particle's normalised age (the opacity of a particle type).
class CLifeCurve : public TAgeKeyList<CLifeKey> {
public:
    explicit CLifeCurve(CEffectHost* host = nullptr) : TAgeKeyList(host) {}

    // Linear between the keys, flat outside them, 0 with no keys.
    float Evaluate(float t) const;
    float ValueAt(int index) const;
    void Clear() { keys_.clear(); }
    // Replaces the keys by copies of the other curve's, without merging.
    void CopyFrom(const CLifeCurve& other);

    void Serialize(CArchive& archive) { SerializeKeys(archive); }
};
