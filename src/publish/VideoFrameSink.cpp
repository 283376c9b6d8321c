/*
 * Feeds the frames of a publish run into a video stream writer and, for a finished SWF, writes an
 * HTML page beside it. Every writer failure goes through Fail, which copies the writer's last
 * error.
 */
#include "publish/VideoFrameSink.h"

#include "base/Paths.h"
#include "publish/HtmlPage.h"

bool CVideoFrameSink::Open() {
    return writer_.Open(settings_.path, settings_.framesPerSecond, settings_.frameCount, settings_.width,
                        settings_.height, kKeyFrameInterval, settings_.quantiser, settings_.flv,
                        settings_.bitRate, settings_.codec) ||
           Fail();
}

bool CVideoFrameSink::Write(int index, const CRgbImage& rgbaBottomUp) {
    // Works on a copy, so the caller's image is left as it is; the steps give the three-byte,
    // top-down, B,G,R frame that the writer accepts.
    frame_.Copy(rgbaBottomUp);
    frame_.DropAlpha();
    frame_.FlipRows();
    frame_.SwapRedBlue();
    return writer_.WriteFrame(index, frame_) || Fail();
}

bool CVideoFrameSink::Finish() {
    if (!writer_.Close()) {
        return Fail();
    }
    // An FLV file never gets a page.
    if (settings_.flv || !settings_.createHtml) {
        return true;
    }
    if (WriteHtmlPage(HtmlPath(), FileNameOf(settings_.path), settings_.width, settings_.height,
                      settings_.htmlColor)) {
        return true;
    }
    error_ = "Cannot write the HTML page " + HtmlPath();
    return false;
}

std::string CVideoFrameSink::HtmlPath() const {
    // For example, out/clip.swf gives out/clip.html.
    return WithoutExtension(settings_.path) + ".html";
}

bool CVideoFrameSink::Fail() {
    error_ = writer_.LastError();
    return false;
}
