#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/Archive.h"

class CEffectHost;

// Operations shared by the three keyframed curve kinds, whose keys are owned and kept in ascending
// time order.

// The keys around t: next is the first key whose time is at or after t (the last key when there is
// none), previous the key in front of it when next was found that way. h is the interpolation
// factor between the two when both exist.
struct SKeyBracket {
    int previous = -1;
    int next = -1;
    float h = 0.0f;
};

template <typename Key> SKeyBracket FindBracket(const std::vector<std::unique_ptr<Key>>& keys, float t) {
    SKeyBracket bracket;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]->Time() >= t) {
            bracket.next = static_cast<int>(i);
            bracket.previous = static_cast<int>(i) - 1;
            break;
        }
    }
    if (bracket.next < 0) {
        bracket.next = static_cast<int>(keys.size()) - 1;
        return bracket;
    }
    if (bracket.previous >= 0) {
        const float from = keys[bracket.previous]->Time();
        bracket.h = (t - from) / (keys[bracket.next]->Time() - from);
    }
    return bracket;
}

// Inserts in front of the first key with a strictly greater time, so a key of equal time goes
// behind the existing one.
template <typename Key> Key* InsertByTime(std::vector<std::unique_ptr<Key>>& keys, std::unique_ptr<Key> key) {
    auto at = keys.begin();
    while (at != keys.end() && !((*at)->Time() > key->Time())) {
        ++at;
    }
    return keys.insert(at, std::move(key))->get();
}

// Key count followed by the keys. Loading replaces the keys by the stored ones in file order,
// without merging; the count is never used to reserve memory, so a false count runs into the end
// of the data.
template <typename Key>
void SerializeKeyList(CArchive& archive, std::vector<std::unique_ptr<Key>>& keys, CEffectHost* host) {
    auto count = static_cast<std::int32_t>(keys.size());
    archive.Transfer(count); // keyCount
    if (archive.IsStoring()) {
        for (auto& key : keys) {
            key->Serialize(archive);
        }
        return;
    }
    keys.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        auto key = std::make_unique<Key>(host);
        key->Serialize(archive);
        keys.push_back(std::move(key));
    }
}
