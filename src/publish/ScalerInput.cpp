#include "publish/ScalerInput.h"

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Rows start at multiples of 64 bytes and the buffer ends at least 64 bytes after the last row.
constexpr int kRowAlignment = 64;

} // namespace

CScalerInput::CScalerInput() = default;

CScalerInput::~CScalerInput() {
    av_frame_free(&rows_);
}

bool CScalerInput::Allocate(AVPixelFormat format, int width, int height) {
    av_frame_free(&rows_);
    rows_ = av_frame_alloc();
    rowBytes_ = av_image_get_linesize(format, width, 0);
    if (!rows_ || rowBytes_ <= 0) {
        return false;
    }
    rows_->format = format;
    rows_->width = width;
    rows_->height = height;
    if (av_frame_get_buffer(rows_, kRowAlignment) < 0) {
        return false;
    }
    // What libswscale reads past the rows is never used, but stays the same from run to run.
    std::memset(rows_->buf[0]->data, 0, rows_->buf[0]->size);
    return true;
}

void CScalerInput::ScaleBottomUp(SwsContext* converter, const std::uint8_t* pixels, AVFrame* destination) {
    const int height = rows_->height;
    for (int y = 0; y < height; ++y) {
        std::memcpy(rows_->data[0] + static_cast<std::ptrdiff_t>(y) * rows_->linesize[0],
                    pixels + static_cast<std::size_t>(height - 1 - y) * rowBytes_, static_cast<std::size_t>(rowBytes_));
    }
    sws_scale(converter, rows_->data, rows_->linesize, 0, height, destination->data, destination->linesize);
}
