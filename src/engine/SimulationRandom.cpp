/*
 * Keeps the generator state per thread, replaces it on seeding, and steps it once per draw.
 */
#include "engine/SimulationRandom.h"

#include <cstdint>

namespace {

thread_local std::uint32_t randomState = 1;

} // namespace

void SeedRandom(unsigned int seed) {
    randomState = seed;
}

int DrawRandom() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
