#include "support/PageEndBuffer.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

CPageEndBuffer::CPageEndBuffer(std::size_t size) : size_(size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (size + page - 1) / page;
    mappingSize_ = (dataPages + 1) * page;
    mapping_ = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        throw std::runtime_error("no memory for a page-end buffer");
    }
    auto* guardPage = static_cast<std::uint8_t*>(mapping_) + dataPages * page;
    mprotect(guardPage, page, PROT_NONE);
    data_ = guardPage - size;
}

CPageEndBuffer::~CPageEndBuffer() {
    munmap(mapping_, mappingSize_);
}
