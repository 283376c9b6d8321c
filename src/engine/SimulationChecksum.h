#pragma once

#include <string>
#include <vector>

class CParticle;

// A fingerprint of the live simulation: FNV-1a (64 bits) over the exact float bytes of every live
// object that is alive, in list order (position, width, height and angle; for particles also red, green, blue
// and opacity), as 16 lower-case hexadecimal digits. Two runs that agree bit for bit print the same.
std::string SimulationChecksum(const std::vector<CParticle*>& liveObjects);
