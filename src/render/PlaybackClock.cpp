/*
 * Turns a frame rate and elapsed milliseconds into poll periods and frame counts, and keeps a
 * measured rate over windows of about one second.
 */
#include "render/PlaybackClock.h"

#include <algorithm>

int CPlaybackClock::PollIntervalMs(float frameRate) {
    if (!(frameRate > 0.0f)) {
        return 500;
    }
    // Half a frame period, at least 1 ms: 25 fps gives 20; a zero, negative or NaN rate polls
    // every 500 ms.
    return std::max(1, static_cast<int>(500.0f / frameRate));
}

std::int64_t CPlaybackClock::FramesDue(float frameRate, std::int64_t elapsedMs) {
    // Rounded to nearest: at 20 fps, 1020 ms gives 20.4 + 0.5, so 20 frames.
    return static_cast<std::int64_t>(frameRate * static_cast<float>(elapsedMs) / 1000.0f + 0.5f);
}

void CPlaybackClock::Start(float frameRate, std::int64_t nowMs) {
    frameRate_ = frameRate;
    startMs_ = nowMs;
    measureMs_ = nowMs;
    measureCount_ = 0;
    framesDrawn_ = 0;
}

void CPlaybackClock::FrameDrawn(std::int64_t nowMs) {
    const float seconds = static_cast<float>(nowMs - measureMs_) / 1000.0f;
    // After more than a second the window restarts and this frame is its first; the rate keeps the
    // previous window's value until a later frame.
    if (seconds > 1.0f) {
        measureCount_ = 0;
        measureMs_ = nowMs;
    } else if (seconds > 0.0f) {
        measuredRate_ = static_cast<float>(measureCount_) / seconds;
    }
    ++measureCount_;
    ++framesDrawn_;
}
