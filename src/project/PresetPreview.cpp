/*
 * Turns a project into a preset preview. It resets the project, then sets in order the preset, the
 * example background, a stage the size of that picture with its publish sizes, the preview rate,
 * the first effect's key-color emission settings and the duration.
 */
#include "project/PresetPreview.h"

#include "base/Paths.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"

namespace {

constexpr ColorRef kPureRed = 255;
constexpr int kKeyTolerance = 50;
constexpr float kPreviewFrameRate = 20.0f;
constexpr int kPreviewFrames = 100;

} // namespace

std::string ExamplePicturePath() {
    return JoinPath(AppFolder(), "Examples/Example.bmp");
}

void BuildPresetPreview(CEffectProject& project, const std::string& presetName) {
    project.Reset();
    project.SetPreset(presetName, false);
    project.SetUseBackgroundImage(true);
    // Without the picture the preview still shows the preset, with nowhere for particles to start.
    project.SetBackgroundPath(ExamplePicturePath());
    // The background size is read only after SetBackgroundPath, so the stage takes the size of the
    // example picture.
    project.SetStageWidth(project.BackgroundWidth());
    project.SetStageHeight(project.BackgroundHeight());
    project.SyncPublishSizes(true);
    project.SetFrameRate(kPreviewFrameRate);
    // Only a particle effect at index 0 gets the edge and key settings; any other node, or none,
    // stays as the preset built it.
    if (auto* effect = dynamic_cast<CParticleEffect*>(project.EffectAt(0))) {
        effect->SetUseBackground(true);
        effect->SetAllEdges(true);
        effect->SetKeyColor(kPureRed);
        effect->SetTolerance(kKeyTolerance);
    }
    project.SetDuration(kPreviewFrames);
}
