/*
 * Implements the byte-level reads and writes behind CArchive's Transfer calls. Values go out
 * little-endian through WriteRaw into the growing buffer, and come back through Take, which checks
 * the remaining bytes and advances the read position. Strings carry a 1-, 3- or 7-byte length
 * prefix written by WriteLengthPrefix and parsed by ReadLength, which also accepts a wide marker
 * that makes ReadString convert UTF-16 text to UTF-8. Every shortfall or malformed prefix raises
 * CArchiveError with the offset of the failing read.
 */
#include "base/Archive.h"

#include <cstring>
#include <limits>

namespace {

// A first byte below 0xFF is the whole length; 0xFF means a 16-bit length follows, in which 0xFFFE
// is the wide-string marker and 0xFFFF announces a 32-bit length.
constexpr std::uint8_t kLongLengthMarker = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kHugeLengthMarker = 0xFFFF;

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t LittleEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// UTF-16LE code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::uint8_t* units, std::size_t count) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = LittleEndian16(units + 2 * i);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate followed by a low one makes one code point; for example D83D then DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four UTF-8 bytes.
        if (high && i + 1 < count) {
            const std::uint32_t next = LittleEndian16(units + 2 * (i + 1));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone low surrogate, or a high one not followed by a low one (including a high one in
        // the last unit), becomes U+FFFD.
        AppendUtf8(out, (high || low) ? kReplacement : unit);
    }
    return out;
}

} // namespace

CArchive::CArchive() : storing_(true) {
}

CArchive::CArchive(std::vector<std::uint8_t> data) : bytes_(std::move(data)), storing_(false) {
}

CArchive::CNestingGuard::CNestingGuard(CArchive& archive) : archive_(archive) {
    ++archive_.depth_;
    // Only loading is limited; the count is undone before throwing because the destructor does not
    // run when a constructor throws.
    if (archive_.IsLoading() && archive_.depth_ > kMaxNesting) {
        --archive_.depth_;
        throw CArchiveError(archive_.position_, "records nested deeper than " + std::to_string(kMaxNesting));
    }
}

void CArchive::WriteRaw(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

void CArchive::WriteUInt32(std::uint32_t value) {
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value >> 16),
                                static_cast<std::uint8_t>(value >> 24)};
    WriteRaw(le, sizeof le);
}

void CArchive::WriteInt32(std::int32_t value) {
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void CArchive::WriteFloat(float value) {
    std::uint32_t bits;
    // The float's bits are copied unchanged, so NaN payloads and signed zeros survive a round
    // trip.
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void CArchive::WriteLengthPrefix(std::size_t length) {
    // Example: 200 fits one byte; 300 gives FF 2C 01; 0xFFFE itself is not written in 16 bits,
    // since that value is the wide marker, so it takes FF FF FF and four length bytes.
    if (length < kLongLengthMarker) {
        bytes_.push_back(static_cast<std::uint8_t>(length)); // short length
        return;
    }
    bytes_.push_back(kLongLengthMarker);
    if (length < kWideMarker) {
        const std::uint8_t le[2] = {static_cast<std::uint8_t>(length),
                                    static_cast<std::uint8_t>(length >> 8)};
        WriteRaw(le, sizeof le); // 16-bit length
        return;
    }
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        throw CArchiveError(bytes_.size(), "string too long to store");
    }
    const std::uint8_t huge[2] = {static_cast<std::uint8_t>(kHugeLengthMarker),
                                  static_cast<std::uint8_t>(kHugeLengthMarker >> 8)};
    WriteRaw(huge, sizeof huge);                     // 32-bit length follows
    WriteUInt32(static_cast<std::uint32_t>(length)); // 32-bit length
}

void CArchive::WriteString(const std::string& text) {
    WriteLengthPrefix(text.size());
    WriteRaw(text.data(), text.size());
}

const std::uint8_t* CArchive::Take(std::size_t count, const char* what) {
    // Comparing with Remaining rather than adding to position_ keeps a huge count from wrapping
    // around.
    if (count > Remaining()) {
        throw CArchiveError(position_, std::string("unexpected end of data reading ") + what);
    }
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += count;
    return p;
}

std::int32_t CArchive::ReadInt32() {
    return static_cast<std::int32_t>(ReadUInt32());
}

std::uint32_t CArchive::ReadUInt32() {
    return LittleEndian32(Take(4, "a 32-bit value"));
}

float CArchive::ReadFloat() {
    const std::uint32_t bits = ReadUInt32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::size_t CArchive::ReadLength(bool& wide) {
    const std::uint8_t first = *Take(1, "a string length");
    if (first < kLongLengthMarker) {
        return first;
    }
    const std::uint16_t middle = LittleEndian16(Take(2, "a string length"));
    if (middle == kWideMarker) {
        // A second wide marker in one prefix is refused; the offset points back at the 0xFF that
        // began it.
        if (wide) {
            throw CArchiveError(position_ - 3, "malformed string length");
        }
        wide = true;
        // The length after the marker is read the same way and counts UTF-16 units.
        return ReadLength(wide);
    }
    if (middle < kWideMarker) {
        return middle;
    }
    return LittleEndian32(Take(4, "a string length"));
}

std::string CArchive::ReadString() {
    const std::size_t start = position_;
    bool wide = false;
    const std::size_t length = ReadLength(wide);
    const std::size_t unitSize = wide ? 2 : 1;
    // Dividing the remaining bytes instead of multiplying the length keeps a 32-bit length near
    // its maximum from overflowing before the check, and checking before Take lets the error
    // report where the string began.
    if (length > Remaining() / unitSize) {
        throw CArchiveError(start, "string of " + std::to_string(length * unitSize) +
                                       " bytes runs past the end of data");
    }
    const std::uint8_t* text = Take(length * unitSize, "a string");
    return wide ? Utf16ToUtf8(text, length) : std::string(reinterpret_cast<const char*>(text), length);
}

void CArchive::Transfer(std::int32_t& value) {
    if (storing_) {
        WriteInt32(value);
    } else {
        value = ReadInt32();
    }
}

void CArchive::Transfer(std::uint32_t& value) {
    if (storing_) {
        WriteUInt32(value);
    } else {
        value = ReadUInt32();
    }
}

void CArchive::Transfer(float& value) {
    if (storing_) {
        WriteFloat(value);
    } else {
        value = ReadFloat();
    }
}

void CArchive::Transfer(bool& value) {
    if (storing_) {
        WriteInt32(value ? 1 : 0);
    } else {
        // Any nonzero value loads as true.
        value = ReadInt32() != 0;
    }
}

void CArchive::Transfer(std::string& text) {
    if (storing_) {
        WriteString(text);
    } else {
        text = ReadString();
    }
}
