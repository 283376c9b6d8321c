#pragma once

#include <cstddef>

// Asks for every cache line of the size bytes at object, ahead of a walk reaching them: for walks
// over objects scattered in memory, where the processor does not guess where the next one lies.
inline void PrefetchObject(const void* object, std::size_t size) {
    constexpr std::size_t kCacheLine = 64;
    const auto* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kCacheLine) {
        __builtin_prefetch(bytes + offset);
    }
}
