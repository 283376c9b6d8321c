/*
 * Writes a picture as a baseline JPEG into the temporary path of a replacing file. WriteJpeg
 * checks the size, opens the file and arms the error trap, then Compress feeds one row at a time.
 * Any libjpeg error jumps back to the setjmp branch, which frees the encoder and closes the file.
 */
#include "image/JpegWriter.h"

#include "base/ReplacingFile.h"
#include "image/PictureWriteFailure.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "image/JpegErrors.h"

namespace {

void Compress(jpeg_compress_struct& info, const SPixelView& picture, int quality, std::vector<JSAMPLE>& row) {
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Clamps the quality to 0..100; TRUE forces baseline-compatible quantization tables.
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    row.resize(static_cast<std::size_t>(picture.width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < picture.width; ++x) {
            // Copies the first three channels of each pixel through Pixel, so any alpha or row
            // layout of the view becomes packed RGB.
            const std::uint8_t* p = picture.Pixel(x, static_cast<int>(info.next_scanline));
            std::copy(p, p + 3, row.begin() + x * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
}

} // namespace

SIoResult WriteJpeg(CReplacingFile& target, const SPixelView& picture, int quality) {
    errno = 0;
    // libjpeg refuses dimensions above 65500, so such pictures are failed before the file is
    // created.
    if (picture.bits == nullptr || picture.width < 1 || picture.height < 1 || picture.width > 65500 ||
        picture.height > 65500) {
        return PictureWriteFailure();
    }
    std::FILE* file = std::fopen(target.TemporaryPath().c_str(), "wb");
    if (file == nullptr) {
        return PictureWriteFailure();
    }
    std::vector<JSAMPLE> row;
    jpeg_compress_struct info{};
    JpegErrorTrap trap;
    info.err = InstallJpegErrorTrap(trap);
    // row and info are declared before setjmp, so they still exist when an error jumps back here.
    if (setjmp(trap.jumpBuffer) != 0) {
        const SIoResult failure = PictureWriteFailure();
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return failure;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    Compress(info, picture, quality, row);
    jpeg_destroy_compress(&info);
    // The fclose result decides success, since flushing the buffered data can still fail.
    return std::fclose(file) == 0 ? SIoResult::Success() : PictureWriteFailure();
}
