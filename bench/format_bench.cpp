// Publishes the default project at 640 x 480 (stage set to that size) to each of the newer movie
// formats and, in the same run, encodes the same frames with the ffmpeg command line using the
// equivalent encoder and settings, from a PNG sequence published first. Prints per format our
// time (rendering included) and ffmpeg's, the bytes, and the PSNR of each result against the
// PNG frames, with the targets: our time at most 1.2 x ffmpeg's; for GIF, PSNR at least ffmpeg's
// at no more than 10 % more bytes. Needs ffmpeg in PATH.
//
//   build/bin/format_bench [frames]

#include "project/EffectProject.h"
#include "publish/PublishJob.h"
#include "publish/PublishObserver.h"
#include "publish/RenderedFrameSource.h"
#include "render/HeadlessRenderer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kQuality = 2; // "good"

class CQuietObserver : public CPublishObserver {
public:
    void Progress(int, const std::string&) override {}
    bool CancelRequested() override { return false; }
};

struct SFormat {
    const char* name;
    PublishFormat format;
    const char* extension;
    const char* ffmpegOptions; // the equivalent encode of the PNG frames
};

// The settings CMovieFileWriter and CGifAnimationWriter use, spelled for the ffmpeg tool.
const SFormat kFormats[] = {
    {"GIF", PublishFormat::GifAnimation, ".gif",
     "-filter_complex \"split[a][b];[a]palettegen[p];[b][p]paletteuse\""},
    {"WebM VP9", PublishFormat::WebM, ".webm",
     "-c:v libvpx-vp9 -crf 30 -b:v 0 -deadline good -cpu-used 4 -row-mt 1 -pix_fmt yuv420p"},
    {"MP4 H.264", PublishFormat::Mp4, ".mp4", "-c:v libx264 -crf 22 -pix_fmt yuv420p -movflags +faststart"},
    {"MOV ProRes", PublishFormat::Mov, ".mov",
     "-c:v prores_ks -profile:v 4444 -vendor apl0 -pix_fmt yuv444p10le"},
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Configure(CEffectProject& project, PublishFormat format, int frames, const std::string& folder) {
    project.InitDefaults();
    project.SetStageWidth(kWidth);
    project.SetStageHeight(kHeight);
    project.SetDuration(frames);
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(format);
        publish.SetOutputFolder(folder + "/frames");
        publish.SetOutputPath(folder + "/ours");
        publish.SetMovieName("bench");
        publish.SetBackground(PublishFormat::ImageFiles, PublishBackground::Workspace);
        publish.SetBackground(PublishFormat::GifAnimation, PublishBackground::Workspace);
    });
    if (IsMovieFormat(format)) {
        project.EditPublish([&](CPublishSettings& publish) {
            publish.SetBackground(format, PublishBackground::Workspace);
            publish.SetQuality(format, kQuality);
        });
    }
}

// Seconds of the publish run, or a negative number when it failed.
double Publish(PublishFormat format, int frames, const std::string& folder) {
    CEffectProject project;
    Configure(project, format, frames, folder);
    CHeadlessRenderer renderer(project);
    CRenderedFrameSource source(renderer);
    CQuietObserver observer;
    CPublishJob job(project, source);
    const Clock::time_point start = Clock::now();
    if (const CPublishJob::SResult result = job.Run(observer); result.outcome != CPublishJob::Completed) {
        std::printf("publish failed: %s\n", result.failure.message.c_str());
        return -1;
    }
    return SecondsSince(start);
}

bool Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Mean PSNR (dB) of the movie's frames against the PNG frames, from ffmpeg's psnr filter.
double Psnr(const std::string& movie, const std::string& frames, float rate) {
    const std::string log = movie + ".psnr";
    const std::string command =
        "ffmpeg -v error -nostdin -i '" + movie + "' -framerate " + std::to_string(rate) + " -i '" + frames +
        "' -lavfi \"[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr=stats_file='" + log +
        "'\" -f null - 2>/dev/null";
    if (!Shell(command)) {
        return 0;
    }
    // Averaged over the per-frame lines' psnr_avg.
    std::FILE* file = std::fopen(log.c_str(), "r");
    if (!file) {
        return 0;
    }
    double sum = 0;
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        const char* at = std::strstr(line, "psnr_avg:");
        if (!at) {
            continue;
        }
        const double value = std::strtod(at + 9, nullptr);
        sum += value > 99 ? 99 : value;
        ++count;
    }
    std::fclose(file);
    return count ? sum / count : 0;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const std::string folder = (std::filesystem::temp_directory_path() / "vantorix-format-bench").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CEffectProject reference;
    Configure(reference, PublishFormat::ImageFiles, frames, folder);
    const float rate = reference.PublishFrameRate();
    if (Publish(PublishFormat::ImageFiles, frames, folder) < 0) {
        return 1;
    }
    const std::string pngFrames = folder + "/frames/bench-%05d.png";

    std::printf("Default project at %d x %d, %d frames at %.0f frames/s, quality level %d\n", kWidth, kHeight,
                frames, rate, kQuality);
    std::printf("%-11s %9s %9s %6s %11s %11s %8s %8s\n", "format", "ours s", "ffmpeg s", "ratio",
                "ours bytes", "ffmpeg bytes", "ours dB", "ffmpeg dB");
    for (const SFormat& format : kFormats) {
        const double ours = Publish(format.format, frames, folder);
        const std::string ourFile = folder + "/ours" + format.extension;
        const std::string theirFile = folder + "/ffmpeg" + format.extension;
        const std::string command = "ffmpeg -v error -nostdin -y -framerate " + std::to_string(rate) +
                                    " -i '" + pngFrames + "' " + format.ffmpegOptions + " '" + theirFile +
                                    "'";
        const Clock::time_point start = Clock::now();
        const bool encoded = Shell(command);
        const double theirs = SecondsSince(start);
        if (ours < 0 || !encoded) {
            std::printf("%-11s failed\n", format.name);
            continue;
        }
        std::printf("%-11s %9.2f %9.2f %6.2f %11ju %12ju %8.2f %9.2f\n", format.name, ours, theirs,
                    ours / theirs, static_cast<std::uintmax_t>(std::filesystem::file_size(ourFile)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(theirFile)),
                    Psnr(ourFile, pngFrames, rate), Psnr(theirFile, pngFrames, rate));
    }
    std::printf(
        "targets: ratio <= 1.20 for every format; GIF: ours dB >= ffmpeg dB with ours bytes <= 1.10 x "
        "ffmpeg bytes\n");
    std::filesystem::remove_all(folder);
    return 0;
}
