#pragma once

#include "image/RgbImage.h"
#include "publish/FrameSink.h"
#include "publish/VideoStreamWriter.h"

#include <string>

// The SWF and FLV formats of a publish run: each rendered frame loses its alpha, is turned top
// row first with red and blue exchanged, and is coded into the stream, a key frame every fifth
// frame. A finished SWF gets its HTML page beside it when asked.
class CVideoFrameSink : public CFrameSink {
public:
    static constexpr int kKeyFrameInterval = 5;

    struct SSettings {
        std::string path;
        bool flv = false;
        float framesPerSecond = 20.0f;
        int frameCount = 0;
        int width = 0;
        int height = 0;
        int quantiser = 15;
        int bitRate = 250;
        int codec = CVideoStreamWriter::kSorensonCodec;
        bool createHtml = false;
        ColorRef htmlColor = 0;
    };

    explicit CVideoFrameSink(SSettings settings) : settings_(std::move(settings)) {}

    SIoResult Open() override;
    SIoResult Write(int index, const CRgbImage& rgbaBottomUp) override;
    SIoResult Finish() override;

    // The page's file: the movie's path with ".html" in place of ".swf".
    std::string HtmlPath() const;

private:
    SSettings settings_;
    CVideoStreamWriter writer_;
    CRgbImage frame_;
};
