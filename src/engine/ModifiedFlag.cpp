#include "engine/ModifiedFlag.h"

#include "project/EffectProject.h"

void MarkModified(CEffectProject* project, ProjectChange change) {
    if (project)
        project->NoteChange(change);
}
