/*
 * Implements the reader's byte and bit-field reads over a borrowed buffer. Byte reads and Skip
 * first drop any partly read byte, while bit reads pull one byte at a time into bitBuffer_ and
 * take its bits from the top. Any read past the end sets failed_ and yields 0.
 */
#include "swf/SwfBitReader.h"

std::uint8_t CSwfBitReader::U8() {
    Align();
    if (position_ >= size_) {
        failed_ = true;
        return 0;
    }
    return data_[position_++];
}

std::uint16_t CSwfBitReader::U16() {
    const std::uint16_t low = U8();
    // The first byte read is the low one.
    return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t CSwfBitReader::U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

std::uint32_t CSwfBitReader::UBits(int count) {
    std::uint32_t value = 0;
    // Bits past the 32nd are never consumed.
    for (int i = 0; i < count && i < 32; ++i) {
        if (bitCount_ == 0) {
            if (position_ >= size_) {
                failed_ = true;
                return 0;
            }
            bitBuffer_ = data_[position_++];
            bitCount_ = 8;
        }
        --bitCount_;
        value = (value << 1) | ((bitBuffer_ >> bitCount_) & 1u);
    }
    return value;
}

std::int32_t CSwfBitReader::SBits(int count) {
    if (count <= 0) {
        return 0;
    }
    const std::uint32_t value = UBits(count);
    if (count >= 32) {
        return static_cast<std::int32_t>(value);
    }
    // Example: SBits(4) over the bits 1110 reads 14; flipping the sign bit 8 gives 6, and 6 - 8 =
    // -2.
    const std::uint32_t sign = 1u << (count - 1);
    return static_cast<std::int32_t>((value ^ sign)) - static_cast<std::int32_t>(sign);
}

void CSwfBitReader::Skip(std::size_t count) {
    Align();
    if (count > Remaining()) {
        failed_ = true;
        // On an overrun the position moves to the end, so later reads fail as well.
        position_ = size_;
        return;
    }
    position_ += count;
}
