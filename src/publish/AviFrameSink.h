#pragma once

#include "publish/AviPublisher.h"
#include "publish/FrameSink.h"

#include <cstdint>
#include <string>
#include <vector>

// The AVI format of a publish run: converts each rendered frame for the stream (B, G, R and, with a
// transparent background, A; rows stay bottom-up) and appends it through CAviPublisher.
class CAviFrameSink : public CFrameSink {
public:
    struct SSettings {
        std::string path;
        int width = 0;
        int height = 0;
        bool withAlpha = false;
        int frameCount = 0;
        float framesPerSecond = 20.0f;
        std::uint32_t codec = 0;
        int quality = 9000;
        int keyFrameRate = 15;
        int dataRate = 10;
    };

    explicit CAviFrameSink(SSettings settings) : settings_(std::move(settings)) {}

    SIoResult Open() override;
    SIoResult Write(int index, const CRgbImage& rgbaBottomUp) override;
    SIoResult Finish() override;

private:
    SSettings settings_;
    CAviPublisher publisher_;
    std::vector<std::uint8_t> streamFrame_;
};
