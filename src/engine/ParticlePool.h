#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/SpriteParticle.h"

// Storage of the sprite particles: blocks of particles that are handed out and taken back, so a
// running simulation allocates nothing per particle once the blocks cover its largest population.
class CParticlePool {
public:
    // A particle slot, its contents unspecified: the caller assigns a fresh particle to it.
    CSpriteParticle* Acquire();
    // Takes a particle back; it must have come from this pool.
    void Release(CSpriteParticle* particle);
    // Takes every particle back at once (the live list is being emptied).
    void ReleaseAll();
    // Slots handed out and not yet taken back.
    std::size_t InUse() const { return handedOut_ - free_.size(); }

private:
    static constexpr std::size_t kBlockSize = 4096;

    std::vector<std::unique_ptr<CSpriteParticle[]>> blocks_;
    std::vector<CSpriteParticle*> free_;
    // Slots ever handed out, counting from the first block.
    std::size_t handedOut_ = 0;
};
