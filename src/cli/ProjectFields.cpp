#include "cli/ProjectFields.h"

#include "cli/CommandLine.h"

void ChangePreset(CEffectProject& project, const std::string& name) {
    try {
        ChangeFirstEffectPreset(project, name);
    } catch (const CFieldRefused& refused) {
        throw CUsageError(refused.what());
    }
}
