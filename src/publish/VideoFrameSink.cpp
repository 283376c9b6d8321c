#include "publish/VideoFrameSink.h"

#include "base/Paths.h"
#include "publish/HtmlPage.h"

SIoResult CVideoFrameSink::Open() {
    return writer_.Open(settings_.path, settings_.framesPerSecond, settings_.frameCount, settings_.width,
                        settings_.height, kKeyFrameInterval, settings_.quantiser, settings_.flv,
                        settings_.bitRate, settings_.codec);
}

SIoResult CVideoFrameSink::Write(int index, const CRgbImage& rgbaBottomUp) {
    frame_.Copy(rgbaBottomUp);
    frame_.DropAlpha();
    frame_.FlipRows();
    frame_.SwapRedBlue();
    return writer_.WriteFrame(index, frame_);
}

SIoResult CVideoFrameSink::Finish() {
    if (const SIoResult closed = writer_.Close(); !closed || settings_.flv || !settings_.createHtml) {
        return closed;
    }
    if (WriteHtmlPage(HtmlPath(), FileNameOf(settings_.path), settings_.width, settings_.height,
                      settings_.htmlColor)) {
        return SIoResult::Success();
    }
    return SIoResult::Failure("Cannot write the HTML page " + HtmlPath());
}

std::string CVideoFrameSink::HtmlPath() const {
    return WithoutExtension(settings_.path) + ".html";
}
