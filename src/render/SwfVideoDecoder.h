#pragma once

#include <cstddef>

#include "swf/SwfBitmap.h"

class CSwfMovie;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Decodes the frames of one video stream of a movie (Sorenson Spark, VP6, VP6 with alpha) with
// libavcodec. A frame is decoded from the nearest key frame at or before it, so frames can be
// asked for in any order; asking for the next frame costs one decode.
class CSwfVideoDecoder {
public:
    CSwfVideoDecoder(const CSwfMovie& movie, std::size_t streamIndex);
    ~CSwfVideoDecoder();
    CSwfVideoDecoder(const CSwfVideoDecoder&) = delete;
    CSwfVideoDecoder& operator=(const CSwfVideoDecoder&) = delete;

    // The picture of frame number n, or null when the stream has no decodable picture up to n.
    const SSwfBitmap* Frame(int number);

private:
    bool IsKeyFrame(int number) const;
    int DecodeStart(int number) const;
    bool Decode(int number);
    void Restart();
    void KeepPicture();
    bool Convert();

    const CSwfMovie& movie_;
    std::size_t stream_;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* converted_ = nullptr; // frame_ as B, G, R, A in rows padded for libswscale
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int decoded_ = -1;       // frame number the decoder stands at
    int pictureNumber_ = -1; // frame number of picture_
    SSwfBitmap picture_;
};
