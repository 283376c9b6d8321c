/*
 * Adapts rendered frames to CAviPublisher and turns each failure into a message for the user. Open
 * builds a 24-bit DIB header, or a 32-bit one with alpha, from the settings and opens the
 * publisher. Write checks each four-channel frame, reorders its bytes into a buffer that is reused
 * between frames and hands it on. Finish closes the file, and every failing step leaves its text
 * in error_.
 */
#include "publish/AviFrameSink.h"

#include <cstdio>

namespace {

// snprintf cuts the text at 127 characters and always ends it with a terminator, so the fixed
// buffer cannot overrun.
std::string FormatText(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool CAviFrameSink::Open() {
    const SDibHeader header = MakeDibHeader(settings_.width, settings_.height, settings_.withAlpha ? 32 : 24);
    const SOpenResult opened =
        publisher_.Open(settings_.path, header, settings_.frameCount, settings_.framesPerSecond,
                        settings_.codec, settings_.quality, settings_.keyFrameRate, settings_.dataRate);
    if (opened) {
        return true;
    }
    error_ = "Failed to initialize AVI encoder!\n" + settings_.path + ": " + opened.cause;
    return false;
}

bool CAviFrameSink::Write(int index, const CRgbImage& rgbaBottomUp) {
    const int bytesPerPixel = settings_.withAlpha ? 4 : 3;
    const std::size_t pixels =
        static_cast<std::size_t>(settings_.width) * static_cast<std::size_t>(settings_.height);
    // The frame must hold exactly width × height four-byte pixels: for 640 x 480 that is 307200
    // pixels and 1228800 bytes, whatever the stream's own pixel size.
    if (rgbaBottomUp.Channels() != 4 || rgbaBottomUp.ByteSize() != pixels * 4) {
        error_ = FormatText("Failed to encode AVI frame %d!", index) +
                 "\nThe frame does not have the output size.";
        return false;
    }
    // The buffer is resized only once for frames of a constant size; later calls reuse its
    // storage.
    streamFrame_.resize(pixels * static_cast<std::size_t>(bytesPerPixel));
    const std::uint8_t* source = rgbaBottomUp.Bits();
    std::uint8_t* target = streamFrame_.data();
    // Swaps bytes 0 and 2 of each pixel and keeps byte 1, so R,G,B,A becomes B,G,R; byte 3 is
    // carried over only for 32-bit output.
    for (std::size_t i = 0; i < pixels; ++i, source += 4, target += bytesPerPixel) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
        if (bytesPerPixel == 4) {
            target[3] = source[3];
        }
    }
    if (publisher_.WriteFrame(streamFrame_.data())) {
        return true;
    }
    error_ = FormatText("Failed to encode AVI frame %d!", index) + "\n" + settings_.path +
             ": the frame could not be compressed or written (is the disk full?)";
    return false;
}

bool CAviFrameSink::Finish() {
    if (publisher_.Close()) {
        return true;
    }
    error_ = "Failed to finish the AVI file " + settings_.path + " (is the disk full?)";
    return false;
}
