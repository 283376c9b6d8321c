#pragma once

#include "base/ReplacingFile.h"
#include "publish/FrameSink.h"
#include "publish/MovieFormats.h"

#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// The WebM, MP4 and MOV formats of a publish run: each rendered frame is converted to the
// encoder's layout (with alpha when the background is transparent and the format carries it),
// encoded with libavcodec and muxed with libavformat into a temporary file, which replaces what
// was at the path only when Finish completes it.
class CMovieFileWriter : public CFrameSink {
public:
    struct SSettings {
        std::string path;
        const SMovieFormat* format = &MovieFormats::WebM;
        int width = 0;
        int height = 0;
        float framesPerSecond = 20.0f;
        int quality = 2; // level 0 (best) .. 5 (poorest)
        bool transparent = false;
        bool createHtml = false; // a page beside formats that browsers play
        ColorRef htmlColor = 0;
    };

    explicit CMovieFileWriter(SSettings settings);
    ~CMovieFileWriter() override;
    CMovieFileWriter(const CMovieFileWriter&) = delete;
    CMovieFileWriter& operator=(const CMovieFileWriter&) = delete;

    SIoResult Open() override;
    SIoResult Write(int index, const CRgbImage& rgbaBottomUp) override;
    SIoResult Finish() override;

    // The page's file: the movie's path with ".html" in place of its extension.
    std::string HtmlPath() const;

private:
    struct SLibav; // the libav objects, freed together

    std::string SizeProblem() const;
    SIoResult OpenEncoder();
    SIoResult OpenFile();
    SIoResult OpenConverter();
    bool Encode(const AVFrame* frame);
    SIoResult WritePage();
    // The message naming the movie and the cause.
    SIoResult Fail(const std::string& cause) const;

    SSettings settings_;
    CReplacingFile replacing_; // before av_, whose output writes to it
    std::unique_ptr<SLibav> av_;
};
