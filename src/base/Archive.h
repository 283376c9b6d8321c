#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// A failure while reading a project archive: the data ended early or held something impossible.
// Offset is the byte position of the read that failed. Thrown only inside the reader of project
// records, whose edge (CEffectProject::ReadRecord) turns it into a result.
class CArchiveError : public std::runtime_error {
public:
    CArchiveError(std::size_t offset, const std::string& message)
        : std::runtime_error(message), offset_(offset) {}
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

// The sequential binary archive of project files: little-endian 32-bit integers and floats, and
// length-prefixed strings, without padding. One object either stores (appends to an in-memory
// buffer) or loads (reads from the bytes of a whole file). Every persistent class serialises itself
// through Transfer, which writes the field when storing and reads into it when loading, so that
// the reading and the writing code are one.
//
// Strings are written as the bytes of the std::string (UTF-8 here) behind a prefix of 1, 3 or 7
// bytes. Reading also accepts the wide form (marker 0xFF 0xFFFE, then a length in UTF-16 code
// units), which is converted to UTF-8. Nothing read from the data sizes an allocation before it is
// checked against the bytes that remain, and every read past the end raises CArchiveError.
class CArchive {
public:
    // Deepest nesting of node records accepted when loading.
    static constexpr int kMaxNesting = 8;

    CArchive();                                        // storing
    explicit CArchive(std::vector<std::uint8_t> data); // loading

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteFloat(float value);
    void WriteString(const std::string& text);

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadFloat();
    std::string ReadString();

    void Transfer(std::int32_t& value);
    void Transfer(std::uint32_t& value);
    void Transfer(float& value);
    void Transfer(bool& value); // an int32 holding 0 or 1
    void Transfer(std::string& text);
    template <typename E>
    requires std::is_enum_v<E>
    void Transfer(E& value) {
        auto raw = static_cast<std::int32_t>(value);
        Transfer(raw);
        value = static_cast<E>(raw);
    }

    // Counts one level of record nesting while it lives; loading refuses more than kMaxNesting.
    class CNestingGuard {
    public:
        explicit CNestingGuard(CArchive& archive);
        ~CNestingGuard() { --archive_.depth_; }
        CNestingGuard(const CNestingGuard&) = delete;
        CNestingGuard& operator=(const CNestingGuard&) = delete;

    private:
        CArchive& archive_;
    };

    // Bytes written so far, or the read position.
    std::size_t Offset() const { return storing_ ? bytes_.size() : position_; }
    std::size_t Size() const { return bytes_.size(); }
    // Bytes not yet read when loading.
    std::size_t Remaining() const { return bytes_.size() - position_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void WriteRaw(const void* data, std::size_t count);
    void WriteLengthPrefix(std::size_t length);
    const std::uint8_t* Take(std::size_t count, const char* what);
    std::size_t ReadLength(bool& wide);

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    int depth_ = 0;
    bool storing_;
};
