/*
 * Runs the new command, which writes a fresh project file built from command-line options.
 * RunNewCommand parses the value options and the flags, and checks the output path with
 * RefuseExistingProject. It then starts a new CEffectProject and applies the stage settings, the
 * preset and the pictures in that order, fits if asked, and saves. Each Apply helper reads only
 * the options that were given; bad input throws CUsageError, and a picture that fails to load
 * throws CCommandFailure.
 */
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/ParticleEffect.h"
#include "engine/PresetFactory.h"
#include "project/FieldSchema.h"
#include "project/ValueNote.h"

#include <cstdlib>

namespace {

ColorRef ParseColor(const std::string& text) {
    const std::string digits = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(digits.c_str(), &end, 16);
    // Both checks are needed: strtoul stops at the first non-hex character, so "12G456" leaves end
    // on the G, and a wrong length such as "FFF" parses without error.
    if (digits.size() != 6 || *end != '\0') {
        throw CUsageError("--background-color takes RRGGBB, six hexadecimal digits");
    }
    // Example: "#FF8800" gives 0xFF8800; shifting by 16 and by 8 brings red and green down to the
    // low byte.
    return MakeColorRef(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

void ApplyStage(CEffectProject& project, const CCommandLine& line) {
    int width = 0, height = 0;
    if (line.Size("--stage", width, height)) {
        project.SetStageWidth(width);
        project.SetStageHeight(height);
    }
    // Each option defaults to the value StartNewProject left, so an option that is not given
    // changes nothing.
    project.SetFrameRate(line.Float("--fps", project.FrameRate()));
    project.SetDuration(line.Int("--frames", project.DurationFrames(), 1, CEffectProject::kMaxDurationFrames));
    project.SetEffectMode(static_cast<EffectMode>(
        line.Choice("--mode", EffectModeWords(), static_cast<int>(project.GetEffectMode()))));
    if (line.Has("--seed")) {
        // The seed is set only when given.
        project.SetRandomSeed(line.Int("--seed", 0, -2147483647, 2147483647));
    }
}

void ApplyPreset(CEffectProject& project, const CCommandLine& line) {
    if (!line.Has("--preset")) {
        return;
    }
    const std::string name = line.Text("--preset");
    if (PresetIdOfName(name) < 0) {
        throw CUsageError(UnknownPresetNote(name));
    }
    project.SetPreset(PresetNameOf(PresetIdOfName(name)), true);
    // The preset's effect becomes current, and that is where ApplyPictures puts the --mask
    // picture.
    project.SetCurrentEffect(0);
}

void ApplyPictures(CEffectProject& project, const CCommandLine& line) {
    if (line.Has("--mask")) {
        CParticleEffect* effect = project.CurrentEditableEffect();
        const std::string mask = line.Text("--mask");
        if (!effect || !effect->SetMaskImage(mask)) {
            throw CCommandFailure("Failed to open the image file " + mask + " as the emitter picture");
        }
    }
    if (line.Has("--background")) {
        const std::string background = line.Text("--background");
        project.SetUseBackgroundImage(true);
        if (!project.SetBackgroundPath(background)) {
            throw CCommandFailure("Failed to open the background file " + background);
        }
    }
    if (line.Has("--background-color")) {
        project.SetFlatBackgroundColor(ParseColor(line.Text("--background-color")));
    }
}

} // namespace

int RunNewCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments,
                            {"--preset", "--stage", "--fps", "--frames", "--mode", "--mask", "--background",
                             "--background-color", "--seed"},
                            {"--fit", "--force"});
    const std::string path = line.RequiredPath("output project path");
    RefuseExistingProject(path, line);
    CEffectProject project;
    StartNewProject(project);
    // The stage comes first so that a preset's start time and duration fit the project's length.
    ApplyStage(project, line);
    ApplyPreset(project, line);
    ApplyPictures(project, line);
    if (line.Has("--fit")) {
        FitOrFail(project);
    }
    SaveNewProjectOrFail(project, path, line);
    return 0;
}
