#include "publish/AviFrameSink.h"

#include <cstdio>
#include <cstring>

namespace {

std::string FormatText(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Red and blue swapped in whole (little-endian) words, which the compiler turns into vector
// instructions.
void RgbaToBgra(const std::uint8_t* source, std::size_t pixels, std::uint8_t* target) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t rgba = 0;
        std::memcpy(&rgba, source + i * 4, 4);
        const std::uint32_t bgra = (rgba & 0xff00ff00u) | ((rgba >> 16) & 0xffu) | ((rgba & 0xffu) << 16);
        std::memcpy(target + i * 4, &bgra, 4);
    }
}

void RgbaToBgr(const std::uint8_t* source, std::size_t pixels, std::uint8_t* target) {
    for (std::size_t i = 0; i < pixels; ++i, source += 4, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
    }
}

} // namespace

SIoResult CAviFrameSink::Open() {
    const SDibHeader header = MakeDibHeader(settings_.width, settings_.height, settings_.withAlpha ? 32 : 24);
    const SIoResult opened =
        publisher_.Open(settings_.path, header, settings_.frameCount, settings_.framesPerSecond,
                        settings_.codec, settings_.quality, settings_.keyFrameRate, settings_.dataRate);
    if (opened) {
        return opened;
    }
    return SIoResult::Failure("Failed to initialize AVI encoder!\n" + settings_.path + ": " + opened.message);
}

SIoResult CAviFrameSink::Write(int index, const CRgbImage& rgbaBottomUp) {
    const int bytesPerPixel = settings_.withAlpha ? 4 : 3;
    const std::size_t pixels =
        static_cast<std::size_t>(settings_.width) * static_cast<std::size_t>(settings_.height);
    if (rgbaBottomUp.Channels() != 4 || rgbaBottomUp.ByteSize() != pixels * 4) {
        return SIoResult::Failure(FormatText("Failed to encode AVI frame %d!", index) +
                                  "\nThe frame does not have the output size.");
    }
    streamFrame_.resize(pixels * static_cast<std::size_t>(bytesPerPixel));
    if (bytesPerPixel == 4) {
        RgbaToBgra(rgbaBottomUp.Bits(), pixels, streamFrame_.data());
    } else {
        RgbaToBgr(rgbaBottomUp.Bits(), pixels, streamFrame_.data());
    }
    if (publisher_.WriteFrame(streamFrame_.data())) {
        return SIoResult::Success();
    }
    return SIoResult::Failure(FormatText("Failed to encode AVI frame %d!", index) + "\n" + settings_.path +
                              ": the frame could not be compressed or written (is the disk full?)");
}

SIoResult CAviFrameSink::Finish() {
    if (publisher_.Close()) {
        return SIoResult::Success();
    }
    return SIoResult::Failure("Failed to finish the AVI file " + settings_.path + " (is the disk full?)");
}
