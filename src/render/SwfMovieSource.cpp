/*
 * Wraps CSwfPlayer as a CMovieSource; OpenMovie returns a source only after the player opens the
 * file and reports a stage with positive width and height.
 */
#include "render/SwfMovieSource.h"

#include <algorithm>
#include <memory>

SIoResult CSwfMovieSource::Open(const std::string& path) {
    // A movie without a stage has no frame to draw.
    return player_.Open(path) && Width() > 0 && Height() > 0 ? SIoResult::Success() : SIoResult::Failure();
}

int CSwfMovieSource::FrameCount() const {
    // A player that reports zero or negative frames still yields a count of one.
    return std::max(1, player_.FrameCount());
}

bool CSwfMovieSource::DrawFrame(int frame, CRgbImage& picture) {
    return picture.Create(Width(), Height(), false) && player_.DrawFrame(frame, picture);
}

std::unique_ptr<CMovieSource> OpenMovie(const std::string& path) {
    auto movie = std::make_unique<CSwfMovieSource>();
    if (!movie->Open(path)) {
        return nullptr;
    }
    return movie;
}
