/*
 * Runs `simulate`: steps a project's simulation over a frame range, one or more passes, and prints
 * one JSON line per frame with the live object count and a checksum of the live objects, so that
 * runs can be compared. Media is loaded in publish mode with the project's publish background
 * before the timeline is built on it.
 */
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/SimulationChecksum.h"
#include "render/MediaSources.h"
#include "render/Timeline.h"

#include <cstdio>

namespace {

void PrintFrame(const CSimulation& simulation, int pass, int frame) {
    std::printf("{\"pass\": %d, \"frame\": %d, \"objects\": %d, \"checksum\": \"%s\"}\n", pass, frame,
                simulation.LiveCount(), SimulationChecksum(simulation.LiveObjects()).c_str());
}

} // namespace

int RunSimulateCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {"--from", "--to", "--passes"}, {"--prebuild"});
    CEffectProject project;
    LoadProjectOrFail(project, line.RequiredPath("project path"));
    const int last = project.DurationFrames() - 1;
    const int from = line.Int("--from", 0, 0, last);
    // --to defaults to the last frame and may not lie below --from.
    const int to = line.Int("--to", last, from, last);
    const int passes = line.Int("--passes", 1, 1, 1000);

    CMediaSources media(project);
    media.SetPublishMode(true, project.PublishBackgroundSetting());
    media.LoadMedia();
    WarnAboutMedia(media);
    CTimeline timeline(project, &media);
    if (line.Has("--prebuild")) {
        // --prebuild starts the timeline as publishing does; otherwise it is reset and set to
        // frame 0.
        timeline.StartPublishing();
    } else {
        timeline.Reset();
        timeline.SetCurrentFrame(0);
    }
    // Later passes run the timeline again without a reset, as a looping preview wraps to its start.
    for (int pass = 0; pass < passes; ++pass) {
        for (int frame = from; frame <= to; ++frame) {
            timeline.PublishFrame(frame);
            PrintFrame(timeline.Simulation(), pass, frame);
        }
    }
    return 0;
}
