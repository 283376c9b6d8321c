#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bounds-checked reading of a movie's fields: little-endian bytes and bit fields stored most
// significant bit first. Reading past the end yields 0 and sets the failed flag, so a tag can be
// read whole and checked once.
class CSwfBitReader {
public:
    CSwfBitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit CSwfBitReader(const std::vector<std::uint8_t>& bytes)
        : CSwfBitReader(bytes.data(), bytes.size()) {}
    // The reader keeps a pointer to the bytes: they must outlive it.
    explicit CSwfBitReader(std::vector<std::uint8_t>&&) = delete;

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    // Unsigned and signed bit fields of up to 32 bits.
    std::uint32_t UBits(int count);
    std::int32_t SBits(int count);
    // A signed 16.16 fixed-point bit field.
    double FixedBits(int count) { return SBits(count) / 65536.0; }
    // Continues at the next whole byte.
    void Align() { bitCount_ = 0; }
    void Skip(std::size_t count);

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    // Bits not read yet, those of a partly read byte included.
    std::size_t BitsLeft() const { return Remaining() * 8 + static_cast<std::size_t>(bitCount_); }
    bool Failed() const { return failed_; }
    const std::uint8_t* Here() const { return data_ + position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::uint8_t bitBuffer_ = 0;
    int bitCount_ = 0; // bits of bitBuffer_ not yet read
    bool failed_ = false;
};
