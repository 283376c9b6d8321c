#pragma once

#include <cstdint>
#include <vector>

// Appends bit fields to a byte array, most significant bit first. Whole bytes go to the array as
// soon as they are complete; Align() completes the last byte with zero bits.
class CSwfBitWriter {
public:
    explicit CSwfBitWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Writes the low bitCount bits of value (bitCount 0..32); negative numbers thus come out in
    // two's complement.
    void Put(std::uint32_t value, int bitCount) {
        pending_ = (pending_ << bitCount) | (value & LowMask(bitCount));
        pendingBits_ += bitCount;
        if (pendingBits_ >= 32) {
            FlushWholeBytes();
        }
    }
    void PutBit(bool bit) { Put(bit ? 1u : 0u, 1); }
    // Writes zero bits up to the next byte boundary.
    void Align();
    // Bits written since construction, the unfinished byte included.
    std::uint64_t BitCount() const { return bytes_.size() * 8u + static_cast<unsigned>(pendingBits_); }

private:
    static std::uint64_t LowMask(int bitCount) { return (std::uint64_t{1} << bitCount) - 1; }
    void FlushWholeBytes();

    std::vector<std::uint8_t>& bytes_;
    std::uint64_t pending_ = 0; // the last pendingBits_ bits are not yet in bytes_
    int pendingBits_ = 0;
};
