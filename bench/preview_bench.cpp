// Measures the desktop program's preview: frames drawn per second while the default project plays
// with the Fire effect at density 100 on a 640 x 480 stage shown at 100 %, through the same
// widget, renderer, timeline and timer pacing the Workspace and Select Effect pages use.
//   paced:    the project's 20 frames per second; the preview draws at most what is due, so the
//             figure shows whether it keeps up (target 20)
//   capacity: the same at 100 frames per second (a 5 ms poll), which the machine cannot reach,
//             so the figure is how many frames per second it can draw
//   without particles drawn: the capacity run with the particles simulated but not drawn, which
//             splits the time between the simulation and the drawing
//   edit:     an edit on the Fine Tune page re-simulates from the start to the frame shown; the
//             time that takes at frame 60 (three seconds in) with density 100
//   default project: the project the program starts with, paced at its own frame rate, which is
//             what a user sees first
// Each run first simulates the first three seconds of the effect without drawing, so the stage is
// full of particles when the clock starts.
// Needs a display with OpenGL; without a desktop: xvfb-run -a -s "-screen 0 1280x1024x24"
// build/bin/preview_bench [SECONDS]

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/PreviewFormat.h"
#include "app/PreviewView.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "render/GLRenderer.h"

namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;
constexpr int kMargin = 10;
constexpr float kWarmSeconds = 3.0f;

struct SRun {
    double framesPerSecond = 0;
    int liveObjects = 0;
};

SRun Measure(CEffectProject& project, float frameRate, double seconds, bool drawParticles) {
    project.SetFrameRate(frameRate);
    CPreviewView preview(project);
    preview.Renderer().SetShowParticles(drawParticles);
    preview.resize(kStageWidth + 2 * kMargin, kStageHeight + 2 * kMargin);
    preview.SetZoomLevel(1);
    preview.show();
    preview.LoadMedia(true);
    QApplication::processEvents();
    // The stage fills with particles first: playing starts with the population three seconds in.
    preview.Seek(static_cast<int>(kWarmSeconds * frameRate));
    preview.Play();
    const std::int64_t paintsBefore = preview.PaintCount();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < static_cast<qint64>(seconds * 1000)) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    SRun run;
    run.framesPerSecond = static_cast<double>(preview.PaintCount() - paintsBefore) * 1000.0 /
                          static_cast<double>(clock.elapsed());
    run.liveObjects = preview.ParticleCount();
    preview.Stop();
    return run;
}

// Milliseconds the re-simulation after an edit takes, best of five.
double ReseekMilliseconds(CEffectProject& project, int frame) {
    CPreviewView preview(project);
    preview.resize(kStageWidth + 2 * kMargin, kStageHeight + 2 * kMargin);
    preview.show();
    preview.LoadMedia(true);
    QApplication::processEvents();
    preview.Seek(frame);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        preview.Reseek();
        best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(PreviewSurfaceFormat());
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    CEffectProject startProject;
    startProject.InitDefaults();
    const float startRate = startProject.FrameRate();
    const SRun start = Measure(startProject, startRate, seconds, true);
    CEffectProject project;
    project.InitDefaults();
    project.SetStageWidth(kStageWidth);
    project.SetStageHeight(kStageHeight);
    project.SetDuration(5000); // no wrap to frame 0 during a run
    if (auto* fire = dynamic_cast<CParticleEffect*>(project.EffectAt(0))) {
        fire->SetDensity(100.0f);
    }
    const SRun paced = Measure(project, 20.0f, seconds, true);
    const SRun capacity = Measure(project, 100.0f, seconds, true);
    const SRun undrawn = Measure(project, 100.0f, seconds, false);
    project.SetFrameRate(20.0f);
    const double reseek = ReseekMilliseconds(project, 60);
    std::printf("preview, Fire at density 100 on a %d x %d stage at 100 %%, %.0f s each:\n", kStageWidth,
                kStageHeight, seconds);
    std::printf("  paced at 20 fps:   %6.1f frames drawn per second (%d live objects)\n",
                paced.framesPerSecond, paced.liveObjects);
    std::printf("  capacity:          %6.1f frames drawn per second (%d live objects)\n",
                capacity.framesPerSecond, capacity.liveObjects);
    std::printf("  without particles drawn: %6.1f frames per second (%d live objects)\n",
                undrawn.framesPerSecond, undrawn.liveObjects);
    std::printf("  re-simulation after an edit at frame 60: %6.1f ms\n", reseek);
    std::printf("default project (%d x %d stage, %.0f fps), paced: %6.1f frames drawn per second (%d live "
                "objects)\n",
                startProject.StageWidth(), startProject.StageHeight(), startRate, start.framesPerSecond,
                start.liveObjects);
    return 0;
}
