#include "cli/CliProject.h"

#include "base/Paths.h"
#include "cli/CommandLine.h"
#include "project/FieldSchema.h"
#include "project/OutputDefaults.h"
#include "project/SettingsStore.h"

#include <cstdio>
#include <vector>

void StartNewProject(CEffectProject& project) {
    project.SetOutputDefaults(ReadOutputDefaults(CSettingsStore()));
    project.InitDefaults();
}

void LoadProjectOrFail(CEffectProject& project, const std::string& path) {
    if (!FileExists(path)) {
        throw CCommandFailure("Project file " + path + " does not exist!");
    }
    std::vector<std::string> messages;
    if (const SIoResult read = project.Load(path, messages); !read) {
        throw CCommandFailure(read.message.empty() ? "Failed to open the project file " + path
                                                   : read.message);
    }
}

void WarnAboutMedia(const CMediaSources& media) {
    for (const std::string& problem : media.Problems()) {
        std::fprintf(stderr, "vantorix-cli: warning: %s\n", problem.c_str());
    }
}

void SaveProjectOrFail(CEffectProject& project, const std::string& path) {
    if (const SIoResult saved = project.SaveAs(path); !saved) {
        throw CCommandFailure(saved.message.empty() ? "Failed to save the project file " + path
                                                    : saved.message);
    }
}

void RefuseExistingProject(const std::string& path, const CCommandLine& line) {
    if (!line.Has("--force") && FileExists(path)) {
        throw CCommandFailure("Project file " + path + " already exists; --force replaces it");
    }
}

void SaveNewProjectOrFail(CEffectProject& project, const std::string& path, const CCommandLine& line) {
    const auto mode = line.Has("--force") ? CReplacingFile::Replace::Existing : CReplacingFile::Replace::NeverExisting;
    if (const SIoResult saved = project.SaveAs(path, mode); !saved) {
        throw CCommandFailure(saved.message);
    }
}

void LockProjectOrFail(CFileLock& lock, const std::string& path) {
    if (const SIoResult locked = lock.Lock(path); !locked) {
        throw CCommandFailure("Cannot change the project file " + path + ": " + locked.message);
    }
}

void ApplyAlphaMode(CEffectProject& project, const CCommandLine& line) {
    const int choice = line.Choice("--alpha", AlphaModeWords(), -1);
    if (choice >= 0) {
        project.EditPublish(
            [&](CPublishSettings& publish) { publish.SetAlpha(static_cast<AlphaMode>(choice)); });
    }
}

FrameRenderer ChosenRenderer(const CCommandLine& line) {
    static const std::vector<std::string> words = {"cpu", "gl"};
    const int choice = line.Choice("--renderer", words, -1);
    return choice == 1 ? FrameRenderer::Gl : FrameRenderer::Cpu;
}
