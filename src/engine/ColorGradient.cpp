/*
 * Evaluates, clears and copies a color gradient's keys, and marks the host modified on each
 * change.
 */
#include "engine/ColorGradient.h"

namespace {

// Blends one channel linearly and truncates: h 0 gives from, h 1 gives to, and h 0.25 between 0
// and 200 gives 50.
int Blend(float h, int from, int to) {
    return static_cast<int>((1.0f - h) * static_cast<float>(from) + h * static_cast<float>(to));
}

} // namespace

ColorRef CColorGradient::Evaluate(float t) const {
    const SKeyBracket bracket = FindBracket(keys_, t);
    // Without a next key the color is white; without a previous one it is the next key's color
    // unblended.
    if (bracket.next < 0) {
        return MakeColorRef(255, 255, 255);
    }
    const CColorKey& next = *keys_[bracket.next];
    if (bracket.previous < 0) {
        return next.Color();
    }
    const CColorKey& previous = *keys_[bracket.previous];
    const float h = bracket.h;
    return MakeColorRef(Blend(h, previous.Red(), next.Red()), Blend(h, previous.Green(), next.Green()),
                        Blend(h, previous.Blue(), next.Blue()));
}

ColorRef CColorGradient::ColorAt(int index) const {
    const CColorKey* key = KeyAt(index);
    // An index with no key gives 0.
    return key ? key->Color() : 0;
}

void CColorGradient::Clear() {
    keys_.clear();
    MarkModified(host_);
}

void CColorGradient::CopyFrom(const CColorGradient& other) {
    keys_.clear();
    for (const auto& key : other.keys_) {
        // The copies belong to this gradient's host, not the other's.
        keys_.push_back(
            std::make_unique<CColorKey>(host_, key->Time(), key->Red(), key->Green(), key->Blue()));
    }
    MarkModified(host_);
}
