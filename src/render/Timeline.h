#pragma once

#include <functional>
#include <utility>

#include "engine/Simulation.h"
#include "render/BandWorkers.h"

class CEffectProject;
class CMediaFrameProducer;

// Moves a simulation run of a project through its frames: which simulation steps run to reach a
// frame, with or without a restart, the loop pre-build that publishing starts with, and the rule
// that a return to frame 0 continues the running simulation in the modes that start full (Ending
// and Looping). Before every step the producer makes that frame's media current; the step builds
// the emitter masks from its mask source. The preview and each publish run have a timeline, and
// so a simulation, of their own.
class CTimeline {
public:
    // Receives (i - start) / (frames - start) after each pre-built frame i.
    using ProgressHook = std::function<void(float)>;

    // The producer may be null: there is then no mask source, and effects emit nothing.
    CTimeline(CEffectProject& project, CMediaFrameProducer* producer);

    void SetProducer(CMediaFrameProducer* producer) { producer_ = producer; }
    // Set only for publishing: a seek to frame 0 with restart then pre-builds the loop.
    void SetLoopPrebuild(bool prebuild) { loopPrebuild_ = prebuild; }
    bool LoopPrebuild() const { return loopPrebuild_; }
    void SetPrebuildProgress(ProgressHook hook) { progress_ = std::move(hook); }

    int CurrentFrame() const { return currentFrame_; }
    // Stores the frame without running any step (the next seek begins there).
    void SetCurrentFrame(int frame) { currentFrame_ = frame; }
    // Whether every effect found its births cached at the last step.
    bool MasksReady() const { return masksReady_; }

    // The run this timeline drives: what is drawn and counted.
    CSimulation& Simulation() { return simulation_; }
    const CSimulation& Simulation() const { return simulation_; }

    // Resets the particle system (the simulation's Prepare); the current frame stays.
    void Reset();
    // Runs the steps that reach frame n. With the loop pre-build set, n 0 and restart: resets and
    // simulates the frames from the project's IntroEndingEndFrame() to the last one, then stands at
    // frame 0. Otherwise it begins at 0 when n is 0 (resetting unless the mode starts full), at 0
    // after a reset when restart is asked, else at the current frame, and simulates every frame
    // from there up to n.
    void Seek(int n, bool restart);

    // The seeks of a publish run: its start (pre-build set by the mode, reset, seek to frame 0 with
    // restart, then, without the pre-build, the first seek of playback) ...
    void StartPublishing();
    // ... and the seek of each published frame, in order from 0.
    void PublishFrame(int frame);

    // Playback: one seek to the current frame without restart.
    void PlayStep() { Seek(currentFrame_, false); }
    // Moves the current frame on by one, back to 0 after the last frame; true when it wrapped.
    bool AdvanceFrame();

private:
    void Prebuild();
    void SimulateStep(int frame);

    CEffectProject& project_;
    // Share out the simulation's particle updates; declared before it, so they outlive it.
    CBandWorkers workers_;
    CSimulation simulation_;
    CMediaFrameProducer* producer_;
    ProgressHook progress_;
    bool loopPrebuild_ = false;
    int currentFrame_ = 0;
    bool masksReady_ = false;
};
