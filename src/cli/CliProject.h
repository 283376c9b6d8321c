#pragma once

#include "project/EffectProject.h"
#include "render/HeadlessRenderer.h"

#include <string>

// Opens a project file for a command, or throws CCommandFailure naming the file and the cause.
void LoadProjectOrFail(CEffectProject& project, const std::string& path);
// Writes a project through its temporary-file save, or throws CCommandFailure.
void SaveProjectOrFail(CEffectProject& project, const std::string& path);

class CCommandLine;
// The frame renderer chosen with --renderer cpu|gl; the CPU one by default.
FrameRenderer ChosenRenderer(const CCommandLine& line);
