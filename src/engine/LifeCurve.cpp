/*
 * Evaluates and copies the age curves made of CLifeKey entries.
 */
#include "engine/LifeCurve.h"

float CLifeCurve::Evaluate(float t) const {
    const SKeyBracket bracket = FindBracket(keys_, t);
    // Only an empty curve leaves next negative.
    if (bracket.next < 0) {
        return 0.0f;
    }
    const float next = keys_[bracket.next]->Value();
    // A t at or before the first key, or past the last one, takes that key's value.
    if (bracket.previous < 0) {
        return next;
    }
    // Keys (0, 0) and (1, 2) at t = 0.25 give h = 0.25 and a result of 0.5.
    return (1.0f - bracket.h) * keys_[bracket.previous]->Value() + bracket.h * next;
}

float CLifeCurve::ValueAt(int index) const {
    const CLifeKey* key = KeyAt(index);
    return key ? key->Value() : 0.0f;
}

void CLifeCurve::CopyFrom(const CLifeCurve& other) {
    keys_.clear();
    for (const auto& key : other.keys_) {
        keys_.push_back(std::make_unique<CLifeKey>(host_, key->Time(), key->Value()));
    }
    MarkModified(host_);
}
