#pragma once

#include "project/FormatTable.h"

#include <string>

// One movie format written through libavformat: the container, the libavcodec encoder and the
// pixel layouts it is fed. Its name and extension are those of its entry in OutputFormats().
struct SMovieFormat {
    PublishFormat format;
    const char* container;        // libavformat muxer
    const char* mimeType;         // for a web page's <video>; nullptr when browsers do not play it
    const char* encoder;          // libavcodec encoder
    const char* pixelFormat;      // encoder input for opaque frames (libavutil name)
    const char* alphaPixelFormat; // for frames with alpha; nullptr when the format has no alpha
    bool evenSize;                // the layout subsamples color 2 x 2, so width and height must be even
    int maxDimension;             // largest width or height the encoder takes
    // Constant-quality factor of the encoder per quality level, best first; all 0 when the
    // encoder's rate is fixed by its profile.
    int qualityFactors[6];

    const char* Name() const { return FindOutputFormat(format)->description; } // "WebM (VP9)"
    const char* Extension() const { return FindOutputFormat(format)->extension; }
};

namespace MovieFormats {
extern const SMovieFormat WebM; // VP9 in yuva420p, alpha in the block additions
extern const SMovieFormat Mp4;  // H.264 in yuv420p, the index at the front
extern const SMovieFormat Mov;  // ProRes 4444 with alpha
} // namespace MovieFormats

// The description of a movie publish format, or nullptr for the other formats.
const SMovieFormat* FindMovieFormat(PublishFormat format);
// Whether this machine's libavcodec has the format's encoder.
bool HasMovieEncoder(const SMovieFormat& format);
