/*
 * Appends integers, doubles, text and raw bytes to a growing byte buffer in little- or big-endian
 * order. Wider writes are built from U8 calls on the value shifted right, so each call's low byte
 * is the next byte out.
 */
#include "publish/StreamBytes.h"

#include <bit>

void CStreamBytes::U16Le(std::uint32_t value) {
    // The low byte goes first: U32Le(0x12345678) gives 78 56 34 12.
    U8(value);
    U8(value >> 8);
}

void CStreamBytes::U32Le(std::uint32_t value) {
    U16Le(value);
    U16Le(value >> 16);
}

void CStreamBytes::BigEndian(std::uint64_t value, int byteCount) {
    // The shifts run from the top byte down: BigEndian(0x0A0B0C, 3) uses shifts 16, 8, 0 and
    // writes 0A 0B 0C.
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8) {
        U8(static_cast<std::uint32_t>(value >> shift));
    }
}

void CStreamBytes::U16Be(std::uint32_t value) {
    BigEndian(value, 2);
}
void CStreamBytes::U24Be(std::uint32_t value) {
    BigEndian(value, 3);
}
void CStreamBytes::U32Be(std::uint32_t value) {
    BigEndian(value, 4);
}
void CStreamBytes::F64Be(double value) {
    // Writes the double's IEEE 754 bit pattern, sign and exponent first, so 1.0 gives 3F F0 00 00
    // 00 00 00 00.
    BigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void CStreamBytes::Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void CStreamBytes::Bytes(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}
