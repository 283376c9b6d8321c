// Publishes the default project (the Fire effect on the logo) at 640 x 480 for 120 frames and
// reports frames per second for a PNG sequence, an uncompressed AVI and a compressed (FFV1) AVI,
// with the CPU and the OpenGL renderer side by side: the real publish run (pre-build included),
// which writes on a second thread, then a one-thread pass timing each step (simulate, draw, read
// back, write). Two stages: the default 300 x 300 one scaled to the output, and the stage set to
// 640 x 480; then the PNG sequence again with an SWF vector movie as the background, and one
// movie frame drawn on its own. Ends with the peak memory of a 1920 x 1080 PNG run.
//
//   build/bin/publish_bench [frames]

#include "project/EffectProject.h"
#include "publish/PublishJob.h"
#include "publish/PublishObserver.h"
#include "publish/RenderedFrameSource.h"
#include "render/HeadlessRenderer.h"
#include "render/SwfPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

class CQuietObserver : public CPublishObserver {
public:
    void Progress(int, const std::string&) override {}
    bool CancelRequested() override { return false; }
};

struct SCase {
    const char* name;
    PublishFormat format;
    std::uint32_t codec;
};

// Whether the stage is set to the output size (otherwise it keeps the default 300 x 300).
bool stageAtOutputSize = false;
// The 640 x 480 vector movie (about 900 edges, gradients and translucent fills) that serves as
// the movie background.
const std::string kMovieBackground = VANTORIX_SOURCE_DIR "/tests/render/fixtures/freehep-stage-640x480.swf";
// Whether the project has the movie as its background.
bool withMovieBackground = false;

void Configure(CEffectProject& project, const SCase& c, int width, int height, int frames,
               const std::string& folder) {
    project.InitDefaults();
    if (stageAtOutputSize) {
        project.SetStageWidth(width);
        project.SetStageHeight(height);
    }
    project.SetDuration(frames);
    if (withMovieBackground) {
        project.SetUseBackgroundImage(true);
        project.SetBackgroundPath(kMovieBackground);
        project.SetFormatBackground(PublishFormat::ImageFiles,
                                    PublishBackground::Workspace); // the background is drawn
    }
    project.SetPublishFormat(c.format);
    project.SetOutputFolder(folder + "/frames");
    project.SetOutputPath(folder + "/movie");
    project.SetMovieName("bench");
    project.SetAviCodec(c.codec);
    project.SetFormatUseProjectSize(PublishFormat::Avi, false);
    project.SetFormatKeepAspect(PublishFormat::Avi, false);
    project.SetFormatWidth(PublishFormat::Avi, width);
    project.SetFormatHeight(PublishFormat::Avi, height);
    project.SetFormatUseProjectSize(PublishFormat::ImageFiles, false);
    project.SetFormatKeepAspect(PublishFormat::ImageFiles, false);
    project.SetFormatWidth(PublishFormat::ImageFiles, width);
    project.SetFormatHeight(PublishFormat::ImageFiles, height);
}

const char* NameOf(FrameRenderer drawing) {
    return drawing == FrameRenderer::Cpu ? "CPU" : "GL";
}

// One thread, each step timed on its own.
void TimeSteps(const SCase& c, FrameRenderer drawing, int width, int height, int frames,
               const std::string& folder) {
    CEffectProject project;
    Configure(project, c, width, height, frames, folder);
    std::string error;
    std::unique_ptr<CFrameSink> sink = CPublishJob::MakeSink(project, error);
    CHeadlessRenderer renderer(project, drawing);
    if (!sink || !sink->Open() || !renderer.StartPublishing()) {
        std::printf("%s: cannot start: %s %s\n", c.name, error.c_str(), renderer.ErrorText().c_str());
        return;
    }
    double simulate = 0, draw = 0, readBack = 0, write = 0;
    long long particles = 0;
    CRgbImage frame;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point t0 = Clock::now();
        renderer.Timeline().PublishFrame(i);
        const Clock::time_point t1 = Clock::now();
        renderer.DrawOnly();
        const Clock::time_point t2 = Clock::now();
        renderer.ReadDrawn(frame);
        const Clock::time_point t3 = Clock::now();
        sink->Write(i, frame);
        const Clock::time_point t4 = Clock::now();
        simulate += Seconds(t0, t1);
        draw += Seconds(t1, t2);
        readBack += Seconds(t2, t3);
        write += Seconds(t3, t4);
        particles += renderer.Timeline().Simulation().LiveCount();
    }
    sink->Finish();
    const double total = simulate + draw + readBack + write;
    std::printf("%-16s %-3s one thread %6.1f frames/s | per frame ms: simulate %5.2f draw %6.2f read back "
                "%5.2f write %5.2f | %lld live objects a frame\n",
                c.name, NameOf(drawing), frames / total, 1000 * simulate / frames, 1000 * draw / frames,
                1000 * readBack / frames, 1000 * write / frames, particles / frames);
}

// The real run: the publish job with its writer thread. Returns frames per second.
double TimeRun(const SCase& c, FrameRenderer drawing, int width, int height, int frames,
               const std::string& folder) {
    CEffectProject project;
    Configure(project, c, width, height, frames, folder);
    CHeadlessRenderer renderer(project, drawing);
    CRenderedFrameSource source(renderer);
    CQuietObserver observer;
    CPublishJob job(project, source);
    const Clock::time_point start = Clock::now();
    const CPublishJob::Outcome outcome = job.Run(observer);
    const double seconds = Seconds(start, Clock::now());
    if (outcome != CPublishJob::Completed) {
        std::printf("%s: %s\n", c.name, job.ErrorText().c_str());
    }
    return frames / seconds;
}

// Drawing one frame of the movie background on its own.
void TimeMovieFrame(int frames) {
    CSwfPlayer player;
    CRgbImage picture;
    if (!player.Open(kMovieBackground) || !picture.Create(640, 480, false)) {
        std::printf("cannot open %s\n", kMovieBackground.c_str());
        return;
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        player.DrawFrame(i, picture);
    }
    std::printf("SWF vector movie: one 640 x 480 frame drawn in %.2f ms\n",
                1000 * Seconds(start, Clock::now()) / frames);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const std::string folder = (std::filesystem::temp_directory_path() / "vantorix-publish-bench").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const SCase cases[] = {
        {"PNG sequence", PublishFormat::ImageFiles, 0},
        {"AVI uncompressed", PublishFormat::Avi, MakeFourCC('D', 'I', 'B', ' ')},
        {"AVI FFV1", PublishFormat::Avi, MakeFourCC('F', 'F', 'V', '1')},
    };
    for (const bool atOutputSize : {false, true}) {
        stageAtOutputSize = atOutputSize;
        std::printf("\nDefault project published at 640 x 480, %d frames, %s\n", frames,
                    atOutputSize ? "stage set to 640 x 480" : "its 300 x 300 stage scaled to the output");
        std::printf("%-16s publish run frames/s (pre-build included):   CPU      GL   CPU/GL\n", "");
        for (const SCase& c : cases) {
            const double cpu = TimeRun(c, FrameRenderer::Cpu, 640, 480, frames, folder);
            const double gl = TimeRun(c, FrameRenderer::Gl, 640, 480, frames, folder);
            std::printf("%-16s %46.1f %7.1f %7.2fx\n", c.name, cpu, gl, cpu / gl);
        }
        for (const SCase& c : cases) {
            for (const FrameRenderer drawing : {FrameRenderer::Cpu, FrameRenderer::Gl}) {
                TimeSteps(c, drawing, 640, 480, frames, folder);
            }
        }
    }

    std::printf("\nThe same with a 640 x 480 SWF vector movie as the background, stage 640 x 480\n");
    withMovieBackground = true;
    TimeSteps(cases[0], FrameRenderer::Cpu, 640, 480, frames, folder);
    std::printf("%-16s publish run %6.1f frames/s (pre-build included)\n", cases[0].name,
                TimeRun(cases[0], FrameRenderer::Cpu, 640, 480, frames, folder));
    withMovieBackground = false;
    TimeMovieFrame(frames);

    stageAtOutputSize = false;
    TimeRun(cases[0], FrameRenderer::Cpu, 1920, 1080, frames, folder);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory after a 1920 x 1080 PNG run: %.0f MB\n", usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(folder);
    return 0;
}
