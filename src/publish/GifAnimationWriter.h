#pragma once

#include "base/ReplacingFile.h"
#include "publish/FrameSink.h"
#include "publish/GifQuantiser.h"

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

// The animated GIF format of a publish run: every frame gets a palette of its own, chosen by
// libimagequant for the pixels the frame changes, dithered, and only the rectangle that changed is
// stored, with unchanged pixels inside it left transparent. With a transparent background, pixels
// below half opacity become transparent and every frame is cleared before the next. The
// animation loops forever. The file replaces what was at the path only when Finish completes it.
class CGifAnimationWriter : public CFrameSink {
public:
    static constexpr int kMaxDimension = 65535; // the file's 16-bit width and height

    struct SSettings {
        std::string path;
        int width = 0;
        int height = 0;
        float framesPerSecond = 20.0f;
        int colorBits = 8; // palette of up to 2^colorBits entries, 1..8
        bool transparent = false;
    };

    explicit CGifAnimationWriter(SSettings settings);
    ~CGifAnimationWriter() override;
    CGifAnimationWriter(const CGifAnimationWriter&) = delete;
    CGifAnimationWriter& operator=(const CGifAnimationWriter&) = delete;

    SIoResult Open() override;
    SIoResult Write(int index, const CRgbImage& rgbaBottomUp) override;
    SIoResult Finish() override;

    // How long frame index stays, in hundredths of a second: the rounding is carried from frame to
    // frame, so that the first n frames always last n / framesPerSecond seconds to the hundredth.
    static int FrameDelay(int index, float framesPerSecond);

private:
    struct SRectangle {
        int left = 0, top = 0, width = 0, height = 0;
    };

    SRectangle PrepareInput(const CRgbImage& rgbaBottomUp);
    bool WriteFrame(int index, const SRectangle& area, const CGifQuantiser::SResult& quantised);
    bool WriteLoopExtension();
    // The message naming the file and the cause.
    SIoResult Fail(const std::string& cause) const;

    SSettings settings_;
    CGifQuantiser quantiser_;
    CReplacingFile replacing_;
    GifFileType* file_ = nullptr;
    std::vector<std::uint8_t> previous_; // the last frame's pixels, RGBA top row first
    std::vector<std::uint8_t> input_;    // what goes to the quantiser: alpha 0 where nothing is drawn
    bool hasPrevious_ = false;
};
