#pragma once

#include <cstdint>

// When the effects emit over the movie; stored as a 32-bit integer, and a value read from a file
// is kept as it is, known or not.
enum class EffectMode : std::int32_t { Intro = 0, Ending = 1, IntroEnding = 2, Looping = 3 };
