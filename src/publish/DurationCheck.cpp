/*
 * Decides whether a publish run may start, from the project's frame count, frame rate,
 * intro/ending end frame and longest particle life. Looping refuses and Ending asks when the end
 * frame is negative. IntroEnding asks when the duration is shorter than two particle lives. Each
 * of these verdicts carries a formatted message with the recommended seconds and frames, and every
 * other case gives the default Proceed.
 */
#include "publish/DurationCheck.h"

#include "project/EffectProject.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kLoopTooShort =
    "The project duration is too short for a looping movie.\n\nMinimum %.1f seconds = %d frames project "
    "duration is required.\n\nYou can adjust the project duration at workspace tab";
const char* const kEndingTooShort =
    "The project duration may be too short to end the animation with completely no particle effects.\n\n"
    "Recommended %.1f seconds = %d frames project duration is required.\n\nYou can adjust the project "
    "duration at workspace tab\n\nStill want to continue?";
const char* const kIntroEndingTooShort =
    "The project duration may be too short to show enough particle effects before they starts "
    "dissapearing.\n\nRecommended %.1f seconds = %d frames project duration is required.\n\nYou can adjust "
    "the project duration at workspace tab\n\nStill want to continue?";

// The formats take a double and then an int, in that order; snprintf cuts longer messages at 511
// characters.
SDurationCheck Verdict(SDurationCheck::Verdict verdict, const char* format, double seconds, int frames) {
    char text[512];
    std::snprintf(text, sizeof text, format, seconds, frames);
    return SDurationCheck{verdict, text, static_cast<float>(seconds), frames};
}

// The Looping and Ending recommendation: (F + |s|) / r + 1 seconds and r + (F + |s|) + 1 frames.
SDurationCheck LoopVerdict(SDurationCheck::Verdict verdict, const char* format, int frames, float rate,
                           int endFrame) {
    // With 100 frames, end frame −20 and 25 fps: total 120, 120 / 25 + 1 = 5.8 seconds, and 25 +
    // 120 + 1 = 146 frames.
    const int total = frames + std::abs(endFrame);
    const double seconds = static_cast<double>(total) / rate + 1.0;
    // Summed in float and truncated, so a fractional rate such as 29.97 adds 29 frames, not 30.
    const int frameCount = static_cast<int>(rate + static_cast<float>(total) + 1.0f);
    return Verdict(verdict, format, seconds, frameCount);
}

} // namespace

SDurationCheck CheckPublishDuration(const CEffectProject& project) {
    const int frames = project.DurationFrames();
    const float rate = project.FrameRate();
    const int endFrame = project.IntroEndingEndFrame();
    const int maxLife = project.MaxLifeFrames();
    switch (project.GetEffectMode()) {
    case EffectMode::Looping:
        if (endFrame < 0) {
            return LoopVerdict(SDurationCheck::Refuse, kLoopTooShort, frames, rate, endFrame);
        }
        break;
    case EffectMode::Ending:
        if (endFrame < 0) {
            return LoopVerdict(SDurationCheck::Ask, kEndingTooShort, frames, rate, endFrame);
        }
        break;
    case EffectMode::IntroEnding:
        // With 80 frames and a life of 50 the shortfall is 20: the recommendation is 100 / rate +
        // 1 seconds and 101 frames, since frames plus shortfall equals twice the life.
        if (frames - 2 * maxLife < 0) {
            const int shortfall = std::abs(frames - 2 * maxLife);
            return Verdict(SDurationCheck::Ask, kIntroEndingTooShort,
                           static_cast<double>(frames + shortfall) / rate + 1.0, frames + shortfall + 1);
        }
        break;
    default:
        break;
    }
    // An empty message and zero recommendation go with Proceed.
    return {};
}
