/*
 * Appends texture entries with frame counts, hands each the running total as first index, and
 * finds one by summing counts.
 */
#include "engine/TextureRegistry.h"

#include "base/Paths.h"

void CTextureRegistry::Clear() {
    names_.clear();
    count_ = 0;
}

int CTextureRegistry::Register(const std::string& name, int frameCount) {
    const int first = count_;
    names_.emplace_back(name, frameCount);
    count_ += frameCount;
    return first;
}

int CTextureRegistry::Find(const std::string& name) const {
    int first = 0;
    // With duplicate names the earliest entry wins; after A with 3 frames, B starts at index 3.
    for (const auto& [registered, frameCount] : names_) {
        if (EqualsNoCase(registered, name)) {
            return first;
        }
        first += frameCount;
    }
    return -1;
}
