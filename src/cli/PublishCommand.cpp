/*
 * Runs the `publish` command: loads the project, lays the command-line options over its publish
 * settings, checks the frame range and the duration, then renders the chosen frames headlessly
 * through a CPublishJob and prints where the output went. The Apply functions run in order inside
 * one EditPublish call; the format is chosen first because size, background, quality and HTML
 * settings are set for the chosen format. Option mistakes raise CUsageError, while a refused
 * duration and a cancelled or failed job raise CCommandFailure.
 */
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleProgress.h"
#include "project/FieldSchema.h"
#include "publish/AviCodecs.h"
#include "publish/DurationCheck.h"
#include "publish/OutputFormats.h"
#include "publish/PublishJob.h"
#include "publish/RenderedFrameSource.h"
#include "render/HeadlessRenderer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The index of a word is the level passed to SetQuality, so "best" is 0 and "poor" is 5; the order
// of the words must not change.
const std::vector<std::string> kQualityWords = {"best", "very-good", "good", "normal", "average", "poor"};

void ApplyFormat(CPublishSettings& publish, const CCommandLine& line) {
    // A default of -1 means the option was absent, and the project's own format stays.
    const int format = line.Choice("--format", PublishFormatWords(), -1);
    if (format >= 0) {
        publish.ChooseFormat(static_cast<PublishFormat>(format));
    }
    const int imageFormat = line.Choice("--image-format", ImageFormatWords(), -1);
    if (imageFormat >= 0) {
        publish.SetImageFormat(static_cast<ImageFormat>(imageFormat));
    }
}

void ApplySize(CPublishSettings& publish, const CCommandLine& line) {
    int width = 0, height = 0;
    if (!line.Size("--size", width, height)) {
        return;
    }
    const PublishFormat format = publish.ChosenFormat();
    // An explicit size turns off both the project size and the aspect lock for this format, so
    // --size 640x480 gives exactly 640 by 480 even on a wider project.
    publish.SetUseProjectSize(format, false);
    publish.SetKeepAspect(format, false);
    publish.SetWidth(format, width);
    publish.SetHeight(format, height);
}

void ApplyBackgroundAndQuality(CPublishSettings& publish, const CCommandLine& line) {
    const int background = line.Choice("--background", PublishBackgroundWords(), -1);
    const int quality = line.Choice("--quality", kQualityWords, -1);
    const auto chosen = static_cast<PublishBackground>(background);
    const PublishFormat format = publish.ChosenFormat();
    // The check uses the format ApplyFormat has just chosen, so --format mp4 with a transparent
    // background fails here.
    if (chosen == PublishBackground::Transparent && !FormatTakesTransparent(format)) {
        throw CUsageError(
            "mp4 cannot carry a transparent background; choose flat or workspace, or webm or mov");
    }
    if (background >= 0) {
        publish.SetBackground(format, chosen);
    }
    // A quality given for a format without quality levels is ignored without a message.
    if (quality >= 0 && UsesQualityLevels(format)) {
        publish.SetQuality(format, quality);
    }
}

void ApplyOutput(CPublishSettings& publish, const CCommandLine& line) {
    if (line.Has("-o")) {
        // For an image sequence -o names a folder, since each frame is a file of its own; for
        // other formats it names the one output file.
        if (publish.ChosenFormat() == PublishFormat::ImageFiles) {
            publish.SetOutputFolder(line.Text("-o"));
        } else {
            publish.SetOutputPath(line.Text("-o"));
        }
    }
    if (line.Has("--codec")) {
        const std::optional<std::uint32_t> codec = FourccFromText(line.Text("--codec"));
        // Text that is no fourcc is refused; a fourcc that is a compressor must also be found
        // among the installed ones, while one that is no compressor passes.
        if (!codec || (IsCompressor(*codec) && !FindAviCompressor(*codec))) {
            throw CUsageError("unknown compressor \"" + line.Text("--codec") +
                              "\"; vantorix-cli codecs lists them");
        }
        publish.SetAviCodec(*codec);
    }
    if (line.Has("--alpha-separate")) {
        publish.SetSaveAlphaSeparately(true);
    }
    if (line.Has("--html") && line.Has("--no-html")) {
        throw CUsageError("--html and --no-html exclude each other");
    }
    if (line.Has("--html") || line.Has("--no-html")) {
        // Both flags together were refused above, so this sets true for --html and false for
        // --no-html.
        publish.SetCreateHtml(publish.ChosenFormat(), line.Has("--html"));
    }
}

void CheckDuration(const CEffectProject& project, bool answeredYes) {
    const SDurationCheck check = CheckPublishDuration(project);
    // Refuse stops publishing even with --yes; Ask stops only without it.
    if (check.verdict == SDurationCheck::Refuse) {
        throw CCommandFailure(check.message);
    }
    if (check.verdict == SDurationCheck::Ask && !answeredYes) {
        throw CCommandFailure(check.message + "\n(add --yes to publish anyway)");
    }
}

// A frame number: digits only, no sign, at most nine of them.
bool ParseFrameNumber(const std::string& text, int& number) {
    // At most nine digits keep the value below one billion, inside an int, so stoi cannot
    // overflow; a sign or space fails the digit test.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    number = std::stoi(text);
    return true;
}

struct SFrameRange {
    int first = 0;
    int last = -1; // below 0: to the end
};

// --frames A-B: only image sequences can be published in parts, since each frame is a file of its
// own. B past the last frame stops at the last one, so that equal chunks cover any length.
SFrameRange ChosenFrames(const CEffectProject& project, const CCommandLine& line) {
    SFrameRange range;
    if (!line.Has("--frames")) {
        return range;
    }
    // This runs after EditPublish, so a format given with --format is the one checked.
    if (project.PublishSettings().ChosenFormat() != PublishFormat::ImageFiles) {
        const SOutputFormat* format = FindOutputFormat(project.PublishSettings().ChosenFormat());
        throw CUsageError(
            std::string("--frames publishes part of an image sequence only (--format images); ") +
            (format ? format->name : "this format") + " output is written whole");
    }
    const std::string text = line.Text("--frames");
    const std::size_t dash = text.find('-');
    int first = 0, last = 0;
    // Only the first dash splits, so "5--7" fails because "-7" has a non-digit.
    if (dash == std::string::npos || !ParseFrameNumber(text.substr(0, dash), first) ||
        !ParseFrameNumber(text.substr(dash + 1), last) || first > last) {
        throw CUsageError("--frames takes A-B, two frame numbers with A not above B (such as 0-99)");
    }
    const int count = project.PublishFrameCount();
    if (first >= count) {
        throw CUsageError("--frames starts at frame " + std::to_string(first) + ", past the project's " +
                          std::to_string(count) + " frames (0-" + std::to_string(count - 1) + ")");
    }
    range.first = first;
    // Example: a 250-frame project with --frames 200-299 publishes 200 to 249; 300-399 fails above
    // since 300 is not below 250.
    range.last = std::min(last, count - 1);
    return range;
}

std::string OutputDescription(const CEffectProject& project) {
    if (project.PublishSettings().ChosenFormat() == PublishFormat::ImageFiles) {
        return project.PublishSettings().OutputFolder();
    }
    return CPublishJob::OutputFilePath(project, project.PublishSettings().ChosenFormat());
}

} // namespace

int RunPublishCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments,
                            {"--format", "--image-format", "-o", "--quality", "--size", "--background",
                             "--alpha", "--codec", "--renderer", "--frames"},
                            {"--alpha-separate", "--html", "--no-html", "--yes"});
    CEffectProject project;
    LoadProjectOrFail(project, line.RequiredPath("project path"));
    project.EditPublish([&](CPublishSettings& publish) {
        ApplyFormat(publish, line);
        ApplySize(publish, line);
        ApplyBackgroundAndQuality(publish, line);
        ApplyOutput(publish, line);
    });
    ApplyAlphaMode(project, line);
    // The range is checked after the publish edit, so it sees the format chosen on this command
    // line.
    const SFrameRange frames = ChosenFrames(project, line);
    CheckDuration(project, line.Has("--yes"));

    CHeadlessRenderer renderer(project, ChosenRenderer(line));
    CRenderedFrameSource source(renderer);
    CConsoleProgress progress;
    CPublishJob job(project, source);
    // Without --frames this is 0 and -1, which asks for the whole length.
    job.LimitFrames(frames.first, frames.last);
    const CPublishJob::SResult result = job.Run(progress);
    progress.Done();
    // Media warnings print even when the job was cancelled or failed.
    WarnAboutMedia(renderer.Media());
    if (result.outcome == CPublishJob::Cancelled) {
        throw CCommandFailure(CPublishJob::CancelledText(project));
    }
    if (result.outcome == CPublishJob::Failed) {
        throw CCommandFailure(result.failure.message);
    }
    // Image sequences report their folder, other formats the file path the job wrote.
    std::printf("%s\n", OutputDescription(project).c_str());
    return 0;
}
