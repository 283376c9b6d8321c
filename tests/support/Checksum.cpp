#include "support/Checksum.h"

std::uint64_t Fnv1a(std::uint64_t hash, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x100000001B3ull;
    }
    return hash;
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    return Fnv1a(kFnv1aStart, bytes.data(), bytes.size());
}
