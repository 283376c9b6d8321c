#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/KeyList.h"
#include "engine/ModifiedFlag.h"

class CEffectHost;

// The key list of the curves over a particle's normalised age (opacity and color), which the
// fine-tune editors change by index. Keys closer than kMergeDistance replace each other.
template <typename Key> class TAgeKeyList {
public:
    static constexpr float kMergeDistance = 0.03f;

    explicit TAgeKeyList(CEffectHost* host) : host_(host) {}

    // Takes the key: removes every key closer than kMergeDistance, inserts the new one behind the
    // keys of equal or smaller time and flags the project.
    Key* AddKey(std::unique_ptr<Key> key) {
        std::erase_if(keys_, [&](const std::unique_ptr<Key>& existing) {
            return std::fabs(existing->Time() - key->Time()) < kMergeDistance;
        });
        Key* added = InsertByTime(keys_, std::move(key));
        MarkModified(host_);
        return added;
    }

    int KeyCount() const { return static_cast<int>(keys_.size()); }
    Key* KeyAt(int index) const { return index >= 0 && index < KeyCount() ? keys_[index].get() : nullptr; }
    int IndexOf(const Key* key) const {
        for (int i = 0; i < KeyCount(); ++i) {
            if (keys_[i].get() == key) {
                return i;
            }
        }
        return -1;
    }

    // Takes the key out, sets its (clamped) time and adds it again; null for a bad index.
    Key* MoveKey(int index, float newTime) {
        if (!KeyAt(index)) {
            return nullptr;
        }
        std::unique_ptr<Key> key = std::move(keys_[index]);
        keys_.erase(keys_.begin() + index);
        key->SetTime(newTime);
        return AddKey(std::move(key));
    }

    void RemoveKey(const Key* key) {
        const int index = IndexOf(key);
        if (index < 0) {
            return;
        }
        keys_.erase(keys_.begin() + index);
        MarkModified(host_);
    }

protected:
    void SerializeKeys(CArchive& archive) {
        std::int32_t version = 1;
        archive.Transfer(version); // curve version, not tested
        SerializeKeyList(archive, keys_, host_);
    }

    std::vector<std::unique_ptr<Key>> keys_;
    CEffectHost* host_;
};

// Keeps a key time within the normalised age 0..1.
inline float ClampToAge(float time) {
    if (time < 0.0f) {
        return 0.0f;
    }
    return time > 1.0f ? 1.0f : time;
}
