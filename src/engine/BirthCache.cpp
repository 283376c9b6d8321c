/*
 * Allocates, frees and looks up the per-frame birth entries; any index outside the array gives
 * null or false.
 */
#include "engine/BirthCache.h"

void CBirthCache::Allocate(int frameCount) {
    frames_.clear();
    // Frees the old storage, so a smaller allocation does not keep it; a count of zero or less
    // leaves the array empty.
    frames_.shrink_to_fit();
    if (frameCount > 0) {
        frames_.resize(static_cast<std::size_t>(frameCount));
    }
}

void CBirthCache::Clear() {
    frames_.clear();
    frames_.shrink_to_fit();
}

SFrameBirths* CBirthCache::Frame(int index) {
    return index >= 0 && index < FrameCount() ? &frames_[static_cast<std::size_t>(index)] : nullptr;
}

bool CBirthCache::IsCached(int index) const {
    return index >= 0 && index < FrameCount() && frames_[static_cast<std::size_t>(index)].cached;
}
