/*
 * Decodes one movie stream's video through libavcodec and turns each picture, via libswscale, into
 * a premultiplied BGRA bitmap in picture_. Frame clamps the request, picks where to begin with
 * DecodeStart and IsKeyFrame, flushes the codec on any jump, and decodes forward frame by frame.
 * decoded_ is the frame the codec stands at, and pictureNumber_ is the frame picture_ shows. When
 * the codec is unknown or fails to open, context_ stays null and Frame returns null.
 */
#include "render/SwfVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "swf/SwfBitReader.h"
#include "swf/SwfFormat.h"
#include "swf/SwfMovie.h"

namespace {

constexpr std::size_t kVp6AlphaOffsetBytes = 3; // VP6 with alpha begins with the alpha data's offset
constexpr int kConvertedRowAlignment = 64;      // bytes: 16 pixels of B, G, R, A

AVCodecID DecoderOf(SwfVideoCodec codec) {
    switch (codec) {
    case SwfVideoCodec::SorensonSpark:
        return AV_CODEC_ID_FLV1;
    case SwfVideoCodec::Vp6:
        return AV_CODEC_ID_VP6F;
    case SwfVideoCodec::Vp6Alpha:
        return AV_CODEC_ID_VP6A;
    // Other codecs map to none, so Restart finds no decoder and the stream yields no pictures.
    default:
        return AV_CODEC_ID_NONE;
    }
}

// The picture type of a Sorenson Spark picture header: 0 intra, 1 inter, 2 disposable inter.
std::uint32_t SparkPictureType(const std::uint8_t* data, std::size_t size) {
    CSwfBitReader bits(data, size);
    bits.UBits(17); // picture start code
    bits.UBits(5);  // version
    bits.UBits(8);  // temporal reference
    const std::uint32_t sizeCode = bits.UBits(3);
    // Only size codes 0 and 1 are followed by explicit dimensions; other codes add no bits before
    // the type.
    if (sizeCode == 0) {
        bits.UBits(16); // width and height, 8 bits each
    } else if (sizeCode == 1) {
        bits.UBits(32); // width and height, 16 bits each
    }
    const std::uint32_t type = bits.UBits(2);
    // A header cut short counts as inter, so it is never taken as a place to begin decoding.
    return bits.Failed() ? 1 : type;
}

} // namespace

CSwfVideoDecoder::CSwfVideoDecoder(const CSwfMovie& movie, std::size_t streamIndex)
    : movie_(movie), stream_(streamIndex) {
    frame_ = av_frame_alloc();
    converted_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    Restart();
}

CSwfVideoDecoder::~CSwfVideoDecoder() {
    sws_freeContext(scaler_);
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&converted_);
    av_frame_free(&frame_);
}

void CSwfVideoDecoder::Restart() {
    avcodec_free_context(&context_);
    decoded_ = -1;
    const AVCodec* codec = avcodec_find_decoder(DecoderOf(movie_.Video(stream_).codec));
    context_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context_) {
        return;
    }
    // One thread: Decode takes each packet's picture from the receive right after its send, and
    // frame threading would hold pictures back by several packets.
    context_->thread_count = 1;
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        avcodec_free_context(&context_);
    }
}

bool CSwfVideoDecoder::IsKeyFrame(int number) const {
    const SSwfVideoStream& video = movie_.Video(stream_);
    const auto [offset, size] = video.frames[number];
    const std::uint8_t* data = movie_.Bytes(offset);
    switch (video.codec) {
    case SwfVideoCodec::SorensonSpark:
        return size > 0 && SparkPictureType(data, size) == 0;
    case SwfVideoCodec::Vp6:
        return size > 0 && (data[0] & 0x80) == 0; // frame mode bit: 0 intra
    case SwfVideoCodec::Vp6Alpha:
        // VP6 with alpha keeps the frame mode bit after its 3-byte alpha offset, so the size must
        // exceed 3 before that byte is read.
        return size > kVp6AlphaOffsetBytes && (data[kVp6AlphaOffsetBytes] & 0x80) == 0;
    default:
        return false;
    }
}

int CSwfVideoDecoder::DecodeStart(int number) const {
    // Searches backwards but stops above decoded_: with decoded_ 10 and a request for 15, a key
    // frame at 12 gives 12, and none among 11 to 15 gives 11.
    for (int i = number; i > decoded_; --i) {
        if (IsKeyFrame(i)) {
            return i;
        }
    }
    // No key frame since the decoder's picture: continue from it, or from the very first frame.
    return decoded_ >= 0 ? decoded_ + 1 : 0;
}

const SSwfBitmap* CSwfVideoDecoder::Frame(int number) {
    const SSwfVideoStream& video = movie_.Video(stream_);
    // Requests past the last frame get the last one: with 100 frames, 250 becomes 99; an empty
    // stream gives −1 and null.
    number = std::min(number, static_cast<int>(video.frames.size()) - 1);
    if (number < 0 || !context_) {
        return nullptr;
    }
    if (number == pictureNumber_) {
        return &picture_;
    }
    const bool back = number < decoded_;
    // Going backwards drops the codec's position, so DecodeStart may search all the way down to
    // frame 0.
    if (back) {
        decoded_ = -1;
    }
    const int start = DecodeStart(number);
    if (back || start != decoded_ + 1) {
        avcodec_flush_buffers(context_); // a jump: the decoder's reference picture no longer applies
    }
    // Every frame from start to number goes through the codec, since inter frames build on their
    // predecessors; a failed decode leaves the last kept picture.
    for (int i = start; i <= number; ++i) {
        Decode(i);
    }
    // decoded_ moves to number even when some decodes failed, so the next request continues from
    // here.
    decoded_ = number;
    return picture_.pixels.empty() ? nullptr : &picture_;
}

bool CSwfVideoDecoder::Decode(int number) {
    const auto [offset, size] = movie_.Video(stream_).frames[number];
    // av_new_packet takes an int size, so larger frames and empty ones are skipped.
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    av_packet_unref(packet_);
    if (av_new_packet(packet_, static_cast<int>(size)) < 0) {
        return false;
    }
    std::copy_n(movie_.Bytes(offset), size, packet_->data);
    if (avcodec_send_packet(context_, packet_) < 0 || avcodec_receive_frame(context_, frame_) < 0) {
        return false;
    }
    KeepPicture();
    pictureNumber_ = number;
    av_frame_unref(frame_);
    return true;
}

void CSwfVideoDecoder::KeepPicture() {
    const int width = frame_->width;
    const int height = frame_->height;
    // Empty pictures, pictures over kSwfMaxBitmapPixels and failed conversions leave picture_ as
    // it was.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kSwfMaxBitmapPixels ||
        !Convert()) {
        return;
    }
    picture_.width = width;
    picture_.height = height;
    picture_.pixels.resize(static_cast<std::size_t>(width) * height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Row by row, because converted_ rows are padded while picture_ rows are tight: a 100-pixel
    // row copies 400 bytes from a longer line.
    for (int y = 0; y < height; ++y) {
        std::memcpy(picture_.pixels.data() + static_cast<std::size_t>(y) * width,
                    converted_->data[0] + static_cast<std::ptrdiff_t>(y) * converted_->linesize[0], rowBytes);
    }
    for (std::uint32_t& pixel : picture_.pixels) {
        const std::uint32_t a = pixel >> 24;
        if (a != 255) { // drawing wants color multiplied by alpha
            pixel = PremultipliedPixel(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, a);
        }
    }
}

bool CSwfVideoDecoder::Convert() {
    const int width = frame_->width;
    const int height = frame_->height;
    if (!converted_) {
        return false;
    }
    scaler_ = sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(frame_->format), width,
                                   height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
        return false;
    }
    // Studio range (black 16, white 235) unless libavcodec says otherwise, as for Sorenson Spark
    // and VP6.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    const int sourceFullRange = frame_->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // Source range comes from the frame and output is full range; brightness 0, and contrast and
    // saturation 1 << 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler_, coefficients, sourceFullRange, coefficients, 1, 0, 1 << 16, 1 << 16);
    if (converted_->width != width || converted_->height != height) {
        av_frame_unref(converted_);
        converted_->format = AV_PIX_FMT_BGRA;
        converted_->width = width;
        converted_->height = height;
        // libswscale writes whole blocks of pixels: rows padded to 16 pixels, the frame's rows
        // padded below, so no write leaves the buffer.
        if (av_frame_get_buffer(converted_, kConvertedRowAlignment) < 0) {
            // A failed allocation sizes converted_ 0 × 0 again, so the next frame tries anew.
            av_frame_unref(converted_); // sized 0 × 0 again: the next frame tries anew
            return false;
        }
    }
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, converted_->data, converted_->linesize);
    return true;
}
