/*
 * Hands out particle slots, reusing released ones first, otherwise taking the next unused slot
 * from a chain of fixed-size blocks.
 */
#include "engine/ParticlePool.h"

CSpriteParticle* CParticlePool::Acquire() {
    if (!free_.empty()) {
        CSpriteParticle* particle = free_.back();
        free_.pop_back();
        return particle;
    }
    // For example, handedOut_ 4096 gives block 1, slot 0; a block is added only when the count
    // reaches past the last one.
    const std::size_t block = handedOut_ / kBlockSize;
    if (block == blocks_.size()) {
        blocks_.push_back(std::make_unique<CSpriteParticle[]>(kBlockSize));
    }
    return &blocks_[block][handedOut_++ % kBlockSize];
}

void CParticlePool::Release(CSpriteParticle* particle) {
    free_.push_back(particle);
}

void CParticlePool::ReleaseAll() {
    free_.clear();
    handedOut_ = 0;
}
