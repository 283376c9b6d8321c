/*
 * Replaces the global operator new and delete for the test program. Each block is taken from
 * malloc with a header holding its requested size and a trailing run of guard bytes. On release
 * the guard is checked, and a block with any changed byte adds one to an atomic counter that
 * OverrunBlockCount reads. The throwing forms raise bad_alloc when malloc fails; the nothrow forms
 * return null. Every delete form, sized or not, goes to the same release.
 */
#include "render/HeapGuard.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// In front of each block: its size, kept in a header that leaves the block aligned as operator new
// must. After it: kGuardBytes of kGuardByte.
constexpr std::size_t kHeaderBytes = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kGuardBytes = 256;
constexpr unsigned char kGuardByte = 0xA5;

// Atomic, so blocks freed on different threads are counted without a lost increment.
std::atomic<std::size_t> overruns{0};

void* GuardedAllocation(std::size_t size) noexcept {
    // Where the default new alignment is 16, a 10-byte request takes malloc(16 + 10 + 256). The
    // caller gets start + 16, the guard begins at start + 26, and the returned pointer keeps the
    // malloc block's alignment.
    auto* start = static_cast<unsigned char*>(std::malloc(kHeaderBytes + size + kGuardBytes));
    if (!start) {
        return nullptr;
    }
    std::memcpy(start, &size, sizeof size);
    std::memset(start + kHeaderBytes + size, kGuardByte, kGuardBytes);
    return start + kHeaderBytes;
}

void GuardedRelease(void* block) noexcept {
    // Deleting null does nothing, as operator delete requires.
    if (!block) {
        return;
    }
    // Steps back over the header to the pointer malloc returned, which is both where the size was
    // stored and what free needs.
    unsigned char* start = static_cast<unsigned char*>(block) - kHeaderBytes;
    std::size_t size = 0;
    std::memcpy(&size, start, sizeof size);
    const unsigned char* guard = start + kHeaderBytes + size;
    for (std::size_t i = 0; i < kGuardBytes; ++i) {
        if (guard[i] != kGuardByte) {
            overruns.fetch_add(1);
            // One changed byte is enough: each damaged block is counted once, however many guard
            // bytes were overwritten.
            break;
        }
    }
    std::free(start);
}

void* Allocate(std::size_t size) {
    void* block = GuardedAllocation(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

std::size_t OverrunBlockCount() {
    return overruns.load();
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return GuardedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return GuardedAllocation(size);
}
void operator delete(void* block) noexcept {
    GuardedRelease(block);
}
void operator delete[](void* block) noexcept {
    GuardedRelease(block);
}
void operator delete(void* block, std::size_t) noexcept {
    GuardedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    GuardedRelease(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    GuardedRelease(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    GuardedRelease(block);
}
