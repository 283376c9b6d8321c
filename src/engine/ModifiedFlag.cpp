/*
 * Forwards a change to the host; a null host is ignored.
 */
#include "engine/ModifiedFlag.h"

#include "engine/EffectHost.h"

void MarkModified(CEffectHost* host, ProjectChange change) {
    if (host) {
        host->NoteChange(change);
    }
}
