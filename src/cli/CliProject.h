#pragma once

#include "project/EffectProject.h"
#include "render/HeadlessRenderer.h"
#include "render/MediaSources.h"

#include <string>
#include <vector>

// Opens a project file for a command, or throws CCommandFailure naming the file and the cause.
void LoadProjectOrFail(CEffectProject& project, const std::string& path);
// Writes a project through its temporary-file save, or throws CCommandFailure.
void SaveProjectOrFail(CEffectProject& project, const std::string& path);

class CCommandLine;
// The frame renderer chosen with --renderer cpu|gl; the CPU one by default.
FrameRenderer ChosenRenderer(const CCommandLine& line);
// The words of the publish alpha modes, in the order of AlphaMode.
const std::vector<std::string>& AlphaModeWords();
// Stores --alpha classic|straight|premultiplied, when given, as the project's publish alpha mode.
void ApplyAlphaMode(CEffectProject& project, const CCommandLine& line);
// Tells on stderr, one line per file, which pictures the project points to could not be read; the
// command goes on without them, as the program's preview does.
void WarnAboutMedia(const CMediaSources& media);
