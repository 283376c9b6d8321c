#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bounds-checked little-endian reading from a file held in memory. Reading past the end yields 0
// and sets the failed flag, so a parser can read a whole header and check once.
class CByteReader {
public:
    explicit CByteReader(const std::vector<std::uint8_t>& data) : data_(data) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    void Skip(std::size_t count);
    void Seek(std::size_t position);

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    bool Failed() const { return failed_; }
    const std::uint8_t* Here() const { return data_.data() + position_; }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t position_ = 0;
    bool failed_ = false;
};
