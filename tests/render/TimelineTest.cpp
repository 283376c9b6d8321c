#include "render/Timeline.h"
#include "engine/Particle.h"
#include "engine/SimulationChecksum.h"
#include "project/EffectProject.h"
#include "render/MediaFrameProducer.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Media of 40 x 30 pixels holding a white 12 x 12 square, the area the Fire preset keys; logs the
// frames it is asked for.
class CFakeProducer : public CMediaFrameProducer {
public:
    CFakeProducer() {
        picture.Create(40, 30, false);
        for (int row = 9; row < 21; ++row) {
            for (int column = 14; column < 26; ++column) {
                for (int channel = 0; channel < 3; ++channel) {
                    picture.Bits()[(row * 40 + column) * 3 + channel] = 255;
                }
            }
        }
    }
    void ProduceMediaFrame(int frame) override { produced.push_back(frame); }
    const CRgbImage* MaskSource() const override { return &picture; }
    CRgbImage* SourceDisplay() override { return &display; }

    CRgbImage picture;
    CRgbImage display;
    std::vector<int> produced;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> frames(static_cast<std::size_t>(std::max(last - first + 1, 0)));
    std::iota(frames.begin(), frames.end(), first);
    return frames;
}

class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() { project.CreateEffect(1); } // Fire, 120 frames at 20 fps

    float EmitterAge() const { return timeline.Simulation().LiveObjects().front()->Age(); }

    CEffectProject project;
    CFakeProducer producer;
    CTimeline timeline{project, &producer};
};

// The emitter ages one frame per step since the last reset; a step back to frame 0 counts as one.
TEST_F(TimelineTest, SeekRunsTheStepsThatReachTheFrame) {
    struct Case {
        EffectMode mode;
        int current;
        int target;
        bool restart;
        std::vector<int> steps;
        int emitterFrames;
    } cases[] = {
        {EffectMode::Looping, 10, 12, false, {10, 11, 12}, 13},
        {EffectMode::Looping, 10, 5, true, Range(0, 5), 6},
        {EffectMode::Looping, 12, 5, false, {}, 13},
        {EffectMode::Looping, 30, 0, false, {0}, 32},
        {EffectMode::Ending, 30, 0, false, {0}, 32},
        {EffectMode::Intro, 30, 0, false, {0}, 1},
        {EffectMode::IntroEnding, 30, 0, true, {0}, 1},
    };
    for (const Case& c : cases) {
        project.SetEffectMode(c.mode);
        timeline.Reset();
        timeline.SetCurrentFrame(0);
        timeline.Seek(c.current, true);
        producer.produced.clear();
        timeline.Seek(c.target, c.restart);
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " from " << c.current
                                        << " to " << c.target << (c.restart ? " with restart" : ""));
        EXPECT_EQ(producer.produced, c.steps);
        EXPECT_NEAR(EmitterAge(), static_cast<float>(c.emitterFrames) / 20.0f, 1e-4f);
        EXPECT_EQ(timeline.CurrentFrame(), c.steps.empty() ? c.current : c.target);
    }
}

TEST_F(TimelineTest, PublishingStartsWithThePrebuildInTheModesThatStartFull) {
    struct Case {
        EffectMode mode;
        std::vector<int> steps;
    } cases[] = {
        {EffectMode::Looping, Range(project.IntroEndingEndFrame(), 119)},
        {EffectMode::Ending, Range(project.IntroEndingEndFrame(), 119)},
        {EffectMode::Intro, {0}},
        {EffectMode::IntroEnding, {0}},
    };
    for (Case& c : cases) {
        project.SetEffectMode(c.mode);
        producer.produced.clear();
        timeline.StartPublishing();
        if (!project.UsesPrebuild()) {
            c.steps.push_back(0); // playback starts with a seek to frame 0
        }
        EXPECT_EQ(producer.produced, c.steps) << "mode " << static_cast<int>(c.mode);
        EXPECT_EQ(timeline.LoopPrebuild(), project.UsesPrebuild());
    }
}

// The last published frame shows what the pre-build ended with, so frame 0 continues it; a second
// run publishes the same frames.
TEST_F(TimelineTest, APublishedLoopIsSeamlessAndRepeatable) {
    project.SetDuration(100);
    const int start = project.IntroEndingEndFrame();
    ASSERT_GT(start, 0);
    std::vector<float> fractions;
    std::string endOfPrebuild;
    timeline.SetPrebuildProgress([&](float fraction) {
        fractions.push_back(fraction);
        endOfPrebuild = SimulationChecksum(timeline.Simulation().LiveObjects());
    });
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        fractions.clear();
        timeline.StartPublishing();
        for (int frame = 0; frame < 100; ++frame) {
            timeline.PublishFrame(frame);
            run.push_back(SimulationChecksum(timeline.Simulation().LiveObjects()));
        }
        ASSERT_EQ(static_cast<int>(fractions.size()), 100 - start);
        EXPECT_EQ(fractions.front(), 0.0f);
        EXPECT_FLOAT_EQ(fractions.back(), static_cast<float>(99 - start) / static_cast<float>(100 - start));
        EXPECT_GT(timeline.Simulation().LiveCount(), 1);
        EXPECT_EQ(run.back(), endOfPrebuild);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(producer.display.Width(), 64);
    EXPECT_EQ(producer.display.Height(), 30);
}

// Frame 0 is one step after the pre-build's last frame, in both modes that start full: the emitter
// has lived exactly the pre-built frames and frame 0. A loop then repeats every frame, frame 0
// included, whatever the preset. (An Ending emitter stops at the end, so its passes differ.)
TEST(TimelineLoopTest, EveryPresetContinuesThePrebuildAtFrameZeroOnce) {
    const int firstPreset = 1, lastPreset = 13;
    for (const EffectMode mode : {EffectMode::Looping, EffectMode::Ending}) {
        for (int preset = firstPreset; preset <= lastPreset; ++preset) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " preset " << preset);
            CEffectProject project;
            project.CreateEffect(preset);
            project.SetEffectMode(mode);
            CFakeProducer producer;
            CTimeline timeline(project, &producer);
            timeline.StartPublishing();
            std::vector<std::string> passes[2];
            for (std::vector<std::string>& pass : passes) {
                for (int frame = 0; frame < project.DurationFrames(); ++frame) {
                    timeline.PublishFrame(frame);
                    if (&pass == &passes[0] && frame == 0) {
                        const int steps = project.DurationFrames() - project.IntroEndingEndFrame() + 1;
                        EXPECT_NEAR(timeline.Simulation().LiveObjects().front()->Age(),
                                    static_cast<float>(steps) / project.FrameRate(), 1e-4f);
                    }
                    pass.push_back(std::to_string(timeline.Simulation().LiveCount()) + " " +
                                   SimulationChecksum(timeline.Simulation().LiveObjects()));
                }
            }
            if (mode == EffectMode::Looping) {
                EXPECT_EQ(passes[0], passes[1]);
            }
        }
    }
}

TEST_F(TimelineTest, PlaybackWrapsToFrameZero) {
    timeline.SetCurrentFrame(118);
    EXPECT_FALSE(timeline.AdvanceFrame());
    EXPECT_TRUE(timeline.AdvanceFrame());
    EXPECT_EQ(timeline.CurrentFrame(), 0);
}

// A publish run, with its pre-build and every frame, between two preview steps leaves the preview
// where it was: it goes on exactly as a preview that was never interrupted.
TEST_F(TimelineTest, APublishRunLeavesThePreviewAsItWas) {
    CTimeline undisturbed(project, &producer);
    undisturbed.Seek(30, true);
    timeline.Seek(30, true);
    const std::string atThirty = SimulationChecksum(timeline.Simulation().LiveObjects());

    CTimeline publishing(project, &producer);
    publishing.StartPublishing();
    for (int frame = 0; frame < project.DurationFrames(); ++frame) {
        publishing.PublishFrame(frame);
    }
    EXPECT_EQ(SimulationChecksum(timeline.Simulation().LiveObjects()), atThirty);

    for (int frame = 31; frame <= 40; ++frame) {
        timeline.Seek(frame, false);
        undisturbed.Seek(frame, false);
        ASSERT_EQ(SimulationChecksum(timeline.Simulation().LiveObjects()),
                  SimulationChecksum(undisturbed.Simulation().LiveObjects()))
            << "frame " << frame;
    }
}

TEST_F(TimelineTest, WithoutMediaNothingIsEmitted) {
    timeline.SetProducer(nullptr);
    timeline.Seek(5, true);
    EXPECT_EQ(timeline.Simulation().LiveCount(), 1);
    EXPECT_FALSE(timeline.MasksReady());
    EXPECT_EQ(timeline.Simulation().CurrentFrame(), 5);
}

} // namespace
