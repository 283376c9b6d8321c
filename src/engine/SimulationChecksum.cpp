/*
 * Walks the live list and feeds the raw float bytes of each alive object into one running hash
 * held by CFnv1a, then prints the 64-bit value as text.
 */
#include "engine/SimulationChecksum.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/Checksum.h"
#include "engine/SpriteParticle.h"

namespace {

class CFnv1a {
public:
    void Add(std::uint8_t byte) { hash_ = Fnv1a(hash_, byte); }
    // The float's bytes, least significant first, whatever the machine.
    void Add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            Add(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    // Every checksum starts from the same value, so an empty or all-dead list still gives one
    // fixed text.
    std::uint64_t hash_ = kFnv1aStart;
};

} // namespace

std::string SimulationChecksum(const std::vector<CParticle*>& liveObjects) {
    CFnv1a hash;
    for (const CParticle* object : liveObjects) {
        // Objects past their life wait in the list for the next walk; they are not drawn.
        if (!object->IsAlive()) {
            continue;
        }
        for (float value : {object->X(), object->Y(), object->Width(), object->Height(), object->Angle()}) {
            hash.Add(value);
        }
        // An object whose AsSprite gives null adds only its five geometry floats (20 bytes); a
        // sprite adds nine (36 bytes).
        if (const CSpriteParticle* sprite = object->AsSprite()) {
            for (float value : {sprite->Red(), sprite->Green(), sprite->Blue(), sprite->Alpha()}) {
                hash.Add(value);
            }
        }
    }
    // Sixteen digits plus the terminator; the zero padding keeps the length fixed, so a value of
    // 0x1f prints as 000000000000001f.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.Value()));
    return text;
}
