#include "image/PngReader.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

#include "image/PictureLimits.h"

namespace {

// Deflate cannot expand data by more than about 1032 times.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// The largest chunk that is held in memory (a palette, a transparency table, an ICC profile).
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
// Ancillary chunks that are kept at most (sPLT and unknown ones).
constexpr png_uint_32 kMaxAncillaryChunks = 64;
// Neither side can be longer than the pixel limit allows.
constexpr png_uint_32 kMaxSide = static_cast<png_uint_32>(kMaxPicturePixels);

struct MemorySource {
    const std::vector<std::uint8_t>* data;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->data->size() - source->position) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(target, source->data->data() + source->position, length);
    source->position += length;
}

void WarnQuietly(png_structp, png_const_charp) {
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Text and other chunks the program never uses are skipped unread, so a chunk that claims gigabytes
// is not allocated; the chunks that are read may not claim more than a picture could need.
void LimitChunks(png_structp png) {
    static const png_byte kTextChunks[] = {'t', 'E',  'X', 't', '\0', 'z', 'T', 'X',
                                           't', '\0', 'i', 'T', 'X',  't', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    png_set_user_limits(png, kMaxSide, kMaxSide);
}

void RequestRgb8(png_structp png, png_infop info) {
    png_set_expand(png); // palette and low-depth grey to 8 bits, transparency chunk to alpha
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    const png_byte colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Runs with the error trap armed; no locals with destructors between setjmp and libpng calls.
bool Decode(png_structp png, png_infop info, std::size_t fileSize, std::vector<std::uint8_t>& rgb,
            std::vector<png_bytep>& rows, SDecodedPicture& out) {
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::uint64_t storedBytes = static_cast<std::uint64_t>(height) * (1 + png_get_rowbytes(png, info));
    if (!AcceptDeclaredSize(width, height, out) || storedBytes > kMaxInflateRatio * fileSize) {
        return false; // a size the compressed data could not fill
    }
    RequestRgb8(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 3) {
        return false;
    }
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool ReadPng(const std::vector<std::uint8_t>& data, SDecodedPicture& out) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    std::vector<png_bytep> rows;
    MemorySource source{&data, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, WarnQuietly);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    LimitChunks(png);
    const bool decoded = Decode(png, info, data.size(), rgb, rows, out);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.frames.assign(1, std::move(rgb));
    out.delays.clear();
    return true;
}
