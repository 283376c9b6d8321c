#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The program's one checksum: 64-bit FNV-1a. Golden tests, the simulation fingerprint and the
// benchmarks compare against values made with it, so its results must never change.
constexpr std::uint64_t kFnv1aStart = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnv1aPrime = 0x100000001B3ull;

// Continues hash over one byte, or over size bytes, so that several pieces hash as one.
constexpr std::uint64_t Fnv1a(std::uint64_t hash, std::uint8_t byte) {
    return (hash ^ byte) * kFnv1aPrime;
}

inline std::uint64_t Fnv1a(std::uint64_t hash, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = Fnv1a(hash, data[i]);
    }
    return hash;
}

inline std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    return Fnv1a(kFnv1aStart, bytes.data(), bytes.size());
}
