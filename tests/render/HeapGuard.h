#pragma once

#include <cstddef>

// The render tests' program allocates every operator new block with guard bytes after it and
// checks them when the block is freed. Libraries without instrumentation (libswscale's SIMD code)
// can write past a block unseen by AddressSanitizer and, in a normal build, unseen at all until
// the heap breaks somewhere else; this counts such writes where they happen.

// Blocks freed so far whose guard bytes were overwritten.
std::size_t OverrunBlockCount();
