#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "render/EglContext.h"
#include "render/PreviewDisplay.h"

class CCpuParticleCanvas;
class CEffectProject;
class CGLRenderer;
class CMediaSources;
class CTimeline;

// How a preview draws: chosen by the renderer OpenGL reports (the CPU canvas where that is a
// software renderer or there is none), or forced by the user.
enum class PreviewDrawing { Automatic = 0, Cpu = 1, Gl = 2 };

// One frame a preview run finished: what the pane shows and says about it.
struct SPreviewFrame {
    std::vector<std::uint8_t> pixels; // RGBA, top row first, no row padding
    int width = 0;
    int height = 0;
    int frame = 0;
    // The frame was drawn at 1 / divisor of the view's size.
    int divisor = 1;
    bool playing = false;
    int liveCount = 0;
    // The current effect's mask was built from its source and not one pixel emits.
    bool maskBuiltEmpty = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
    // The request the frame answers; the pane shows only frames of its newest request.
    std::uint64_t generation = 0;
};

// What a preview run works on, away from the user-interface thread: its own copy of the project
// (read from the bytes of its file), the media, a timeline and a renderer drawing on the CPU or
// into a headless OpenGL context. The run steps every frame exactly once, as publishing does.
class CPreviewScene {
public:
    // The frame the scene stands at before the first step of a fresh run.
    static constexpr int kBeforeStart = -1;

    explicit CPreviewScene(PreviewDrawing drawing);
    ~CPreviewScene();
    CPreviewScene(const CPreviewScene&) = delete;
    CPreviewScene& operator=(const CPreviewScene&) = delete;

    bool UsesGl() const { return context_.IsValid(); }
    // Reads the project from a snapshot; the media are read anew when asked (always the first
    // time), else only the textures. The run starts afresh.
    void Load(const std::vector<std::uint8_t>& snapshot, bool reloadMedia, const SPreviewDisplay& display);
    bool IsLoaded() const { return loaded_; }
    void SetDisplay(const SPreviewDisplay& display);
    const std::vector<std::string>& MediaProblems() const;

    int FrameCount() const;
    float FrameRate() const;
    int StandingFrame() const { return standing_; }
    // A fresh run: the next step is frame 0's.
    void Restart();
    // Steps the frame after the one the scene stands at (frame 0 after the last one).
    void StepNext();
    // The next frame StepNext would step.
    int NextFrame() const;

    // Draws the frame the scene stands at into a view of width x height pixels at 1 / divisor of
    // that size, and fills the frame record (all but its generation).
    bool Draw(int width, int height, int divisor, bool playing, SPreviewFrame& frame);
    // Draw in two halves: the first starts the drawing and fills the frame's facts, the second
    // waits for it and reads the pixels. In between the scene may step on: the CPU canvas draws
    // on its workers meanwhile, from what it collected.
    bool StartDraw(int width, int height, int divisor, bool playing, SPreviewFrame& frame);
    bool FinishDraw(SPreviewFrame& frame);

private:
    bool MakeCurrent();
    void FillFacts(SPreviewFrame& frame) const;

    std::unique_ptr<CEffectProject> project_;
    CEglContext context_;
    std::unique_ptr<CCpuParticleCanvas> cpuCanvas_;
    std::unique_ptr<CMediaSources> media_;
    std::unique_ptr<CTimeline> timeline_;
    std::unique_ptr<CGLRenderer> renderer_;
    CRgbImage readBack_;
    bool loaded_ = false;
    int standing_ = kBeforeStart;
};
