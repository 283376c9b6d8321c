#include "image/JpegReader.h"

#include "image/JpegErrors.h"
#include "image/PictureLimits.h"

namespace {

// A progressive file can hold any number of scans; beyond this it is an attack, not a picture.
constexpr int kMaxScans = 1000;
// libjpeg's own working memory (whole-picture coefficient arrays of progressive files); beyond it
// the decoder stops with an error instead of allocating.
constexpr long kMaxDecoderMemory = static_cast<long>(kMaxPictureBytes);

struct SScanLimit {
    jpeg_progress_mgr progress;
};

void CheckScanCount(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        info->err->msg_code = 0;
        info->err->error_exit(info);
    }
}

void CmykToRgb(const JSAMPLE* cmyk, bool inverted, std::uint8_t* rgb, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        // Adobe writes inverted CMYK: the stored values are already 255 - ink.
        const int key = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<std::uint8_t>(ink * key / 255);
        }
    }
}

// Runs with the error trap armed; only trivially destructible locals live between setjmp and the
// libjpeg calls.
bool Decompress(jpeg_decompress_struct& info, std::vector<std::uint8_t>& rgb, std::vector<JSAMPLE>& row,
                SDecodedPicture& out) {
    jpeg_read_header(&info, TRUE);
    if (!AcceptDeclaredSize(info.image_width, info.image_height, out)) {
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t width = info.output_width;
    rgb.resize(width * info.output_height * 3);
    row.resize(width * static_cast<std::size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        std::uint8_t* target = rgb.data() + width * 3 * info.output_scanline;
        JSAMPROW rows[1] = {cmyk ? row.data() : target};
        jpeg_read_scanlines(&info, rows, 1);
        if (cmyk) {
            CmykToRgb(row.data(), info.saw_Adobe_marker, target, info.output_width);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool ReadJpeg(const std::vector<std::uint8_t>& data, SDecodedPicture& out) {
    if (data.empty()) {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    std::vector<JSAMPLE> row;
    jpeg_decompress_struct info{};
    JpegErrorTrap trap;
    SScanLimit limit{};
    info.err = InstallJpegErrorTrap(trap);
    if (setjmp(trap.jumpBuffer) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    limit.progress.progress_monitor = CheckScanCount;
    info.progress = &limit.progress;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    const bool decoded = Decompress(info, rgb, row, out);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        return false;
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.frames.assign(1, std::move(rgb));
    out.delays.clear();
    return true;
}
