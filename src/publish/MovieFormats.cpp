#include "publish/MovieFormats.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace MovieFormats {

// VP9 counts its constant quality 0..63, H.264's constant rate factor 0..51; the steps keep the
// level names' spacing from visually lossless to small.
const SMovieFormat WebM{
    PublishFormat::WebM,     "webm", "video/webm", "libvpx-vp9", "yuv420p", "yuva420p", false, 16384,
    {18, 24, 30, 36, 42, 50}};
const SMovieFormat Mp4{
    PublishFormat::Mp4,      "mp4", "video/mp4", "libx264", "yuv420p", nullptr, true, 16384,
    {16, 19, 22, 25, 28, 32}};
const SMovieFormat Mov{PublishFormat::Mov, "mov", nullptr, "prores_ks",       "yuv444p10le",
                       "yuva444p10le",     false, 16384,   {0, 0, 0, 0, 0, 0}};

} // namespace MovieFormats

const SMovieFormat* FindMovieFormat(PublishFormat format) {
    switch (format) {
    case PublishFormat::WebM:
        return &MovieFormats::WebM;
    case PublishFormat::Mp4:
        return &MovieFormats::Mp4;
    case PublishFormat::Mov:
        return &MovieFormats::Mov;
    default:
        return nullptr;
    }
}

bool HasMovieEncoder(const SMovieFormat& format) {
    return avcodec_find_encoder_by_name(format.encoder) != nullptr;
}
