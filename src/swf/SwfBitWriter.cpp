/*
 * Moves completed bytes from the 64-bit pending_ accumulator into the array, high bits first. Put
 * flushes once 32 bits are pending, so pending_ never holds more than 63 bits.
 */
#include "swf/SwfBitWriter.h"

void CSwfBitWriter::FlushWholeBytes() {
    const int whole = pendingBits_ / 8;
    pendingBits_ -= 8 * whole;
    // Example: with 37 bits pending, 4 bytes are written and the low 5 bits stay pending.
    const std::uint64_t completed = pending_ >> pendingBits_;
    const std::size_t size = bytes_.size();
    bytes_.resize(size + static_cast<std::size_t>(whole));
    for (int i = 0; i < whole; ++i) {
        bytes_[size + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(completed >> (8 * (whole - 1 - i)));
    }
    pending_ &= LowMask(pendingBits_);
}

void CSwfBitWriter::Align() {
    if (pendingBits_ % 8 != 0) {
        Put(0, 8 - pendingBits_ % 8);
    }
    FlushWholeBytes();
}
