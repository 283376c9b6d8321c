/*
 * Builds a complete uncompressed 24-bit bitmap in memory and hands it to the file in one write.
 * The 14-byte file header and 40-byte info header come first, then the pixel rows bottom row
 * first, each written as B, G, R and padded with zeros to a multiple of 4 bytes.
 */
#include "image/BmpWriter.h"

#include "base/ReplacingFile.h"
#include "image/ByteWriter.h"
#include "image/PictureWriteFailure.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

} // namespace

SIoResult WriteBmp24(CReplacingFile& file, const SPixelView& picture) {
    errno = 0;
    if (picture.bits == nullptr || picture.width < 1 || picture.height < 1) {
        return PictureWriteFailure();
    }
    // Example: width 5 gives 15 bytes per row, rounded up to 16, so one padding byte per row.
    const std::uint64_t stride = (static_cast<std::uint64_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(picture.height);
    const std::uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
    // The file-size field is 32 bits, so a larger bitmap cannot be described and is refused.
    if (fileSize > 0xFFFFFFFFu) {
        return PictureWriteFailure();
    }
    std::vector<std::uint8_t> bytes;
    CByteWriter out(bytes);
    // The final size is known, so the vector is reserved once before the fields are appended.
    bytes.reserve(static_cast<std::size_t>(fileSize));
    out.U8('B');                                           // signature
    out.U8('M');                                           // signature
    out.U32Le(static_cast<std::uint32_t>(fileSize));       // file size
    out.U32Le(0);                                          // reserved
    out.U32Le(kFileHeaderSize + kInfoHeaderSize);          // pixel data offset
    out.U32Le(kInfoHeaderSize);                            // info header size
    out.U32Le(static_cast<std::uint32_t>(picture.width));  // width
    out.U32Le(static_cast<std::uint32_t>(picture.height)); // height (positive: bottom-up)
    out.U16Le(1);                                          // planes
    out.U16Le(24);                                         // bits per pixel
    out.U32Le(0);                                          // compression: none
    out.U32Le(static_cast<std::uint32_t>(imageSize));      // image size
    out.U32Le(2835);                                       // horizontal resolution (72 dpi)
    out.U32Le(2835);                                       // vertical resolution (72 dpi)
    out.U32Le(0);                                          // colors used
    out.U32Le(0);                                          // colors important
    const std::uint64_t padding = stride - static_cast<std::uint64_t>(picture.width) * 3;
    // A positive height in the header means bottom-up, so the picture's last row is written first.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            // The first three bytes of each pixel are taken as R, G, B; any further channel is not
            // written.
            const std::uint8_t* p = picture.Pixel(x, y);
            out.U8(p[2]); // blue
            out.U8(p[1]); // green
            out.U8(p[0]); // red
        }
        for (std::uint64_t i = 0; i < padding; ++i) {
            out.U8(0); // row padding
        }
    }
    return file.Write(bytes.data(), bytes.size());
}
