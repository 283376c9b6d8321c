#include "engine/ModifiedFlag.h"

#include "project/EffectProject.h"

void MarkModified(CEffectProject* project) {
    if (project)
        project->SetModified();
}
