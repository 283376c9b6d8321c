#pragma once

#include <cstdint>

// The one random generator of the particle engine. It follows the classic rand/srand pair
// (state = state * 214013 + 2531011 modulo 2^32, a draw is (state >> 16) & 0x7FFF), so reseeding it
// at fixed points makes every frame reproducible. The state is kept per thread. Both operations
// are inline: the simulation draws several numbers per particle and frame.

namespace simulation_random {
inline thread_local std::uint32_t state = 1;
} // namespace simulation_random

inline void SeedRandom(unsigned int seed) {
    simulation_random::state = seed;
}

// The next number, 0..32767.
inline int DrawRandom() {
    simulation_random::state = simulation_random::state * 214013u + 2531011u;
    return static_cast<int>((simulation_random::state >> 16) & 0x7FFFu);
}
