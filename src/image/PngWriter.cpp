/*
 * Encodes an SPixelView as an 8-bit PNG into the temporary path of a CReplacingFile, using
 * libpng's stdio output. WritePng opens the file, arms a setjmp trap that libpng's error handler
 * jumps back to, and passes rows to Encode. Each failure path destroys the libpng structs and
 * closes the file before returning. errno is cleared at the start, so PictureWriteFailure reports
 * a system call's reason only when such a call actually set one.
 */
#include "image/PngWriter.h"

#include "base/ReplacingFile.h"
#include "image/PictureWriteFailure.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace {

void WarnQuietly(png_structp, png_const_charp) {
}

// libpng errors longjmp back to the setjmp in WritePng; Encode holds no locals with destructors,
// so none are skipped.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The failure is built before fclose, so an error from fclose cannot overwrite the errno of the
// call that actually failed.
SIoResult CloseAfterFailure(std::FILE* file) {
    const SIoResult failure = PictureWriteFailure();
    std::fclose(file);
    return failure;
}

// Fast zlib settings with the "up" filter: published frames are mostly flat or smoothly shaded,
// and these write several times faster than the defaults for files about a fifth larger.
constexpr int kCompressionLevel = 2;

void Encode(png_structp png, png_infop info, const SPixelView& picture, bool keepAlpha,
            std::vector<png_byte>& row) {
    const int channels = keepAlpha ? 4 : 3;
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8,                                                         // bit depth
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, // color type
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    row.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels));
    for (int y = 0; y < picture.height; ++y) {
        // keepAlpha is true only for a 4-channel source, so the copy below only ever strips alpha.
        // With width 3 and 4 source channels, pixel 1's bytes 4 to 6 go to row bytes 3 to 5.
        if (channels == picture.channels) { // rows go to the encoder as they are
            png_write_row(png, picture.Pixel(0, y));
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.Pixel(x, y);
            for (int c = 0; c < channels; ++c) {
                row[static_cast<std::size_t>(x * channels + c)] = p[c];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
}

} // namespace

SIoResult WritePng(CReplacingFile& target, const SPixelView& picture, bool withAlpha) {
    errno = 0;
    if (picture.bits == nullptr || picture.width < 1 || picture.height < 1) {
        return PictureWriteFailure();
    }
    std::FILE* file = std::fopen(target.TemporaryPath().c_str(), "wb");
    if (file == nullptr) {
        return PictureWriteFailure();
    }
    std::vector<png_byte> row;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, WarnQuietly);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return CloseAfterFailure(file);
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return CloseAfterFailure(file);
    }
    png_init_io(png, file);
    Encode(png, info, picture, withAlpha && picture.channels == 4, row);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 ? SIoResult::Success() : PictureWriteFailure();
}
