// Publishes the default project (the Fire effect on the logo) at 640 x 480 for 120 frames and
// reports frames per second for a PNG sequence, an uncompressed AVI and a compressed (FFV1) AVI,
// with the CPU and the OpenGL renderer side by side: the real publish run (pre-build included),
// which writes on a second thread, then a one-thread pass timing each step (simulate, draw, read
// back, write). Two stages: the default 300 x 300 one scaled to the output, and the stage set to
// 640 x 480; then the PNG sequence again with an SWF vector movie as the background, and one
// movie frame drawn on its own. Ends with the peak memory of a 1920 x 1080 PNG run.
// With a number of runs given, only the CPU publish runs of the PNG sequence and the uncompressed
// AVI at the 640 x 480 stage, taken in turn that many times: the median and the range of each,
// for comparing builds on a machine that other work shares.
//
//   build/bin/publish_bench [frames] [runs]

#include "project/EffectProject.h"
#include "publish/PublishJob.h"
#include "publish/PublishObserver.h"
#include "publish/RenderedFrameSource.h"
#include "render/HeadlessRenderer.h"
#include "render/SwfPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Notes when the first and the last frame were handed to the writer.
class CQuietObserver : public CPublishObserver {
public:
    void Progress(int, const std::string& caption) override {
        if (caption.rfind("Exporting", 0) != 0) {
            return;
        }
        lastFrame = Clock::now();
        if (firstFrame == Clock::time_point()) {
            firstFrame = lastFrame;
        }
    }
    bool CancelRequested() override { return false; }

    Clock::time_point firstFrame;
    Clock::time_point lastFrame;
};

// Where a publish run's time went, in seconds: until the first frame was handed to the writer
// (opening, loading, pre-building, drawing frame 0), until the last one was, and from then on
// (writing what is queued, finishing and flushing the file).
struct SRunTimes {
    double start = 0;
    double frames = 0;
    double end = 0;
    double Total() const { return start + frames + end; }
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
        project.EditPublish([&](CPublishSettings& publish) {
            publish.SetBackground(PublishFormat::ImageFiles,
                                  PublishBackground::Workspace); // the background is drawn
        });
    }
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(c.format);
        publish.SetOutputFolder(folder + "/frames");
        publish.SetOutputPath(folder + "/movie");
        publish.SetMovieName("bench");
        publish.SetAviCodec(c.codec);
        publish.SetUseProjectSize(PublishFormat::Avi, false);
        publish.SetKeepAspect(PublishFormat::Avi, false);
        publish.SetWidth(PublishFormat::Avi, width);
        publish.SetHeight(PublishFormat::Avi, height);
        publish.SetUseProjectSize(PublishFormat::ImageFiles, false);
        publish.SetKeepAspect(PublishFormat::ImageFiles, false);
        publish.SetWidth(PublishFormat::ImageFiles, width);
        publish.SetHeight(PublishFormat::ImageFiles, height);
    });
}

const char* NameOf(FrameRenderer drawing) {
    return drawing == FrameRenderer::Cpu ? "CPU" : "GL";
}

// One thread, each step timed on its own.
void TimeSteps(const SCase& c, FrameRenderer drawing, int width, int height, int frames,
               const std::string& folder) {
    CEffectProject project;
    Configure(project, c, width, height, frames, folder);
    std::unique_ptr<CFrameSink> sink = CPublishJob::MakeSink(project);
    CHeadlessRenderer renderer(project, drawing);
    const SIoResult opened = sink ? sink->Open() : SIoResult::Failure("no writer");
    if (!opened || !renderer.StartPublishing()) {
        std::printf("%s: cannot start: %s %s\n", c.name, opened.message.c_str(),
                    renderer.ErrorText().c_str());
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

// The real run: the publish job with its writer thread.
SRunTimes TimeRunPhases(const SCase& c, FrameRenderer drawing, int width, int height, int frames,
                        const std::string& folder) {
    CEffectProject project;
    Configure(project, c, width, height, frames, folder);
    CHeadlessRenderer renderer(project, drawing);
    CRenderedFrameSource source(renderer);
    CQuietObserver observer;
    CPublishJob job(project, source);
    const Clock::time_point start = Clock::now();
    const CPublishJob::SResult result = job.Run(observer);
    const Clock::time_point end = Clock::now();
    if (result.outcome != CPublishJob::Completed) {
        std::printf("%s: %s\n", c.name, result.failure.message.c_str());
    }
    return {Seconds(start, observer.firstFrame), Seconds(observer.firstFrame, observer.lastFrame),
            Seconds(observer.lastFrame, end)};
}

// Frames per second of the real run.
double TimeRun(const SCase& c, FrameRenderer drawing, int width, int height, int frames,
               const std::string& folder) {
    return frames / TimeRunPhases(c, drawing, width, height, frames, folder).Total();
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

// The CPU publish runs of the first `count` cases at the 640 x 480 stage, taken in turn `runs`
// times, so that a change in the machine's load weighs on every case alike.
void CompareRuns(const SCase* cases, int count, int frames, int runs, const std::string& folder) {
    stageAtOutputSize = true;
    std::vector<std::vector<SRunTimes>> times(static_cast<std::size_t>(count));
    for (int run = 0; run < runs; ++run) {
        for (int c = 0; c < count; ++c) {
            times[static_cast<std::size_t>(c)].push_back(
                TimeRunPhases(cases[c], FrameRenderer::Cpu, 640, 480, frames, folder));
        }
    }
    std::printf("CPU publish runs at the 640 x 480 stage, %d frames, %d runs each (medians; ms: to the first "
                "frame handed to the writer, to the last, from then to the end)\n",
                frames, runs);
    const auto median = [](std::vector<SRunTimes> all, double (*of)(const SRunTimes&)) {
        std::sort(all.begin(), all.end(),
                  [of](const SRunTimes& a, const SRunTimes& b) { return of(a) < of(b); });
        return of(all[all.size() / 2]);
    };
    for (int c = 0; c < count; ++c) {
        const std::vector<SRunTimes>& all = times[static_cast<std::size_t>(c)];
        const auto rate = [](const SRunTimes& t) { return 1.0 / t.Total(); };
        double fastest = 0, slowest = 1e9;
        for (const SRunTimes& t : all) {
            fastest = std::max(fastest, rate(t));
            slowest = std::min(slowest, rate(t));
        }
        std::printf("%-16s %6.1f frames/s (%6.1f .. %6.1f) | start %6.1f  frames %6.1f  end %6.1f\n",
                    cases[c].name, frames * median(all, rate), frames * slowest, frames * fastest,
                    1000 * median(all, [](const SRunTimes& t) { return t.start; }),
                    1000 * median(all, [](const SRunTimes& t) { return t.frames; }),
                    1000 * median(all, [](const SRunTimes& t) { return t.end; }));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string folder = (std::filesystem::temp_directory_path() / "vantorix-publish-bench").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const SCase cases[] = {
        {"PNG sequence", PublishFormat::ImageFiles, 0},
        {"AVI uncompressed", PublishFormat::Avi, MakeFourCC('D', 'I', 'B', ' ')},
        {"AVI FFV1", PublishFormat::Avi, MakeFourCC('F', 'F', 'V', '1')},
    };
    if (runs > 0) {
        CompareRuns(cases, 2, frames, runs, folder);
        std::filesystem::remove_all(folder);
        return 0;
    }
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
