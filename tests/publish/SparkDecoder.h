/*
 * Decodes one Sorenson Spark (FLV1) picture at a time through libavcodec, for tests and the
 * encoder benchmark. The constructor finds the decoder, allocates a context, a frame and a packet,
 * and opens the decoder on a single thread. If opening fails the context is freed, so IsOpen
 * reports false and Decode refuses every call. Decode copies the caller's bytes into the owned
 * packet, sends it, takes back at most one frame, and copies its three planes row by row into a
 * CDecodedPicture with the row padding removed. The class owns raw libavcodec objects, so copying
 * is disabled.
 */
#pragma once

// Decodes Sorenson Spark pictures with libavcodec's FLV1 decoder. Header-only so that the
// encoder benchmark can use it too.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: Y of width × height, Cb and Cr of ceil(width/2) × ceil(height/2), each
// plane without row padding.
struct CDecodedPicture {
    // Both stay 0 until a Decode succeeds; the chroma planes are derived from them with rounding
    // up.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y, cb, cr;
};

class CSparkDecoder {
public:
    CSparkDecoder() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
        context_ = codec ? avcodec_alloc_context3(codec) : nullptr;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (context_ != nullptr) {
            // With one thread the decoder has no frame delay, so the receive that follows each
            // send can return the picture for that same packet.
            context_->thread_count = 1;
            if (avcodec_open2(context_, codec, nullptr) < 0) {
                // Freeing also sets context_ to null, which is what IsOpen checks.
                avcodec_free_context(&context_);
            }
        }
    }
    // Each free function takes the address of its pointer and accepts a null left by a failed
    // allocation or a failed open.
    ~CSparkDecoder() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
    }
    // A copy would share the same libavcodec objects and free them a second time in its
    // destructor.
    CSparkDecoder(const CSparkDecoder&) = delete;
    CSparkDecoder& operator=(const CSparkDecoder&) = delete;

    bool IsOpen() const { return context_ != nullptr && frame_ != nullptr && packet_ != nullptr; }

    // Decodes one coded picture; false when libavcodec rejects it or returns no picture.
    bool Decode(const std::uint8_t* data, std::size_t size, CDecodedPicture& picture) {
        // av_new_packet gives the packet its own buffer of size bytes plus zeroed padding, which
        // the decoder may read past the data.
        if (!IsOpen() || av_new_packet(packet_, static_cast<int>(size)) < 0) {
            return false;
        }
        std::copy(data, data + size, packet_->data);
        const int sent = avcodec_send_packet(context_, packet_);
        // The packet's reference is dropped right after sending, so the next call can allocate a
        // fresh buffer.
        av_packet_unref(packet_);
        // Only one receive is tried: any error there, including a decoder that wants more input,
        // makes this call return false.
        if (sent < 0 || avcodec_receive_frame(context_, frame_) < 0) {
            return false;
        }
        picture.width = frame_->width;
        picture.height = frame_->height;
        CopyPlane(0, picture.width, picture.height, picture.y);
        // Chroma sizes round up: a 17 × 9 picture has 9 × 5 Cb and Cr planes.
        CopyPlane(1, (picture.width + 1) / 2, (picture.height + 1) / 2, picture.cb);
        CopyPlane(2, (picture.width + 1) / 2, (picture.height + 1) / 2, picture.cr);
        // Unreferencing leaves the frame empty for the next receive.
        av_frame_unref(frame_);
        return true;
    }

private:
    // linesize can exceed the visible width, so each row is copied separately and out ends up
    // exactly width × height bytes.
    void CopyPlane(int plane, int width, int height, std::vector<std::uint8_t>& out) const {
        out.resize(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* source =
                frame_->data[plane] + static_cast<std::ptrdiff_t>(row) * frame_->linesize[plane];
            std::copy(source, source + width, out.begin() + static_cast<std::ptrdiff_t>(row) * width);
        }
    }

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};
