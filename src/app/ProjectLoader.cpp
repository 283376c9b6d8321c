#include "app/ProjectLoader.h"

#include "project/EffectProject.h"

SProjectLoadResult LoadProjectKeepingOnFailure(CEffectProject& project, const std::string& path) {
    SProjectLoadResult result;
    // The reader resets the project before it reads, so it first reads into a trial copy.
    CEffectProject trial;
    result.read = trial.Load(path, result.messages);
    if (!result.read) {
        return result;
    }
    result.messages.clear();
    result.read = project.Load(path, result.messages);
    return result;
}
