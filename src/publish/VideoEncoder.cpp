/*
 * Drives one libavcodec encoder over a run of frames. Open sets up the codec context, then either
 * a libswscale converter for YUV layouts or, for 8-bit RGB layouts, nothing, so that Encode copies
 * the bytes directly. Each Encode fills the one reusable frame, numbers it, sends it and drains
 * every ready packet to the caller's sink; Flush sends the end of the stream, drains the rest and
 * leaves the encoder refusing further frames. A failed Open resets every member, so Open can be
 * tried again.
 */
#include "publish/VideoEncoder.h"

#include "publish/ScalerInput.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

namespace {

// The top of the caller's quality scale.
constexpr int kBestQuality = 10000;
// The quality asked for when the caller leaves it to the compressor (-1).
constexpr int kDefaultQuality = 7500;
// The libavcodec quantiser range: 1 is the finest step, 31 the coarsest.
constexpr int kFinestQuantiser = 1;
constexpr int kCoarsestQuantiser = 31;
// The MPEG-4 encoder refuses longer key-frame intervals; "key frames as rarely as possible" means this.
constexpr int kLongestKeyFrameInterval = 600;
// MPEG-4 codes the time base denominator in 16 bits.
constexpr int kLargestTimeBaseDenominator = 65535;

// Maps 0..10000 (10000 best) onto the quantiser scale 31..1.
int QuantiserScale(int quality) {
    // Negative quality means the default, and anything over 10000 counts as 10000. Worked: 7500
    // gives 1 + 2500 × 30 / 10000 = 1 + 7 (integer division) = 8; 0 gives 31; 10000 gives 1.
    const int clamped = std::min(quality < 0 ? kDefaultQuality : quality, kBestQuality);
    return kFinestQuantiser + (kBestQuality - clamped) * (kCoarsestQuantiser - kFinestQuantiser) / kBestQuality;
}

int KeyFrameInterval(int keyFrameRate) {
    // Only reached for rates of 0 or more: 0 gives 600, 1000 is capped to 600, 12 stays 12.
    return keyFrameRate == 0 ? kLongestKeyFrameInterval : std::min(keyFrameRate, kLongestKeyFrameInterval);
}

// The input byte of each component in libavutil's order R, G, B, A; 24-bit input has no alpha byte.
constexpr int kInputByteOfComponent[] = {2, 1, 0, 3};
// Written into the alpha component when the frames handed in have no alpha byte.
constexpr std::uint8_t kOpaque = 255;

// 8-bit layouts made of R, G, B (and A) bytes only, packed or planar.
bool IsRgbLayout(AVPixelFormat format) {
    // An unknown layout has no descriptor, so the answer is false. Palette and bit-packed layouts
    // are excluded, and only the first component's depth is checked.
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    return layout != nullptr && (layout->flags & AV_PIX_FMT_FLAG_RGB) != 0 && layout->comp[0].depth == 8 &&
           (layout->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) == 0;
}

} // namespace

// The libav free functions take the pointer's address and null it; a copy is passed because the
// smart pointer owns the original.
void CVideoEncoder::ContextDeleter::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}
void CVideoEncoder::FrameDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
void CVideoEncoder::PacketDeleter::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}
void CVideoEncoder::ConverterDeleter::operator()(SwsContext* converter) const {
    sws_freeContext(converter);
}

CVideoEncoder::CVideoEncoder() = default;
CVideoEncoder::~CVideoEncoder() = default;

bool CVideoEncoder::Open(const SVideoEncoding& encoding) {
    // A second Open is refused while a context exists. A zero rate or time scale is refused before
    // it can reach the time-base arithmetic.
    if (context_ || encoding.encoderName == nullptr || encoding.pixelFormat == nullptr ||
        encoding.rate == 0 || encoding.timeScale == 0 || encoding.width <= 0 || encoding.height <= 0) {
        return false;
    }
    // Members are reset before returning, so context_ is null again and a later Open is not taken
    // for a second one.
    if (!OpenCodec(encoding) || !OpenConverter(encoding)) {
        converter_.reset();
        input_.reset();
        frame_.reset();
        packet_.reset();
        context_.reset();
        return false;
    }
    const AVCodecContext& context = *context_;
    // Copies the codec's extra data out of the context. A negative size is treated as empty.
    extraData_.assign(context.extradata, context.extradata + std::max(context.extradata_size, 0));
    bitsPerCodedSample_ = std::max(context.bits_per_coded_sample, 0);
    return true;
}

bool CVideoEncoder::OpenCodec(const SVideoEncoding& encoding) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.encoderName);
    const AVPixelFormat pixelFormat = av_get_pix_fmt(encoding.pixelFormat);
    if (codec == nullptr || pixelFormat == AV_PIX_FMT_NONE) {
        return false;
    }
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_) {
        return false;
    }
    AVCodecContext& context = *context_;
    context.width = encoding.width;
    context.height = encoding.height;
    context.pix_fmt = pixelFormat;
    context.color_range = encoding.fullRangeYuv ? AVCOL_RANGE_JPEG : AVCOL_RANGE_UNSPECIFIED;
    // The time base is one frame, timeScale / rate, reduced so the denominator fits 16 bits. For
    // example, 1 / 30 stays 1/30, and 1001 / 30000 stays exact because 30000 ≤ 65535.
    av_reduce(&context.time_base.num, &context.time_base.den, encoding.timeScale, encoding.rate,
              kLargestTimeBaseDenominator);
    context.framerate = av_inv_q(context.time_base);
    // One thread and bit-exact output: the same frames must always give the same file.
    context.thread_count = 1;
    context.flags |= AV_CODEC_FLAG_BITEXACT;
    // Some containers (AVI) keep no time stamps, so frames must leave in display order.
    context.max_b_frames = 0;
    // A negative rate leaves the encoder's own key-frame interval in place.
    if (encoding.keyFrameRate >= 0) {
        context.gop_size = KeyFrameInterval(encoding.keyFrameRate);
    }
    // A fixed quantiser is given in lambda units. It is kept in frameQuality_ because Encode also
    // puts it on every frame.
    if (encoding.quantiserQuality) {
        context.flags |= AV_CODEC_FLAG_QSCALE;
        context.global_quality = QuantiserScale(encoding.quality) * FF_QP2LAMBDA;
        frameQuality_ = context.global_quality;
    }
    // No extra options are passed. A nonzero result means the encoder refused these settings.
    return avcodec_open2(context_.get(), codec, nullptr) == 0;
}

bool CVideoEncoder::OpenConverter(const SVideoEncoding& encoding) {
    const AVCodecContext& context = *context_;
    // Input pixels are B,G,R,A or B,G,R, matching SVideoEncoding::withAlpha.
    inputBytesPerPixel_ = encoding.withAlpha ? 4 : 3;
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) {
        return false;
    }
    frame_->format = context.pix_fmt;
    frame_->width = context.width;
    frame_->height = context.height;
    frame_->color_range = context.color_range;
    // An alignment of 0 lets libavutil choose one that suits the CPU.
    if (av_frame_get_buffer(frame_.get(), 0) != 0) {
        return false;
    }
    // An RGB layout needs no converter; converter_ stays null, and Encode uses that to choose
    // CopyIntoRgbFrame.
    if (IsRgbLayout(context.pix_fmt)) {
        // Unused padding bytes (bgr0) stay zero, so the output depends on the frames only.
        for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame_->data[plane] != nullptr; ++plane) {
            std::memset(frame_->data[plane], 0,
                        static_cast<std::size_t>(frame_->linesize[plane]) * frame_->height);
        }
        return true;
    }
    // The source layout names the byte order of the frames handed in, so libswscale reads them as
    // they are.
    const AVPixelFormat source = encoding.withAlpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    converter_.reset(sws_getContext(context.width, context.height, source, context.width, context.height,
                                    context.pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                    nullptr, nullptr));
    input_ = std::make_unique<CScalerInput>();
    // input_ provides the padded, flipped rows that ScaleBottomUp needs; its allocation failing
    // counts as a failed Open.
    if (!converter_ || !input_->Allocate(source, context.width, context.height)) {
        return false;
    }
    if (encoding.fullRangeYuv) {
        // The ITU-R BT.601 matrix is used on both sides. The source range is 1 (full RGB) and the
        // destination range is 1 (full YUV). Brightness is 0, and contrast and saturation are 1 <<
        // 16, which is 1.0 in 16.16 fixed point.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(converter_.get(), coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    return true;
}

bool CVideoEncoder::Encode(const std::uint8_t* pixels, const PacketSink& sink) {
    // The encoder may still hold a reference to the last frame's buffer; av_frame_make_writable
    // gives the frame its own buffer before it is overwritten.
    if (!context_ || flushed_ || pixels == nullptr || av_frame_make_writable(frame_.get()) < 0) {
        return false;
    }
    if (converter_) {
        ConvertToYuv(pixels);
    } else {
        CopyIntoRgbFrame(pixels);
    }
    // pts counts frames from 0; with a time base of one frame, frame n is shown at n frame
    // durations.
    frame_->pts = nextFrameIndex_++;
    frame_->quality = frameQuality_;
    // Clears any type left from an earlier frame, so the encoder picks key frames by its own
    // interval.
    frame_->pict_type = AV_PICTURE_TYPE_NONE;
    // Any packets the encoder has ready go to the sink before the next frame is taken.
    return avcodec_send_frame(context_.get(), frame_.get()) == 0 && Drain(sink);
}

void CVideoEncoder::ConvertToYuv(const std::uint8_t* pixels) {
    input_->ScaleBottomUp(converter_.get(), pixels, frame_.get());
}

// RGB layouts are plain rearrangements of the bytes; copying them here keeps every value exact
// (the scaler rounds alpha on its way into planar layouts).
void CVideoEncoder::CopyIntoRgbFrame(const std::uint8_t* pixels) {
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame_->format));
    const int width = frame_->width;
    const int height = frame_->height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * inputBytesPerPixel_;
    // Caps the components at the four indices of kInputByteOfComponent.
    const int components = std::min<int>(layout->nb_components, 4);
    for (int y = 0; y < height; ++y) {
        // Output row y comes from input row height − 1 − y, which turns the image top row first.
        const std::uint8_t* source = pixels + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int component = 0; component < components; ++component) {
            // Each component's plane, byte offset and step locate it in packed or planar layouts
            // alike: for rgba, R is plane 0, offset 0, step 4, and it is read from input byte 2.
            const AVComponentDescriptor& target = layout->comp[component];
            std::uint8_t* out = frame_->data[target.plane] +
                                static_cast<std::ptrdiff_t>(y) * frame_->linesize[target.plane] +
                                target.offset;
            const int sourceByte = kInputByteOfComponent[component];
            for (int x = 0; x < width; ++x) {
                // With 3-byte input, component 3 (alpha) maps to byte 3, which is not below 3, so
                // it is written as opaque.
                out[x * target.step] =
                    sourceByte < inputBytesPerPixel_ ? source[x * inputBytesPerPixel_ + sourceByte] : kOpaque;
            }
        }
    }
}

bool CVideoEncoder::Flush(const PacketSink& sink) {
    if (!context_ || flushed_) {
        return false;
    }
    // Set before sending, so a second Flush and any later Encode are refused even when this one
    // fails.
    flushed_ = true;
    // A null frame tells the encoder that the stream has ended, so it hands over the packets it is
    // still holding.
    return avcodec_send_frame(context_.get(), nullptr) == 0 && Drain(sink);
}

bool CVideoEncoder::Drain(const PacketSink& sink) {
    for (;;) {
        const int result = avcodec_receive_packet(context_.get(), packet_.get());
        // EAGAIN means the encoder wants more input; EOF means everything has been handed out
        // after a flush. Both end the drain without error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            return false;
        }
        const bool written = sink(packet_->data, static_cast<std::size_t>(packet_->size),
                                  (packet_->flags & AV_PKT_FLAG_KEY) != 0);
        // The packet is unreferenced before the sink's answer is acted on, so it can be reused
        // either way.
        av_packet_unref(packet_.get());
        if (!written) {
            return false;
        }
    }
}
