#pragma once

#include "project/EffectProject.h"
#include "render/HeadlessRenderer.h"
#include "render/MediaSources.h"

#include "base/FileLock.h"

#include <string>
#include <vector>

class CCommandLine;

// Makes project a new project as the program's File New does, publishing where the user last chose
// in the program. The settings are only read: no command changes the program's choice.
void StartNewProject(CEffectProject& project);
// Opens a project file for a command, or throws CCommandFailure naming the file and the cause.
void LoadProjectOrFail(CEffectProject& project, const std::string& path);
// Writes a project through its temporary-file save, or throws CCommandFailure.
void SaveProjectOrFail(CEffectProject& project, const std::string& path);
// For new and import: throws CCommandFailure when a project file is at path and --force was not
// given. Checked before any work, and again when the file is put in place.
void RefuseExistingProject(const std::string& path, const CCommandLine& line);
// Saves a made project under path, replacing a file already there only with --force.
void SaveNewProjectOrFail(CEffectProject& project, const std::string& path, const CCommandLine& line);
// Holds the project's file lock for a command's whole read, change and write, or throws
// CCommandFailure when another program keeps it.
void LockProjectOrFail(CFileLock& lock, const std::string& path);

// The frame renderer chosen with --renderer cpu|gl; the CPU one by default.
FrameRenderer ChosenRenderer(const CCommandLine& line);
// Stores --alpha classic|straight|premultiplied, when given, as the project's publish alpha mode.
void ApplyAlphaMode(CEffectProject& project, const CCommandLine& line);
// Tells on stderr, one line per file, which pictures the project points to could not be read; the
// command goes on without them, as the program's preview does.
void WarnAboutMedia(const CMediaSources& media);
