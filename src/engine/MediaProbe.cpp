/*
 * Fills a media probe from a movie header or a decoded picture.
 */
#include "engine/MediaProbe.h"

#include "swf/MovieHeader.h"

bool ProbeMedia(const std::string& file, bool movie, SMediaProbe& probe) {
    if (movie) {
        // A movie fills only the size, frame count and rate; the picture and delay stay as they
        // were.
        return ReadMovieHeader(file, probe.movieFrameRate, probe.frameCount, probe.width, probe.height);
    }
    const SIoResult read = probe.picture.Load(file, -1, -1, true);
    if (!read) {
        probe.error = read.message;
        return false;
    }
    probe.width = probe.picture.Width();
    probe.height = probe.picture.Height();
    probe.frameCount = probe.picture.FrameCount();
    probe.firstFrameDelay = probe.picture.Delay(0);
    return true;
}
