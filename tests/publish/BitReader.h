/*
 * Unpacks bit fields most significant bit first from its own copy of a byte buffer, keeping one
 * read position that each Get advances.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads bit fields most significant bit first, for checking written bit streams.
class CBitReader {
public:
    explicit CBitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    CBitReader(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}

    std::uint32_t Get(int bitCount) {
        std::uint32_t value = 0;
        for (int i = 0; i < bitCount; ++i) {
            const std::size_t byte = position_ / 8;
            // Bits past the last byte read as zero, so reading beyond the end never fails; for
            // bytes {0xA0}, Get(3) yields binary 101 = 5.
            const int bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1 : 0;
            value = (value << 1) | static_cast<std::uint32_t>(bit);
            ++position_;
        }
        return value;
    }
    // A field of bitCount bits in two's complement.
    std::int32_t GetSigned(int bitCount) {
        const std::uint32_t value = Get(bitCount);
        // Shifting the field to the top and then arithmetically back copies its top bit upward: 4
        // bits 1110 become 0xE0000000, then -2.
        return static_cast<std::int32_t>(value << (32 - bitCount)) >> (32 - bitCount);
    }
    std::size_t Position() const { return position_; }
    std::size_t BitsLeft() const { return bytes_.size() * 8 - position_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
