#pragma once

#include <cstdint>

// The pacing of preview playback. The timer polls twice per frame period; a poll draws a frame
// only when fewer frames were drawn than are due since playback started, so a slow machine falls
// behind and then catches up at up to two frames a period, and a fast one never runs ahead.
class CPlaybackClock {
public:
    // The poll period in milliseconds for a frame rate: half a frame, truncated.
    static int PollIntervalMs(float frameRate);
    // The frames due after elapsedMs of playback.
    static std::int64_t FramesDue(float frameRate, std::int64_t elapsedMs);

    void Start(float frameRate, std::int64_t nowMs);
    bool IsFrameDue(std::int64_t nowMs) const {
        return framesDrawn_ < FramesDue(frameRate_, nowMs - startMs_);
    }
    // Counts a drawn frame and updates the measured rate (frames over the current measuring second).
    void FrameDrawn(std::int64_t nowMs);
    float MeasuredFrameRate() const { return measuredRate_; }
    std::int64_t FramesDrawn() const { return framesDrawn_; }

private:
    float frameRate_ = 20.0f;
    std::int64_t startMs_ = 0;
    std::int64_t measureMs_ = 0;
    int measureCount_ = 0;
    std::int64_t framesDrawn_ = 0;
    float measuredRate_ = 0.0f;
};
