#include "app/ProjectLoader.h"

#include "project/EffectProject.h"

SProjectLoadResult LoadProjectKeepingOnFailure(CEffectProject& project, const std::string& path) {
    SProjectLoadResult result;
    // The reader resets the project before it reads, so it first reads into a trial copy.
    CEffectProject trial;
    if (!trial.Load(path, result.messages)) {
        result.error = trial.LastFileError();
        return result;
    }
    result.messages.clear();
    result.loaded = project.Load(path, result.messages);
    if (!result.loaded) {
        result.error = project.LastFileError();
    }
    return result;
}
