/*
 * Reads little-endian values from a byte array; failure is sticky and every read past the end
 * returns 0.
 */
#include "image/ByteReader.h"

std::uint8_t CByteReader::U8() {
    if (position_ >= data_.size()) {
        failed_ = true;
        return 0;
    }
    return data_[position_++];
}

std::uint16_t CByteReader::U16() {
    // The low byte is read in its own statement so that it is read first.
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t CByteReader::U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

void CByteReader::Skip(std::size_t count) {
    if (count > Remaining()) {
        failed_ = true;
        // On failure the position moves to the end, so all later reads fail too.
        position_ = data_.size();
        return;
    }
    position_ += count;
}

void CByteReader::Seek(std::size_t position) {
    if (position > data_.size()) {
        failed_ = true;
        position_ = data_.size();
        return;
    }
    position_ = position;
}
