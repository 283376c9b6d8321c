#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Appends the fields of a file-format record to a byte array, little-endian (BMP, RIFF, SWF) or
// big-endian (FLV).
class CByteWriter {
public:
    explicit CByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void U16Le(std::uint32_t value);
    void U32Le(std::uint32_t value);
    void U64Le(std::uint64_t value);
    void U16Be(std::uint32_t value);
    void U24Be(std::uint32_t value);
    void U32Be(std::uint32_t value);
    void F64Be(double value);         // IEEE 754 double, most significant byte first
    void Text(std::string_view text); // the characters only, no terminator
    void Bytes(const std::uint8_t* data, std::size_t size);
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

private:
    void BigEndian(std::uint64_t value, int byteCount);

    std::vector<std::uint8_t>& bytes_;
};
