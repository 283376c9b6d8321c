#pragma once

#include "engine/AgeKeyList.h"
#include "engine/ColorKey.h"

// An RGB gradient over a particle's normalised age (the color of a particle type).
class CColorGradient : public TAgeKeyList<CColorKey> {
public:
    explicit CColorGradient(CEffectHost* host = nullptr) : TAgeKeyList(host) {}

    // Packed color, each channel interpolated and truncated; white with no keys.
    ColorRef Evaluate(float t) const;
    ColorRef ColorAt(int index) const;
    void Clear();
    // Replaces the keys by copies of the other gradient's, without merging.
    void CopyFrom(const CColorGradient& other);

    void Serialize(CArchive& archive) { SerializeKeys(archive); }
};
