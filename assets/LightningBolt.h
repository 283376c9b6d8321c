#pragma once

#include "GreyCanvas.h"

#include <cstdint>

// A jagged, glowing lightning bolt from near the top to near the bottom of a square picture,
// with a couple of forks; each seed gives a different path.
CGreyCanvas PaintLightningBolt(std::uint32_t seed);
