// vantorix-thumbnails BIN_FOLDER: renders the gallery picture of every preset into
// BIN_FOLDER/Library/<Preset name>.jpg: the preset's preview (its particles born on the red shapes
// of the example picture) at a moment when the effect is in full flow, fitted into 150 x 150.
// Needs the textures and the example picture the asset generator writes first.

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/PresetFactory.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "project/PresetPreview.h"
#include "render/HeadlessRenderer.h"

namespace {

constexpr int kShownFrame = 60;
constexpr int kThumbnailSize = 150;
constexpr int kJpegQuality = 90;

bool RenderThumbnail(const std::string& presetName, const std::filesystem::path& target) {
    CEffectProject project;
    BuildPresetPreview(project, presetName);
    CHeadlessRenderer renderer(project);
    renderer.SetPublishBackground(PublishBackground::Workspace);
    CRgbImage frame;
    if (!renderer.RenderStill(kShownFrame, frame)) {
        std::cerr << "vantorix-thumbnails: " << presetName << ": " << renderer.ErrorText() << "\n";
        return false;
    }
    frame.DropAlpha();
    frame.FlipRows();
    if (!frame.Resize(kThumbnailSize, kThumbnailSize, false, true) ||
        !frame.SaveJpeg(target.string(), kJpegQuality)) {
        std::cerr << "vantorix-thumbnails: cannot write " << target << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantorix-thumbnails BIN_FOLDER\n";
        return 2;
    }
    const std::filesystem::path library = std::filesystem::path(argv[1]) / "Library";
    std::error_code error;
    std::filesystem::create_directories(library, error);
    bool ok = true;
    for (const std::string& name : PresetGalleryNames()) {
        ok = RenderThumbnail(name, library / (name + ".jpg")) && ok;
    }
    return ok ? 0 : 1;
}
