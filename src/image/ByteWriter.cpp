/*
 * Serializes integers byte by byte through U8, which keeps only the low 8 bits of its argument;
 * little-endian writers compose from smaller widths, big-endian ones walk BigEndian's shifts.
 */
#include "image/ByteWriter.h"

#include <bit>

void CByteWriter::U16Le(std::uint32_t value) {
    U8(value);
    U8(value >> 8);
}

void CByteWriter::U32Le(std::uint32_t value) {
    U16Le(value);
    U16Le(value >> 16);
}

void CByteWriter::U64Le(std::uint64_t value) {
    U32Le(static_cast<std::uint32_t>(value));
    U32Le(static_cast<std::uint32_t>(value >> 32));
}

void CByteWriter::BigEndian(std::uint64_t value, int byteCount) {
    // Writes from the most significant byte down: byteCount 3 gives shifts 16, 8 and 0.
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8) {
        U8(static_cast<std::uint32_t>(value >> shift));
    }
}

void CByteWriter::U16Be(std::uint32_t value) {
    BigEndian(value, 2);
}
void CByteWriter::U24Be(std::uint32_t value) {
    BigEndian(value, 3);
}
void CByteWriter::U32Be(std::uint32_t value) {
    BigEndian(value, 4);
}
void CByteWriter::F64Be(double value) {
    // The double's bit pattern is written unchanged as a 64-bit integer.
    BigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void CByteWriter::Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void CByteWriter::Bytes(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}
