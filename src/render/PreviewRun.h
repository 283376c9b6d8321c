#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/PlaybackClock.h"
#include "render/PreviewScene.h"

// A preview's frames, simulated and drawn on a thread of its own so the window never waits for
// them. The host states what it wants (the project as the bytes of its file, the view, a frame to
// show or playing) and returns at once; every statement starts a new generation, and a frame
// under way for an older one is never handed over. While playing, the run keeps the project's
// rate: when drawing cannot keep up it steps the frames it cannot draw (so frame n is the frame
// publishing gives) and draws at half, then a quarter of the view's size until it can; a still
// frame is always drawn in full.
class CPreviewRun {
public:
    // Called on the run's thread when a frame is ready to be taken; not again until it was taken.
    using ReadyHook = std::function<void()>;

    explicit CPreviewRun(ReadyHook ready);
    // Stops the run; a frame under way is finished first.
    ~CPreviewRun();
    CPreviewRun(const CPreviewRun&) = delete;
    CPreviewRun& operator=(const CPreviewRun&) = delete;

    void SetDrawing(PreviewDrawing drawing);
    // A new copy of the project: the run re-simulates from it up to where it stood. The media are
    // read anew when asked.
    void SetProject(std::vector<std::uint8_t> snapshot, bool reloadMedia);
    void SetView(const SPreviewDisplay& display, int width, int height);
    // Shows frame n (forward from where the run stands, or from a fresh start). With atLeast, a
    // run standing past n shows the frame it stands at instead (a pause).
    void Show(int frame, bool atLeast = false);
    // A fresh run at frame 0.
    void Restart();
    // Plays on from the frame the run stands at.
    void Play();
    // Drops the project copy, the media and the simulation until the next SetProject.
    void Release();

    // The newest finished frame not yet taken; null when none.
    std::shared_ptr<const SPreviewFrame> TakeFrame();
    // The generation of the newest statement: only its frames are handed over.
    std::uint64_t Generation() const;
    // Nothing is left to do for the newest statement (a still shown, or a release done); never
    // while playing.
    bool IsIdle() const;
    // The problems the last reading of the media found, and how often the media were read.
    std::vector<std::string> MediaProblems() const;
    std::uint64_t MediaLoads() const;

private:
    struct SRequest {
        std::uint64_t generation = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> snapshot;
        std::uint64_t projectRevision = 0;
        std::uint64_t mediaRevision = 0;
        std::uint64_t restartRevision = 0;
        PreviewDrawing drawing = PreviewDrawing::Automatic;
        SPreviewDisplay display;
        int width = 0;
        int height = 0;
        bool playing = false;
        int frame = 0;
        bool atLeast = false;
        bool released = false;
    };

    // Under the lock: a new generation of the request.
    SRequest& Change();
    bool IsStale(std::uint64_t generation) const;
    void Loop();
    void Work(const SRequest& request);
    bool Prepare(const SRequest& request);
    // Steps on to frame `frame`, from a fresh start when it lies behind; false when a newer
    // statement came first.
    bool StepTo(int frame, std::uint64_t generation);
    void ShowStill(const SRequest& request);
    void PlayOn(const SRequest& request);
    // Where playing stands: when it started, at what rate, and the steps up to the frame drawn.
    struct SPlayClock {
        std::chrono::steady_clock::time_point start;
        float frameRate = 20.0f;
        std::int64_t shown = 0;
    };
    // Draws the frame the scene stands at and steps the frames falling due meanwhile (stepped
    // counts them); false when a newer statement came first.
    bool PlayFrame(const SRequest& request, const SPlayClock& clock, std::int64_t& stepped);
    void AdaptResolution(double drawMilliseconds, float frameRate);
    // Draws the frame the scene stands at and hands it over.
    bool DrawAndHandOver(const SRequest& request, int divisor);
    void HandOver(const SRequest& request, const std::shared_ptr<SPreviewFrame>& frame);
    std::shared_ptr<SPreviewFrame> FreeFrame();
    void MarkDone(std::uint64_t generation);

    ReadyHook ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    SRequest request_;
    std::uint64_t doneGeneration_ = 0;
    bool quit_ = false;
    std::shared_ptr<const SPreviewFrame> latest_;
    bool readyTold_ = false;
    std::vector<std::string> problems_;
    std::uint64_t mediaLoads_ = 0;

    // The run's own state, touched only by its thread.
    std::unique_ptr<CPreviewScene> scene_;
    PreviewDrawing sceneDrawing_ = PreviewDrawing::Automatic;
    std::uint64_t appliedProject_ = 0;
    std::uint64_t appliedMedia_ = 0;
    std::uint64_t appliedRestart_ = 0;
    // After a new copy, the frame the run stood at: playing goes on from there.
    int resumeFrame_ = CPreviewScene::kBeforeStart;
    int divisor_ = 1;
    double drawAverageMs_ = 0.0;
    std::vector<std::shared_ptr<SPreviewFrame>> frames_;

    std::thread thread_;
};
