#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 64-bit FNV-1a hash that golden tests compare output against: small, stable and enough to
// tell any changed byte.
constexpr std::uint64_t kFnv1aStart = 0xCBF29CE484222325ull;

// Continues hash over size bytes, so that several pieces hash as one.
std::uint64_t Fnv1a(std::uint64_t hash, const std::uint8_t* data, std::size_t size);
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes);
