#pragma once

#include <string>

class CEffectProject;

// Turns project into the preview of a preset: the preset on the example picture (Examples/Example.bmp),
// its particles born on the picture's red pixels, a stage of the picture's size at 20 frames per
// second and 100 frames. The Select Effect page shows it live, and the gallery's thumbnails are
// rendered from it.
void BuildPresetPreview(CEffectProject& project, const std::string& presetName);

// The example picture the previews use.
std::string ExamplePicturePath();
