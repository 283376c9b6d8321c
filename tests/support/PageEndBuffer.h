#pragma once

#include <cstddef>
#include <cstdint>

// Bytes that end exactly where an inaccessible page begins, so that reading one byte past them
// faults: catches over-reads by code that AddressSanitizer does not instrument (libswscale).
class CPageEndBuffer {
public:
    explicit CPageEndBuffer(std::size_t size);
    ~CPageEndBuffer();
    CPageEndBuffer(const CPageEndBuffer&) = delete;
    CPageEndBuffer& operator=(const CPageEndBuffer&) = delete;

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
