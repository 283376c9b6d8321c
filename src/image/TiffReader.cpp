/*
 * Reads the pages of a TIFF from a caller's byte vector through libtiff's client procedures. The
 * constructor swallows libtiff's messages and caps any single allocation. It then counts the pages
 * and checks the first page's size, closing the handle on any failure so IsOpen reports it.
 * ReadPage selects a page, checks its size and whether libtiff can decode it, and turns the RGBA
 * raster into RGB bytes. The procedures in TiffMemoryFile read, seek and map over data_, sharing
 * only the reader's position_.
 */
#include "image/TiffReader.h"

#include <algorithm>
#include <cstring>

#include <tiffio.h>

#include "image/PictureLimits.h"

namespace {

// Files that declare more pages than this are refused.
constexpr int kMaxPages = 65535;
constexpr tmsize_t kMaxSingleAllocation = static_cast<tmsize_t>(kMaxPictureBytes);

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

} // namespace

// libtiff's client procedures over the bytes held by the reader.
struct TiffMemoryFile {
    static CTiffReader& Of(thandle_t handle) { return *static_cast<CTiffReader*>(handle); }

    // Copies at most what remains after position_: with 100 bytes, position 90 and a request for
    // 20, it copies 10 and returns 10. A position at or past the end gives 0.
    static tmsize_t Read(thandle_t handle, void* target, tmsize_t size) {
        CTiffReader& reader = Of(handle);
        const std::uint64_t available =
            reader.data_.size() - std::min<std::uint64_t>(reader.position_, reader.data_.size());
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(available, static_cast<std::uint64_t>(size)));
        if (count > 0) {
            std::memcpy(target, reader.data_.data() + reader.position_, count);
        }
        reader.position_ += count;
        return static_cast<tmsize_t>(count);
    }
    // Writing is refused by reporting no bytes written.
    static tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
    // The new position is not bounded; reads from beyond the end return 0 bytes.
    static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
        CTiffReader& reader = Of(handle);
        const std::uint64_t base = whence == SEEK_CUR   ? reader.position_
                                   : whence == SEEK_END ? reader.data_.size()
                                                        : 0;
        reader.position_ = base + offset;
        return reader.position_;
    }
    // Nothing to release: the bytes belong to the caller.
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return Of(handle).data_.size(); }
    // Mapped, libtiff reads every valid file: unmapped it refuses some uncompressed tiled ones.
    static int Map(thandle_t handle, tdata_t* base, toff_t* size) {
        CTiffReader& reader = Of(handle);
        // Opened for reading only, so libtiff never writes through the pointer.
        *base = const_cast<std::uint8_t*>(reader.data_.data());
        *size = reader.data_.size();
        return 1;
    }
    static void Unmap(thandle_t, tdata_t, toff_t) {}
};

CTiffReader::CTiffReader(const std::vector<std::uint8_t>& data) : data_(data) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    tiff_ = TIFFClientOpenExt("memory", "r", this, TiffMemoryFile::Read, TiffMemoryFile::Write,
                              TiffMemoryFile::Seek, TiffMemoryFile::Close, TiffMemoryFile::Size,
                              TiffMemoryFile::Map, TiffMemoryFile::Unmap, options);
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) {
        return;
    }
    const tdir_t pages = TIFFNumberOfDirectories(tiff_);
    // Directory 0 is made current because PageSize reads the size tags of the current directory,
    // which fills width_ and height_ with the first page's size.
    if (pages < 1 || pages > kMaxPages || !TIFFSetDirectory(tiff_, 0) || !PageSize(width_, height_)) {
        TIFFClose(tiff_);
        tiff_ = nullptr;
        return;
    }
    pageCount_ = static_cast<int>(pages);
}

CTiffReader::~CTiffReader() {
    if (tiff_ != nullptr) {
        TIFFClose(tiff_);
    }
}

// A missing width or length tag leaves 0 and records nothing. A size refused as too large is kept
// in refusedWidth_ and refusedHeight_ so the caller can report it.
bool CTiffReader::PageSize(int& width, int& height) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &h) ||
        !IsAcceptedPictureSize(w, h, 1)) {
        if (w > 0 && h > 0) {
            refusedWidth_ = w;
            refusedHeight_ = h;
        }
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool CTiffReader::ReadPage(int page, std::vector<std::uint8_t>& rgb, int& width, int& height) {
    char message[1024];
    // Selecting the page must come before PageSize and TIFFRGBAImageOK, since both look at the
    // current directory.
    if (tiff_ == nullptr || page < 0 || page >= pageCount_ ||
        !TIFFSetDirectory(tiff_, static_cast<tdir_t>(page)) || !PageSize(width, height) ||
        !TIFFRGBAImageOK(tiff_, message)) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One packed 32-bit RGBA value per pixel, filled by libtiff.
    std::vector<std::uint32_t> raster(pixels);
    // Asks for the top row first; the last argument makes libtiff stop at the first error.
    if (!TIFFReadRGBAImageOriented(tiff_, static_cast<std::uint32_t>(width),
                                   static_cast<std::uint32_t>(height), raster.data(), ORIENTATION_TOPLEFT,
                                   1)) {
        return false;
    }
    rgb.resize(pixels * 3);
    // Only R, G and B are taken from each packed value; alpha is dropped.
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(TIFFGetR(raster[i]));
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(TIFFGetG(raster[i]));
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(TIFFGetB(raster[i]));
    }
    return true;
}
