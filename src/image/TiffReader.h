#pragma once

#include <cstdint>
#include <vector>

typedef struct tiff TIFF;

// Reads the pages of a TIFF held in memory (the data must outlive the reader). libtiff's messages
// are swallowed; every failure shows as a false result.
class CTiffReader {
public:
    explicit CTiffReader(const std::vector<std::uint8_t>& data);
    ~CTiffReader();
    CTiffReader(const CTiffReader&) = delete;
    CTiffReader& operator=(const CTiffReader&) = delete;

    bool IsOpen() const { return tiff_ != nullptr; }
    int PageCount() const { return pageCount_; }
    // Size of the first page.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The size of a page refused because it is larger than a picture may be; 0 when none was.
    std::int64_t RefusedWidth() const { return refusedWidth_; }
    std::int64_t RefusedHeight() const { return refusedHeight_; }
    // Decodes one page into R, G, B bytes, top row first.
    bool ReadPage(int page, std::vector<std::uint8_t>& rgb, int& width, int& height);

private:
    bool PageSize(int& width, int& height);

    const std::vector<std::uint8_t>& data_;
    std::uint64_t position_ = 0;
    TIFF* tiff_ = nullptr;
    int pageCount_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::int64_t refusedWidth_ = 0;
    std::int64_t refusedHeight_ = 0;

    friend struct TiffMemoryFile;
};
