#pragma once

// The one random generator of the particle engine. It follows the classic rand/srand pair
// (state = state * 214013 + 2531011 modulo 2^32, a draw is (state >> 16) & 0x7FFF), so reseeding it
// at fixed points makes every frame reproducible. The state is kept per thread.
void SeedRandom(unsigned int seed);

// The next number, 0..32767.
int DrawRandom();
