#pragma once

#include "base/ProjectChange.h"

class CEffectHost;

// Sets the project's modified flag and tells its observers what changed; engine objects created
// without a project (tests, scratch copies) have nothing to flag.
void MarkModified(CEffectHost* host, ProjectChange change = ProjectChange::EffectParameters);

// The setter rule of every persistent record: store the value only when it differs from the
// stored one, and then flag the project. Returns whether the value changed.
template <typename T, typename U>
bool StoreIfChanged(T& field, const U& value, CEffectHost* host,
                    ProjectChange change = ProjectChange::EffectParameters) {
    if (field == static_cast<T>(value)) {
        return false;
    }
    field = static_cast<T>(value);
    MarkModified(host, change);
    return true;
}
